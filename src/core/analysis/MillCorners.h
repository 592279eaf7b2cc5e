#pragma once

#include "analysis/HalfTriangulation.h"
#include "analysis/Millability.h"

#include <array>
#include <vector>

namespace tavrel {

// Faces within this many degrees of the milling axis are walls the side of the tool cuts:
// where gaps are measured and where a flat end mill's corners are judged.
inline constexpr double kMillWallDegrees = 10.0;
// Faces within this many degrees of square to the axis are floors: a flat end mill finishes
// them and their corners with the faces beside them sharp.
inline constexpr double kMillFloorDegrees = 0.5;

// The half's inside corners tighter than the tool, worst first: sharp concave edges the tool
// would leave rounded (a flat end mill finishes the corner between a floor square to its axis
// and the face beside it, a ball end mill does not), and faces curving inward more tightly
// than the tool (across the axis at walls for a flat end mill, any way for a ball). `toolSide`
// is the unit vector from the half towards the tool.
std::vector<MillIssue> TightCorners(const HalfTriangulation& mesh, const std::array<double, 3>& toolSide,
                                    const MillingTool& tool);

} // namespace tavrel
