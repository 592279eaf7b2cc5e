#pragma once

#include "import/ImportResult.h"

#include <string>

namespace tavrel {

// Adds a notice and, unless it is only information, its text to the findings' warnings.
void AddNotice(ImportResult& result, const std::string& caption, const std::string& text, MessageStyle style);

// "1000 mm³", "0.13 mm³": a volume as the void messages give it.
std::string VolumeWords(double volume);

// Generate Mould's warning for a part with a sealed void: "Object 2 has a sealed void of
// 1000 mm³ that no mould can form: it is moulded solid."
std::string SealedVoidWarning(size_t objectNumber, double volume);

// Warnings for a self-intersecting mesh and for a closed solid the kernel's checker refuses.
void AddSolidNotices(ImportResult& result);

} // namespace tavrel
