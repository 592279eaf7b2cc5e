#include "geometry/RayTriangle.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace tavrel {

std::optional<float> IntersectRayTriangle(const glm::vec3& origin, const glm::vec3& direction, const glm::vec3& a,
                                          const glm::vec3& b, const glm::vec3& c) {
    const glm::vec3 e1 = b - a;
    const glm::vec3 e2 = c - a;
    const glm::vec3 p = glm::cross(direction, e2);
    const float det = glm::dot(e1, p);
    if (std::abs(det) < 1e-7f) return std::nullopt;
    const float inv = 1.0f / det;
    const glm::vec3 s = origin - a;
    const float u = glm::dot(s, p) * inv;
    if (u < 0.0f || u > 1.0f) return std::nullopt;
    const glm::vec3 q = glm::cross(s, e1);
    const float v = glm::dot(direction, q) * inv;
    if (v < 0.0f || u + v > 1.0f) return std::nullopt;
    const float t = glm::dot(e2, q) * inv;
    if (t <= 1e-7f) return std::nullopt;
    return t;
}

std::optional<float> IntersectRayTriangleFrontFace(const glm::vec3& origin, const glm::vec3& direction,
                                                   const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    const glm::vec3 p = glm::cross(direction, c - a);
    if (glm::dot(b - a, p) < 1e-7f) return std::nullopt;
    return IntersectRayTriangle(origin, direction, a, b, c);
}

} // namespace tavrel
