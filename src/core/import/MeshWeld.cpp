#include "import/MeshWeld.h"

#include "geometry/CellKey.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace tavrel {
namespace {

constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

// Neighbouring cells of -1 wrap to the top of the 21-bit range, which no cell in the grid uses.
uint64_t CellOf(int64_t x, int64_t y, int64_t z) {
    return CellKey(static_cast<uint64_t>(x), static_cast<uint64_t>(y), static_cast<uint64_t>(z));
}

// Moves the kept vertices to the front, in order, and drops the rest; returns each vertex's
// new number (kNone for a dropped one).
std::vector<uint32_t> CompactVertices(std::vector<float>& positions, const std::vector<bool>& keep) {
    std::vector<uint32_t> renumber(keep.size(), kNone);
    size_t kept = 0;
    for (size_t v = 0; v < keep.size(); ++v) {
        if (!keep[v]) continue;
        renumber[v] = static_cast<uint32_t>(kept);
        for (int k = 0; k < 3; ++k)
            positions[3 * kept + k] = positions[3 * v + k];
        ++kept;
    }
    positions.resize(3 * kept);
    return renumber;
}

} // namespace

size_t DropUnusedVertices(std::vector<float>& positions, std::vector<uint32_t>& indices) {
    const size_t vertexCount = positions.size() / 3;
    std::vector<bool> used(vertexCount, false);
    for (const uint32_t index : indices) {
        if (index < vertexCount) used[index] = true;
    }
    const std::vector<uint32_t> renumber = CompactVertices(positions, used);
    for (uint32_t& index : indices) {
        if (index < vertexCount) index = renumber[index];
    }
    return vertexCount - positions.size() / 3;
}

size_t MergeNearVertices(std::vector<float>& positions, std::vector<uint32_t>& indices, double tolerance,
                         const std::vector<bool>& frozen) {
    const size_t vertexCount = positions.size() / 3;
    if (vertexCount == 0 || !(tolerance > 0.0)) return 0;
    double lo[3] = {positions[0], positions[1], positions[2]};
    double hi[3] = {lo[0], lo[1], lo[2]};
    for (size_t v = 0; v < vertexCount; ++v) {
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], double{positions[3 * v + k]});
            hi[k] = std::max(hi[k], double{positions[3 * v + k]});
        }
    }
    // Cells twice the tolerance wide: every point within the tolerance of p lies in the
    // 2 x 2 x 2 cells nearest to p. The key keeps 21 bits per axis.
    double cell = 2.0 * tolerance;
    for (int k = 0; k < 3; ++k)
        cell = std::max(cell, (hi[k] - lo[k]) / double(1 << 20));

    std::unordered_map<uint64_t, uint32_t> firstInCell;
    firstInCell.reserve(vertexCount);
    std::vector<uint32_t> nextInCell(vertexCount, kNone);
    std::vector<uint32_t> mergedInto(vertexCount, kNone);
    const double toleranceSquared = tolerance * tolerance;
    size_t merged = 0;
    for (size_t v = 0; v < vertexCount; ++v) {
        if (v < frozen.size() && frozen[v]) continue;
        const float* p = &positions[3 * v];
        int64_t base[3];
        for (int k = 0; k < 3; ++k) {
            const double s = (p[k] - lo[k]) / cell;
            const auto c = static_cast<int64_t>(std::floor(s));
            base[k] = s - double(c) < 0.5 ? c - 1 : c; // the lower of the two nearest cells
        }
        uint32_t found = kNone;
        for (int corner = 0; corner < 8 && found == kNone; ++corner) {
            const auto it = firstInCell.find(
                CellOf(base[0] + (corner & 1), base[1] + ((corner >> 1) & 1), base[2] + ((corner >> 2) & 1)));
            if (it == firstInCell.end()) continue;
            for (uint32_t w = it->second; w != kNone; w = nextInCell[w]) {
                const float* q = &positions[3 * size_t{w}];
                const double dx = double{p[0]} - q[0], dy = double{p[1]} - q[1], dz = double{p[2]} - q[2];
                if (dx * dx + dy * dy + dz * dz <= toleranceSquared) {
                    found = w;
                    break;
                }
            }
        }
        if (found != kNone) {
            mergedInto[v] = found;
            ++merged;
            continue;
        }
        int64_t own[3];
        for (int k = 0; k < 3; ++k)
            own[k] = static_cast<int64_t>(std::floor((p[k] - lo[k]) / cell));
        auto [it, inserted] = firstInCell.try_emplace(CellOf(own[0], own[1], own[2]), static_cast<uint32_t>(v));
        if (!inserted) {
            nextInCell[v] = it->second;
            it->second = static_cast<uint32_t>(v);
        }
    }
    if (merged == 0) return 0;

    std::vector<bool> kept(vertexCount);
    for (size_t v = 0; v < vertexCount; ++v)
        kept[v] = mergedInto[v] == kNone;
    const std::vector<uint32_t> renumber = CompactVertices(positions, kept);
    for (uint32_t& index : indices) {
        const uint32_t target = mergedInto[index] == kNone ? index : mergedInto[index];
        index = renumber[target];
    }
    return merged;
}

TriangleCleanup DropCollapsedAndDuplicateTriangles(std::vector<uint32_t>& indices) {
    TriangleCleanup cleanup;
    const size_t triangleCount = indices.size() / 3;
    std::vector<std::pair<std::array<uint32_t, 3>, uint32_t>> sorted;
    sorted.reserve(triangleCount);
    std::vector<bool> keep(triangleCount, true);
    for (size_t t = 0; t < triangleCount; ++t) {
        std::array<uint32_t, 3> corners = {indices[3 * t], indices[3 * t + 1], indices[3 * t + 2]};
        if (corners[0] == corners[1] || corners[1] == corners[2] || corners[2] == corners[0]) {
            keep[t] = false;
            ++cleanup.collapsed;
            continue;
        }
        std::sort(corners.begin(), corners.end());
        sorted.emplace_back(corners, static_cast<uint32_t>(t));
    }
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 1; i < sorted.size(); ++i) {
        if (sorted[i].first != sorted[i - 1].first) continue;
        keep[sorted[i].second] = false;
        ++cleanup.duplicates;
    }
    size_t out = 0;
    for (size_t t = 0; t < triangleCount; ++t) {
        if (!keep[t]) continue;
        for (int k = 0; k < 3; ++k)
            indices[3 * out + k] = indices[3 * t + k];
        ++out;
    }
    indices.resize(3 * out);
    return cleanup;
}

} // namespace tavrel
