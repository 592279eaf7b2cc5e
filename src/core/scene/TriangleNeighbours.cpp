/*
 * Finds the triangle across each edge in one pass, using a hash map from undirected edges to the
 * first triangle seen there.
 */
#include "scene/TriangleNeighbours.h"

#include <unordered_map>

namespace tavrel {
namespace {

struct EdgeEntry {
    int32_t triangle;
    int32_t edge;
    bool used;
};

// Orders the corners so that edges 5-2 and 2-5 share one key.
uint64_t EdgeKey(uint32_t a, uint32_t b) {
    const uint64_t lo = a < b ? a : b;
    const uint64_t hi = a < b ? b : a;
    return (lo << 32) | hi;
}

} // namespace

std::vector<int32_t> ComputeTriangleNeighbours(const std::vector<uint32_t>& indices) {
    const size_t triangleCount = indices.size() / 3;
    std::vector<int32_t> neighbours(3 * triangleCount, -1);
    std::unordered_map<uint64_t, EdgeEntry> edges;
    edges.reserve(3 * triangleCount);
    for (size_t i = 0; i < triangleCount; ++i) {
        for (int j = 0; j < 3; ++j) {
            const uint64_t key = EdgeKey(indices[3 * i + j], indices[3 * i + (j + 1) % 3]);
            // An existing entry is left as it is, so it still names the first triangle.
            auto [it, inserted] = edges.try_emplace(key, EdgeEntry{static_cast<int32_t>(i), j, false});
            if (inserted || it->second.used) continue;
            EdgeEntry& open = it->second;
            neighbours[3 * i + j] = open.triangle;
            // Links both sides: for triangles (0,1,2) and (2,1,3), slot 1 gets 1 and slot 3 gets
            // 0.
            neighbours[3 * static_cast<size_t>(open.triangle) + open.edge] = static_cast<int32_t>(i);
            open.used = true;
        }
    }
    return neighbours;
}

void EnsureTriangleNeighbours(SceneObject& object) {
    // Tests the flag, because an empty list can be a finished result.
    if (object.hasNeighbours) return;
    object.triangleNeighbours = ComputeTriangleNeighbours(object.indices);
    object.hasNeighbours = true;
}

} // namespace tavrel
