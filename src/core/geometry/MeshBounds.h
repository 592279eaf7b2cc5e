#pragma once

#include "geometry/TriangleMesh.h"

#include <cstddef>
#include <limits>

namespace tavrel {

// Readers start with inverted infinite bounds and widen them with every vertex.
inline void ResetBoundsForReading(TriangleMesh& mesh) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    mesh.boundsMin = {inf, inf, inf};
    mesh.boundsMax = {-inf, -inf, -inf};
}

inline void WidenBounds(TriangleMesh& mesh, float x, float y, float z) {
    const float p[3] = {x, y, z};
    for (int k = 0; k < 3; ++k) {
        if (p[k] < mesh.boundsMin[k]) mesh.boundsMin[k] = p[k];
        if (p[k] > mesh.boundsMax[k]) mesh.boundsMax[k] = p[k];
    }
}

inline void RecomputeBounds(TriangleMesh& mesh) {
    ResetBoundsForReading(mesh);
    for (size_t i = 0; i + 2 < mesh.positions.size(); i += 3) {
        WidenBounds(mesh, mesh.positions[i], mesh.positions[i + 1], mesh.positions[i + 2]);
    }
}

} // namespace tavrel
