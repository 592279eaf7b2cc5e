#pragma once

#include "BatchOptions.h"

#include <ostream>

namespace tavrel {

enum BatchExit { kBatchWritten = 0, kBatchUnusableInput = 2, kBatchCheckFailed = 3 };

// Loads the project, generates and writes the mould, runs the checks and reports on
// `out` (text or JSON); progress and one-line errors go to `err`.
int RunBatch(const BatchOptions& options, std::ostream& out, std::ostream& err);

} // namespace tavrel
