#include "geometry/RenderMesh.h"

#include <cmath>
#include <cstddef>

namespace tavrel {
namespace {

struct Vec3 {
    float x, y, z;
};

Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Cross(const Vec3& a, const Vec3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

constexpr Vec3 kFallbackNormal{0.0f, 0.0f, 1.0f};

// Incidence lists of all vertices in one flat array: the triangles around vertex v
// are slots [offsets[v], offsets[v + 1]). cornerSlot maps each input corner to its slot.
struct Incidence {
    std::vector<uint32_t> offsets;
    std::vector<uint32_t> triangles;
    std::vector<int64_t> cornerSlot;
};

Incidence BuildIncidence(const std::vector<uint32_t>& indices, size_t vertexCount) {
    Incidence inc;
    inc.offsets.assign(vertexCount + 1, 0);
    for (uint32_t d : indices) {
        if (d < vertexCount) ++inc.offsets[d + 1];
    }
    for (size_t v = 0; v < vertexCount; ++v) inc.offsets[v + 1] += inc.offsets[v];

    inc.triangles.resize(inc.offsets[vertexCount]);
    inc.cornerSlot.assign(indices.size(), -1);
    std::vector<uint32_t> fill(inc.offsets.begin(), inc.offsets.end() - 1);
    for (size_t corner = 0; corner < indices.size(); ++corner) {
        const uint32_t d = indices[corner];
        if (d >= vertexCount) continue;
        const uint32_t slot = fill[d]++;
        inc.triangles[slot] = static_cast<uint32_t>(corner / 3);
        inc.cornerSlot[corner] = slot;
    }
    return inc;
}

} // namespace

RenderMesh BuildRenderMesh(const std::vector<float>& positions, const std::vector<uint32_t>& indices,
                           float creaseAngleDegrees) {
    RenderMesh out;
    if (positions.empty() || indices.empty() || positions.size() % 3 != 0 || indices.size() % 3 != 0) return out;

    const size_t vertexCount = positions.size() / 3;
    const size_t triangleCount = indices.size() / 3;
    auto position = [&](uint32_t v) { return Vec3{positions[3 * v], positions[3 * v + 1], positions[3 * v + 2]}; };

    std::vector<Vec3> faceNormal(triangleCount, kFallbackNormal);
    std::vector<float> faceWeight(triangleCount, 0.0f);
    for (size_t t = 0; t < triangleCount; ++t) {
        const uint32_t a = indices[3 * t], b = indices[3 * t + 1], c = indices[3 * t + 2];
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
        const Vec3 pa = position(a);
        const Vec3 n = Cross(Sub(position(b), pa), Sub(position(c), pa));
        const float length = std::sqrt(Dot(n, n));
        if (length > 1e-20f) {
            faceNormal[t] = {n.x / length, n.y / length, n.z / length};
            faceWeight[t] = length;
        }
    }

    const Incidence inc = BuildIncidence(indices, vertexCount);
    const float cosCrease = std::cos(creaseAngleDegrees * 0.017453292f);

    out.vertices.reserve(2 * positions.size());
    std::vector<uint32_t> slotVertex(inc.triangles.size(), 0);
    std::vector<char> visited;
    std::vector<uint32_t> stack;

    for (uint32_t v = 0; v < vertexCount; ++v) {
        const uint32_t first = inc.offsets[v];
        const uint32_t m = inc.offsets[v + 1] - first;
        visited.assign(m, 0);
        for (uint32_t seed = 0; seed < m; ++seed) {
            if (visited[seed]) continue;
            const auto renderVertex = static_cast<uint32_t>(out.vertices.size() / 6);
            Vec3 sum{0.0f, 0.0f, 0.0f};
            float weightSum = 0.0f;
            visited[seed] = 1;
            stack.assign(1, seed);
            while (!stack.empty()) {
                const uint32_t q = stack.back();
                stack.pop_back();
                slotVertex[first + q] = renderVertex;
                const uint32_t tq = inc.triangles[first + q];
                const Vec3& nq = faceNormal[tq];
                const float wq = faceWeight[tq];
                sum = {sum.x + wq * nq.x, sum.y + wq * nq.y, sum.z + wq * nq.z};
                weightSum += wq;
                // Chained: each popped triangle pulls in its own near neighbours, not only the seed's.
                for (uint32_t k = 0; k < m; ++k) {
                    if (!visited[k] && Dot(nq, faceNormal[inc.triangles[first + k]]) >= cosCrease) {
                        visited[k] = 1;
                        stack.push_back(k);
                    }
                }
            }
            const float length = std::sqrt(Dot(sum, sum));
            const Vec3 normal =
                (weightSum > 0.0f && length > 1e-20f) ? Vec3{sum.x / length, sum.y / length, sum.z / length} : kFallbackNormal;
            const Vec3 p = position(v);
            out.vertices.insert(out.vertices.end(), {p.x, p.y, p.z, normal.x, normal.y, normal.z});
        }
    }

    out.indices.resize(indices.size());
    for (size_t corner = 0; corner < indices.size(); ++corner) {
        const int64_t slot = inc.cornerSlot[corner];
        out.indices[corner] = slot < 0 ? 0 : slotVertex[static_cast<size_t>(slot)];
    }
    return out;
}

void StoreRenderMesh(TriangleMesh& mesh, RenderMesh&& render) {
    mesh.vertices = std::move(render.vertices);
    mesh.indices = std::move(render.indices);
}

} // namespace tavrel
