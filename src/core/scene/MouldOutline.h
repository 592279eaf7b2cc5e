#pragma once

#include "document/SceneTypes.h"

#include <utility>
#include <vector>

namespace tavrel {

using OutlinePoint = std::pair<float, float>; // (x, z) on the parting plane

// Convex hull by the monotone chain: counter-clockwise with x right and z up, no
// collinear vertices, first point not repeated. Empty for fewer than three points.
std::vector<OutlinePoint> ConvexHullXZ(std::vector<OutlinePoint> points);

// The outline of the mould on the parting plane: the convex hull of where the halves'
// triangles, placed in the world, meet the plane.
std::vector<OutlinePoint> MouldOutlineOf(const std::vector<SceneObject>& halves);

} // namespace tavrel
