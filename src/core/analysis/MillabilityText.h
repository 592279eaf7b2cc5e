#pragma once

#include "analysis/Millability.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace tavrel {

// What the Preview page and the command-line tool say of the millability check.

inline constexpr char kMillabilityCaption[] = "Millability";
inline constexpr char kNoHalvesToMill[] = "There are no mould halves to check.";

// "hidden", "corner", "gap" or "deep", as the JSON report names the kinds.
const char* MillIssueKindWord(MillIssueKind kind);

// "flat end mill, radius 1.00 mm, flute length 10.0 mm"
std::string MillingToolText(const MillingTool& tool);

// "-Y" or "+Y" for a half milled along the pull axis, the vector otherwise.
std::string MillingSideText(const std::array<double, 3>& toolSide);

// "Gap 1.50 mm wide, narrower than the tool (2.00 mm) at (3.0, -2.0, 4.5)"
std::string MillIssueLine(const MillIssue& issue);

// "milled from -Y: 3 issues (1 hidden, 2 corners, 0 gaps, 0 too deep), deepest reach 12.3 mm",
// or why the half could not be checked.
std::string MillabilitySummary(const MillabilityReport& report);

// The text report's section: the tool, then each named half's summary and issues.
std::string MillabilityReportText(const MillingTool& tool,
                                  const std::vector<std::pair<std::string, MillabilityReport>>& halves);

} // namespace tavrel
