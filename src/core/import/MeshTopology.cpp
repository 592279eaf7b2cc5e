#include "import/MeshTopology.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace tavrel {
namespace {

// Heights below this (mm) leave a triangle's plane undefined for the kernel.
constexpr double kSliverHeight = 1e-7;
// A closed body enclosing less than this fraction of its box diagonal cubed is flat.
constexpr double kFlatVolume = 1e-9;

uint64_t HalfEdgeKey(uint32_t from, uint32_t to) { return (uint64_t{from} << 32) | to; }

struct Vec {
    double x, y, z;
};

Vec Corner(const std::vector<float>& positions, uint32_t v) {
    const size_t i = 3 * size_t{v};
    return {positions[i], positions[i + 1], positions[i + 2]};
}

Vec Minus(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec Cross(const Vec& a, const Vec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length(const Vec& a) { return std::sqrt(Dot(a, a)); }

} // namespace

bool FindTwins(const std::vector<uint32_t>& indices, std::vector<uint32_t>& twin) {
    const size_t halfEdgeCount = indices.size() / 3 * 3;
    std::vector<std::pair<uint64_t, uint32_t>> keyed(halfEdgeCount);
    for (size_t h = 0; h < halfEdgeCount; ++h) {
        const size_t next = h % 3 == 2 ? h - 2 : h + 1;
        keyed[h] = {HalfEdgeKey(indices[h], indices[next]), static_cast<uint32_t>(h)};
    }
    std::sort(keyed.begin(), keyed.end());
    for (size_t i = 1; i < halfEdgeCount; ++i) {
        if (keyed[i].first == keyed[i - 1].first) return false;
    }

    twin.assign(halfEdgeCount, 0);
    for (const auto& [key, h] : keyed) {
        const uint64_t reverse = (key << 32) | (key >> 32);
        const auto it = std::lower_bound(keyed.begin(), keyed.end(), std::pair<uint64_t, uint32_t>{reverse, 0});
        if (it == keyed.end() || it->first != reverse) return false;
        twin[h] = it->second;
    }
    return true;
}

uint32_t LabelBodies(const std::vector<uint32_t>& twin, std::vector<uint32_t>& body) {
    const size_t triangleCount = twin.size() / 3;
    constexpr uint32_t unset = std::numeric_limits<uint32_t>::max();
    body.assign(triangleCount, unset);
    uint32_t bodies = 0;
    std::vector<uint32_t> pending;
    for (size_t start = 0; start < triangleCount; ++start) {
        if (body[start] != unset) continue;
        body[start] = bodies;
        pending.push_back(static_cast<uint32_t>(start));
        while (!pending.empty()) {
            const uint32_t t = pending.back();
            pending.pop_back();
            for (uint32_t k = 0; k < 3; ++k) {
                const uint32_t neighbour = twin[3 * size_t{t} + k] / 3;
                if (body[neighbour] != unset) continue;
                body[neighbour] = bodies;
                pending.push_back(neighbour);
            }
        }
        ++bodies;
    }
    return bodies;
}

std::vector<double> SignedBodyVolumes6(const std::vector<float>& positions, const std::vector<uint32_t>& indices,
                                       const std::vector<uint32_t>& body, uint32_t bodyCount) {
    // About the first corner of each body, so that far-off models keep their precision.
    std::vector<double> volumes(bodyCount, 0.0);
    std::vector<Vec> origin(bodyCount);
    std::vector<bool> hasOrigin(bodyCount, false);
    for (size_t t = 0; t < body.size(); ++t) {
        const uint32_t b = body[t];
        const Vec a = Corner(positions, indices[3 * t]);
        if (!hasOrigin[b]) {
            origin[b] = a;
            hasOrigin[b] = true;
        }
        const Vec p = Minus(a, origin[b]);
        const Vec q = Minus(Corner(positions, indices[3 * t + 1]), origin[b]);
        const Vec r = Minus(Corner(positions, indices[3 * t + 2]), origin[b]);
        volumes[b] += Dot(p, Cross(q, r));
    }
    return volumes;
}

bool IsSliver(const std::vector<float>& positions, uint32_t a, uint32_t b, uint32_t c) {
    const Vec pa = Corner(positions, a), pb = Corner(positions, b), pc = Corner(positions, c);
    const double longest = std::max({Length(Minus(pb, pa)), Length(Minus(pc, pb)), Length(Minus(pa, pc))});
    if (longest <= 0.0) return true;
    return Length(Cross(Minus(pb, pa), Minus(pc, pa))) / longest < kSliverHeight;
}

bool IsSoundClosedMesh(const std::vector<float>& positions, const std::vector<uint32_t>& indices) {
    const size_t triangleCount = indices.size() / 3;
    const size_t vertexCount = positions.size() / 3;
    if (triangleCount == 0) return false;
    for (size_t t = 0; t < triangleCount; ++t) {
        const uint32_t a = indices[3 * t], b = indices[3 * t + 1], c = indices[3 * t + 2];
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount) return false;
        if (a == b || b == c || c == a || IsSliver(positions, a, b, c)) return false;
    }
    std::vector<uint32_t> twin;
    if (!FindTwins(indices, twin)) return false;
    std::vector<uint32_t> body;
    const uint32_t bodies = LabelBodies(twin, body);
    const std::vector<double> volumes = SignedBodyVolumes6(positions, indices, body, bodies);
    const double diagonal = MeshDiagonal(positions);
    const double flat = 6.0 * kFlatVolume * diagonal * diagonal * diagonal;
    return std::all_of(volumes.begin(), volumes.end(), [&](double v) { return v > flat; });
}

double MeshDiagonal(const std::vector<float>& positions) {
    if (positions.size() < 3) return 0.0;
    double lo[3], hi[3];
    for (int k = 0; k < 3; ++k)
        lo[k] = hi[k] = positions[k];
    for (size_t i = 0; i + 2 < positions.size(); i += 3) {
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], double{positions[i + k]});
            hi[k] = std::max(hi[k], double{positions[i + k]});
        }
    }
    return std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                     (hi[2] - lo[2]) * (hi[2] - lo[2]));
}

} // namespace tavrel
