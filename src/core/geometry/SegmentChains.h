#pragma once

#include <array>
#include <utility>
#include <vector>

namespace tavrel {

// Joins segments that share end points (within `tolerance`) into polylines; a closed one
// ends with its first point again.
std::vector<std::vector<std::array<double, 3>>>
ChainSegments(const std::vector<std::pair<std::array<double, 3>, std::array<double, 3>>>& segments, double tolerance);

} // namespace tavrel
