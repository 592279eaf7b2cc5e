#pragma once

#include "document/SceneTypes.h"

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include <cstddef>
#include <cstdint>

namespace tavrel {

// Model-space position of welded vertex v.
inline glm::vec3 Vertex(const SceneObject& o, uint32_t v) {
    return {o.positions[3 * v], o.positions[3 * v + 1], o.positions[3 * v + 2]};
}

inline bool HasCpuMesh(const SceneObject& o) { return !o.positions.empty() && !o.indices.empty(); }

// The triangle starting at index t names existing vertices; the caller keeps t + 2 in range.
inline bool ValidTriangle(const SceneObject& o, size_t t) {
    const size_t n = o.positions.size() / 3;
    return o.indices[t] < n && o.indices[t + 1] < n && o.indices[t + 2] < n;
}

// Triangle number `triangle` exists and names existing vertices; safe on stale numbers.
inline bool HasTriangle(const SceneObject& o, int32_t triangle) {
    return triangle >= 0 && static_cast<size_t>(triangle) < o.indices.size() / 3 &&
           ValidTriangle(o, 3 * static_cast<size_t>(triangle));
}

// Unnormalised model-space face normal cross(b - a, c - a).
inline glm::vec3 FaceNormal(const SceneObject& part, size_t triangle) {
    const glm::vec3 a = Vertex(part, part.indices[3 * triangle]);
    return glm::cross(Vertex(part, part.indices[3 * triangle + 1]) - a,
                      Vertex(part, part.indices[3 * triangle + 2]) - a);
}

} // namespace tavrel
