#pragma once

#include "analysis/Mouldability.h"

#include <array>
#include <cstddef>

namespace tavrel {

// The pull direction that leaves a part the least undercut area, then the least vertical
// area, then the flattest parting line, and how the part fares along it.
struct PullAdvice {
    std::array<double, 3> direction{0.0, 1.0, 0.0}; // unit, in the coordinates of the triangles given
    double undercutArea = 0.0;
    double verticalArea = 0.0;
    size_t undercutRegions = 0;
    bool flat = false;
    double partingHeight = 0.0; // along the direction
};

// Tries 2,562 directions spread evenly over the sphere (a twice-subdivided icosahedron's
// vertices, subdivided twice more) on a simplified copy of the part, then refines around
// the best in shrinking steps, and judges the one found on the whole part. Of a direction
// and its opposite, which mould alike, the one nearer +Y is given.
PullAdvice FindPullDirection(const PartTriangles& part, double verticalBelowDeg);

} // namespace tavrel
