#pragma once

#include "geometry/TriangleMesh.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace tavrel {

// Welds points that round to the same node of the 0.00001 mm grid into one vertex of
// the mesh. Keys are 64-bit per axis, so models of any size weld correctly.
class VertexWelder {
public:
    using Key = std::array<int64_t, 3>;

    VertexWelder(TriangleMesh& mesh, size_t expectedVertices);

    // The vertex number of the point's grid node; a new node appends the point
    // (unrounded) to the mesh's positions and widens its bounds.
    uint32_t Add(float x, float y, float z);

    // Welds `count` points given as x, y, z triples, in order, exactly as `Add` one by
    // one would, and writes their vertex numbers. Faster on large inputs: the table
    // lookups of later points are started while earlier ones are handled.
    void AddPoints(const float* xyz, size_t count, uint32_t* vertices);

    // x / 0.00001 in float, rounded half away from zero. Values beyond the 64-bit
    // range (and inf, nan) get keys of their own that no finite grid node can have.
    static int64_t AxisKey(float value);
    static Key KeyOf(float x, float y, float z) { return {AxisKey(x), AxisKey(y), AxisKey(z)}; }

private:
    // The table holds vertex numbers only; keys are recomputed from the stored
    // positions, which keeps a slot at 8 bytes. `tag` is the hash's upper half,
    // so most mismatches are rejected without touching the positions.
    struct Slot {
        uint32_t vertex;
        uint32_t tag;
    };
    static constexpr uint32_t emptySlot = UINT32_MAX;

    static uint64_t Hash(const Key& key);
    Key VertexKey(uint32_t vertex) const;
    bool SameNode(uint32_t vertex, const float* point, const Key& key) const;
    uint32_t Insert(const float* point, const Key& key, uint64_t hash);
    void Resize(size_t capacity);

    struct FreeSlots {
        void operator()(Slot* slots) const;
    };
    static std::unique_ptr<Slot[], FreeSlots> AllocateSlots(size_t count);

    TriangleMesh& mesh;
    std::unique_ptr<Slot[], FreeSlots> slots;
    size_t capacity = 0;
    size_t mask = 0;
    size_t used = 0;
    size_t growAt = 0;
};

} // namespace tavrel
