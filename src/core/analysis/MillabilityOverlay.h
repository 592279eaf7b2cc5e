#pragma once

#include "analysis/DraftAnalysis.h"
#include "analysis/Millability.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tavrel {

// How the Preview page colours each kind of millability issue on a half.
inline constexpr std::array<std::array<float, 3>, kMillIssueKinds> kMillIssueColours{{
    {0.88f, 0.1f, 0.55f},  // hidden
    {0.98f, 0.55f, 0.05f}, // corners
    {0.9f, 0.12f, 0.12f},  // gaps
    {0.45f, 0.25f, 0.95f}, // too deep
}};

// The half's display triangles (`indices`, three per triangle) in groups drawn in turn: the
// triangles of no issue in `plain`, then those of each kind of issue in its colour; a
// triangle of several issues shows the first kind. Empty when the report numbers another
// triangulation than the display mesh's, so nothing is drawn in the wrong place.
std::vector<DraftOverlayGroup> BuildMillabilityOverlay(const MillabilityReport& report,
                                                       const std::vector<uint32_t>& indices,
                                                       const std::array<float, 3>& plain);

} // namespace tavrel
