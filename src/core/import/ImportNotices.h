#pragma once

#include "import/ImportResult.h"

#include <string>

namespace tavrel {

// Adds a notice and, unless it is only information, its text to the findings' warnings.
void AddNotice(ImportResult& result, const std::string& caption, const std::string& text, MessageStyle style);

// Warnings for a self-intersecting mesh and for a closed solid the kernel's checker refuses.
void AddSolidNotices(ImportResult& result);

} // namespace tavrel
