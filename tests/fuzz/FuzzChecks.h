#pragma once

#include "geometry/TriangleMesh.h"

#include <cmath>

namespace tavrel::fuzz {

// Stops the run like a crash, so libFuzzer keeps the input.
inline void Require(bool condition) {
    if (!condition) __builtin_trap();
}

// What every reader promises about the mesh it fills.
inline void CheckMesh(const TriangleMesh& mesh) {
    Require(mesh.positions.size() % 3 == 0 && mesh.indices.size() % 3 == 0);
    const size_t vertices = mesh.positions.size() / 3;
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
        const uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        Require(a < vertices && b < vertices && c < vertices);
        Require(a != b && b != c && a != c);
    }
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        const float p = mesh.positions[i];
        Require(std::isnan(p) || (mesh.boundsMin[i % 3] <= p && p <= mesh.boundsMax[i % 3]));
    }
}

inline void CheckUntouched(const TriangleMesh& mesh) { Require(mesh.positions.empty() && mesh.indices.empty()); }

} // namespace tavrel::fuzz
