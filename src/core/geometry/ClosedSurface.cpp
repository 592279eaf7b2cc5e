#include "geometry/ClosedSurface.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace tavrel {
namespace {

// One id per distinct position, so that coincident vertices count as one.
std::vector<uint32_t> WeldByPosition(const std::vector<float>& positions, size_t vertexCount) {
    std::vector<uint32_t> order(vertexCount);
    std::iota(order.begin(), order.end(), 0u);
    auto point = [&](uint32_t v) {
        return std::array<float, 3>{positions[3 * v], positions[3 * v + 1], positions[3 * v + 2]};
    };
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return point(a) < point(b); });
    std::vector<uint32_t> id(vertexCount);
    uint32_t next = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && point(order[i]) != point(order[i - 1])) ++next;
        id[order[i]] = next;
    }
    return id;
}

uint32_t Root(std::vector<uint32_t>& parent, uint32_t v) {
    while (parent[v] != v) {
        parent[v] = parent[parent[v]];
        v = parent[v];
    }
    return v;
}

} // namespace

bool IsClosedOutwardSurface(const std::vector<float>& positions, const std::vector<uint32_t>& indices) {
    const size_t vertexCount = positions.size() / 3;
    if (indices.empty() || indices.size() % 3 != 0 || positions.size() % 3 != 0) return false;
    for (const uint32_t index : indices) {
        if (index >= vertexCount) return false;
    }
    for (const float c : positions) {
        if (!std::isfinite(c)) return false;
    }
    const std::vector<uint32_t> id = WeldByPosition(positions, vertexCount);

    std::vector<uint64_t> edges, reversed;
    edges.reserve(indices.size());
    reversed.reserve(indices.size());
    std::vector<uint32_t> parent(vertexCount);
    std::iota(parent.begin(), parent.end(), 0u);
    for (size_t t = 0; t < indices.size(); t += 3) {
        for (size_t k = 0; k < 3; ++k) {
            const uint64_t a = id[indices[t + k]], b = id[indices[t + (k + 1) % 3]];
            if (a == b) return false;
            edges.push_back(a << 32 | b);
            reversed.push_back(b << 32 | a);
            parent[Root(parent, uint32_t(a))] = Root(parent, uint32_t(b));
        }
    }
    std::sort(edges.begin(), edges.end());
    if (std::adjacent_find(edges.begin(), edges.end()) != edges.end()) return false;
    std::sort(reversed.begin(), reversed.end());
    if (edges != reversed) return false;

    // Signed volume per piece, about the piece's first vertex to keep the sums small.
    std::vector<double> volume(vertexCount, 0.0);
    std::vector<int64_t> origin(vertexCount, -1);
    auto at = [&](uint32_t v) { return glm::dvec3(positions[3 * v], positions[3 * v + 1], positions[3 * v + 2]); };
    for (size_t t = 0; t < indices.size(); t += 3) {
        const uint32_t root = Root(parent, id[indices[t]]);
        if (origin[root] < 0) origin[root] = indices[t];
        const glm::dvec3 o = at(uint32_t(origin[root]));
        const glm::dvec3 p0 = at(indices[t]) - o, p1 = at(indices[t + 1]) - o, p2 = at(indices[t + 2]) - o;
        volume[root] += glm::dot(p0, glm::cross(p1, p2));
    }
    for (size_t v = 0; v < vertexCount; ++v) {
        if (origin[v] >= 0 && !(volume[v] > 0.0)) return false;
    }
    return true;
}

bool EyeOutsideBox(const glm::vec3& eye, const glm::vec3& boxMin, const glm::vec3& boxMax, const glm::mat4& model,
                   float nearPlane, float fovYDegrees, float aspect) {
    glm::vec3 worldMin(INFINITY), worldMax(-INFINITY);
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 p((corner & 1) ? boxMax.x : boxMin.x, (corner & 2) ? boxMax.y : boxMin.y,
                          (corner & 4) ? boxMax.z : boxMin.z);
        const glm::vec3 world = glm::vec3(model * glm::vec4(p, 1.0f));
        worldMin = glm::min(worldMin, world);
        worldMax = glm::max(worldMax, world);
    }
    // The farthest point of the near plane's rectangle from the eye, with room for rounding.
    const float halfHeight = std::tan(glm::radians(fovYDegrees) * 0.5f);
    const float reach = nearPlane * std::sqrt(1.0f + halfHeight * halfHeight * (1.0f + aspect * aspect));
    const float margin = reach * 1.01f + 1e-4f * glm::length(worldMax - worldMin) + 1e-4f;
    const glm::vec3 low = worldMin - margin, high = worldMax + margin;
    const bool inside =
        eye.x > low.x && eye.x < high.x && eye.y > low.y && eye.y < high.y && eye.z > low.z && eye.z < high.z;
    return !inside && std::isfinite(margin);
}

} // namespace tavrel
