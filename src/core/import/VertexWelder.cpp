#include "import/VertexWelder.h"

#include "geometry/MeshBounds.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include <sys/mman.h>

namespace tavrel {
namespace {

constexpr float gridStep = 0.00001f;

// Linear probing stays short while at most three quarters of the slots are used.
size_t CapacityFor(size_t vertices) { return std::bit_ceil(std::max<size_t>(16, vertices + vertices / 3 + 1)); }

} // namespace

VertexWelder::VertexWelder(TriangleMesh& mesh, size_t expectedVertices) : mesh(mesh) {
    Resize(CapacityFor(expectedVertices));
}

int64_t VertexWelder::AxisKey(float value) {
    constexpr float limit = 0x1p62f;
    const float q = value / gridStep;
    if (!(std::fabs(q) < limit)) return (int64_t{1} << 62) | std::bit_cast<uint32_t>(value);
    // Exact in double: a float has few enough bits that adding one half never rounds.
    const double d = q;
    return static_cast<int64_t>(d < 0.0 ? d - 0.5 : d + 0.5);
}

uint64_t VertexWelder::Hash(const Key& key) {
    uint64_t h = static_cast<uint64_t>(key[0]) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<uint64_t>(key[1]) * 0xC2B2AE3D27D4EB4Full;
    h ^= static_cast<uint64_t>(key[2]) * 0x165667B19E3779F9ull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 32);
}

VertexWelder::Key VertexWelder::VertexKey(uint32_t vertex) const {
    const float* p = mesh.positions.data() + size_t{3} * vertex;
    return KeyOf(p[0], p[1], p[2]);
}

bool VertexWelder::SameNode(uint32_t vertex, const float* point, const Key& key) const {
    // Exporters repeat shared corners bit for bit, which spares recomputing the key.
    if (std::memcmp(mesh.positions.data() + size_t{3} * vertex, point, 3 * sizeof(float)) == 0) return true;
    return VertexKey(vertex) == key;
}

uint32_t VertexWelder::Add(float x, float y, float z) {
    const float point[3] = {x, y, z};
    const Key key = KeyOf(x, y, z);
    return Insert(point, key, Hash(key));
}

void VertexWelder::AddPoints(const float* xyz, size_t count, uint32_t* vertices) {
    constexpr size_t block = 256;
    constexpr size_t ahead = 64; // lookups in flight
    Key keys[block];
    uint64_t hashes[block];
    for (size_t start = 0; start < count; start += block) {
        const size_t n = std::min(block, count - start);
        const float* points = xyz + 3 * start;
        for (size_t i = 0; i < n; ++i) {
            keys[i] = KeyOf(points[3 * i], points[3 * i + 1], points[3 * i + 2]);
            hashes[i] = Hash(keys[i]);
        }
        // Two stages: fetch the slot of a later point, and once that has arrived, the
        // position of the vertex it holds, which the key comparison reads.
        for (size_t i = 0; i < std::min(ahead, n); ++i)
            __builtin_prefetch(&slots[hashes[i] & mask]);
        for (size_t i = 0; i < n; ++i) {
            if (i + ahead < n) __builtin_prefetch(&slots[hashes[i + ahead] & mask]);
            if (i + ahead / 2 < n) {
                const uint32_t v = slots[hashes[i + ahead / 2] & mask].vertex;
                if (v != emptySlot) __builtin_prefetch(mesh.positions.data() + size_t{3} * v);
            }
            vertices[start + i] = Insert(points + 3 * i, keys[i], hashes[i]);
        }
    }
}

uint32_t VertexWelder::Insert(const float* point, const Key& key, uint64_t hash) {
    const auto tag = static_cast<uint32_t>(hash >> 32);
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& slot = slots[i];
        if (slot.vertex == emptySlot) {
            const auto vertex = static_cast<uint32_t>(mesh.positions.size() / 3);
            mesh.positions.insert(mesh.positions.end(), point, point + 3);
            WidenBounds(mesh, point[0], point[1], point[2]);
            slot = {vertex, tag};
            if (++used > growAt) Resize(capacity * 2);
            return vertex;
        }
        if (slot.tag == tag && SameNode(slot.vertex, point, key)) return slot.vertex;
    }
}

void VertexWelder::FreeSlots::operator()(Slot* slots) const { std::free(slots); }

// Large tables ask for huge pages: the table is touched at random, and with small pages
// the first touch of each page and the TLB misses cost more than the lookups themselves.
std::unique_ptr<VertexWelder::Slot[], VertexWelder::FreeSlots> VertexWelder::AllocateSlots(size_t count) {
    constexpr size_t hugePage = size_t{2} << 20;
    const size_t bytes = count * sizeof(Slot);
    void* memory = nullptr;
    if (bytes >= hugePage) {
        memory = std::aligned_alloc(hugePage, bytes); // bytes is a power of two here
        if (memory) ::madvise(memory, bytes, MADV_HUGEPAGE);
    } else {
        memory = std::malloc(bytes);
    }
    if (!memory) throw std::bad_alloc();
    std::uninitialized_fill_n(static_cast<Slot*>(memory), count, Slot{emptySlot, 0});
    return std::unique_ptr<Slot[], FreeSlots>(static_cast<Slot*>(memory));
}

void VertexWelder::Resize(size_t newCapacity) {
    auto old = AllocateSlots(newCapacity);
    old.swap(slots);
    const size_t oldCapacity = capacity;
    capacity = newCapacity;
    mask = capacity - 1;
    growAt = capacity - capacity / 4;
    for (size_t k = 0; k < oldCapacity; ++k) {
        const Slot& s = old[k];
        if (s.vertex == emptySlot) continue;
        size_t i = Hash(VertexKey(s.vertex)) & mask;
        while (slots[i].vertex != emptySlot)
            i = (i + 1) & mask;
        slots[i] = s;
    }
}

} // namespace tavrel
