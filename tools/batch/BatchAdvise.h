#pragma once

#include "BatchOptions.h"

#include <ostream>

namespace tavrel {

// Loads a model file or a project, classes each part's faces for the pull along +Y, finds
// the pull direction that suits it best and reports on `out` (text or JSON); progress and
// one-line errors go to `err`. Returns 0, or 2 on unusable input.
int RunAdvise(const BatchOptions& options, std::ostream& out, std::ostream& err);

} // namespace tavrel
