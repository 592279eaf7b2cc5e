#pragma once

// Whether a part's back faces can never be seen from outside it. The viewport then skips
// them (back-face culling), which halves the triangles a software renderer must shade and
// changes no pixel: seen from outside, the first surface along any line of sight of a closed
// surface facing outwards is a front face.

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace tavrel {

// True when every edge (vertices compared by position) is shared by exactly two triangles
// that run along it in opposite directions, and every edge-connected piece encloses a
// positive volume (its triangles wind anticlockwise seen from outside).
bool IsClosedOutwardSurface(const std::vector<float>& positions, const std::vector<uint32_t>& indices);

// True when the eye lies so far outside the model-space box under `model` that the near
// clipping plane (at `nearPlane`, with the given vertical field of view in degrees and
// aspect) cannot cut into it.
bool EyeOutsideBox(const glm::vec3& eye, const glm::vec3& boxMin, const glm::vec3& boxMax, const glm::mat4& model,
                   float nearPlane, float fovYDegrees, float aspect);

} // namespace tavrel
