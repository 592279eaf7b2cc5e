#pragma once

#include "import/TriangleMesh.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavrel {

// Welds points that round to the same node of the 0.00001 mm grid into one vertex of
// the mesh. Keys are 64-bit per axis, so models of any size weld correctly.
class VertexWelder {
public:
    VertexWelder(TriangleMesh& mesh, size_t expectedVertices);

    // The vertex number of the point's grid node; a new node appends the point
    // (unrounded) to the mesh's positions and widens its bounds.
    uint32_t Add(float x, float y, float z);

private:
    struct Slot {
        int64_t kx, ky, kz;
        uint32_t vertex; // UINT32_MAX when empty
    };
    void Grow();

    TriangleMesh& mesh;
    std::vector<Slot> slots;
    size_t used = 0;
};

} // namespace tavrel
