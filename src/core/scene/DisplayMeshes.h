#pragma once

#include "geometry/TriangleMesh.h"

#include <glm/vec3.hpp>

namespace tavrel {

// Display meshes of markers and feed-system features. Only `vertices` (position, then
// unit normal) and `indices` are filled; an empty mesh means there is nothing to draw.

struct ChannelSegment {
    glm::vec3 start{0.0f};
    glm::vec3 end{0.0f};
    bool valid = false;
};

// Two unit vectors across a unit axis, with v = axis x u. Cylinders and the sprue mouth
// circle share it so that their vertices line up.
struct CircleBasis {
    glm::vec3 u{1.0f, 0.0f, 0.0f};
    glm::vec3 v{0.0f, 1.0f, 0.0f};
};
CircleBasis CircleBasisAround(const glm::vec3& axis);

// Radius 1 around the origin, 13 rings of 17 vertices (the last of a ring repeats the first).
TriangleMesh BuildUnitSphere();

// A closed cone frustum from start to end that widens by the draft (clamped to 0..45
// degrees) along its length. Empty when it is shorter or thinner than 1e-6 mm.
TriangleMesh BuildTaperedCylinder(const glm::vec3& start, const glm::vec3& end, float startRadius, float draftDeg);

// A box around the segment, width across it horizontally and height vertically, extended
// along its horizontal direction at both ends. Empty for an invalid segment or one without
// horizontal length.
TriangleMesh BuildChannelBox(const ChannelSegment& segment, float width, float height, float extendStart,
                             float extendEnd);

} // namespace tavrel
