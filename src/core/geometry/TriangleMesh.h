#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tavrel {

// The one mesh record passed between import, generation and display.
// Before BuildRenderMesh has been stored into it, `indices` refer to `positions`;
// afterwards they refer to `vertices` and `positions` keeps the welded vertices.
struct TriangleMesh {
    std::vector<float> positions;  // x, y, z per welded vertex, millimetres
    std::vector<uint32_t> indices; // three per triangle, counter-clockwise from outside
    std::array<float, 3> boundsMin{0.0f, 0.0f, 0.0f};
    std::array<float, 3> boundsMax{0.0f, 0.0f, 0.0f};
    std::vector<float> vertices; // position then unit normal per render vertex
};

} // namespace tavrel
