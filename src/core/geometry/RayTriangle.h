#pragma once

#include <glm/vec3.hpp>

#include <optional>

namespace tavrel {

// Möller–Trumbore: the ray parameter of the hit, or nothing when the ray is parallel
// (|det| < 1e-7), misses, or hits at t <= 1e-7.
std::optional<float> IntersectRayTriangle(const glm::vec3& origin, const glm::vec3& direction, const glm::vec3& a,
                                          const glm::vec3& b, const glm::vec3& c);

// The one-sided variant: triangles seen from their back (det < 1e-7) are never hit.
std::optional<float> IntersectRayTriangleFrontFace(const glm::vec3& origin, const glm::vec3& direction,
                                                   const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);

} // namespace tavrel
