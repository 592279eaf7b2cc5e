#pragma once

#include "import/ImportResult.h"

#include <cstddef>
#include <string>

namespace tavrel {

// The words the import uses for what it found, shared by the mesh and STEP readers.
extern const char* const kSelfIntersectingCaption;
extern const char* const kInvalidSolidCaption;

// Adds a notice and, unless it is only information, its text to the findings' warnings.
void AddNotice(ImportResult& result, const std::string& caption, const std::string& text, MessageStyle style);

// Warnings for a self-intersecting or invalid solid, worded for a mesh or a STEP model.
void AddSolidNotices(ImportResult& result, bool mesh);

} // namespace tavrel
