#include "scene/DisplayMeshes.h"

#include "document/ModelMatrix.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <cmath>
#include <initializer_list>
#include <utility>

namespace tavrel {
namespace {

constexpr int kSphereRings = 12;
constexpr int kSphereSegments = 16;
constexpr int kCylinderSegments = 32;
constexpr float kMaxDraftDeg = 45.0f;
constexpr float kDegenerateLength = 1e-6f;

void AppendVertex(TriangleMesh& mesh, const glm::vec3& position, const glm::vec3& normal) {
    mesh.vertices.insert(mesh.vertices.end(), {position.x, position.y, position.z, normal.x, normal.y, normal.z});
}

void AppendTriangle(TriangleMesh& mesh, uint32_t a, uint32_t b, uint32_t c) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

uint32_t VertexCount(const TriangleMesh& mesh) { return uint32_t(mesh.vertices.size() / 6); }

glm::vec3 Radial(const CircleBasis& basis, int segment) {
    const float alpha = float(segment) / float(kCylinderSegments) * glm::two_pi<float>();
    return basis.u * std::cos(alpha) + basis.v * std::sin(alpha);
}

// A centre vertex and its own ring, fanned so that the triangles face along the normal.
void AppendCap(TriangleMesh& mesh, const glm::vec3& centre, float radius, const CircleBasis& basis,
               const glm::vec3& normal, bool facesAlongAxis) {
    const uint32_t centreIndex = VertexCount(mesh);
    AppendVertex(mesh, centre, normal);
    for (int j = 0; j < kCylinderSegments; ++j)
        AppendVertex(mesh, centre + Radial(basis, j) * radius, normal);
    for (int j = 0; j < kCylinderSegments; ++j) {
        const uint32_t current = centreIndex + 1 + uint32_t(j);
        const uint32_t next = centreIndex + 1 + uint32_t((j + 1) % kCylinderSegments);
        if (facesAlongAxis) {
            AppendTriangle(mesh, centreIndex, current, next);
        } else {
            AppendTriangle(mesh, centreIndex, next, current);
        }
    }
}

// Four corners with one flat normal, as two triangles (q0, q1, q2) and (q0, q2, q3).
void AppendQuad(TriangleMesh& mesh, const glm::vec3& q0, const glm::vec3& q1, const glm::vec3& q2, const glm::vec3& q3,
                const glm::vec3& normal) {
    const uint32_t base = VertexCount(mesh);
    for (const glm::vec3& q : {q0, q1, q2, q3})
        AppendVertex(mesh, q, normal);
    AppendTriangle(mesh, base, base + 1, base + 2);
    AppendTriangle(mesh, base, base + 2, base + 3);
}

} // namespace

CircleBasis CircleBasisAround(const glm::vec3& axis) {
    // Any vector not nearly parallel to the axis will do; x unless the axis is close to x.
    const glm::vec3 helper = std::abs(axis.x) < 0.9f ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::vec3 u = glm::normalize(helper - axis * glm::dot(helper, axis));
    return CircleBasis{u, glm::cross(axis, u)};
}

TriangleMesh BuildUnitSphere() {
    TriangleMesh mesh;
    constexpr int ringSize = kSphereSegments + 1;
    for (int i = 0; i <= kSphereRings; ++i) {
        const float theta = float(i) * glm::pi<float>() / float(kSphereRings);
        for (int j = 0; j <= kSphereSegments; ++j) {
            const float phi = float(j) * glm::two_pi<float>() / float(kSphereSegments);
            const glm::vec3 p(std::cos(phi) * std::sin(theta), std::cos(theta), std::sin(phi) * std::sin(theta));
            AppendVertex(mesh, p, p);
        }
    }
    for (int a = 0; a < kSphereRings; ++a) {
        for (int j = 0; j < kSphereSegments; ++j) {
            const uint32_t k1 = uint32_t(ringSize * a + j);
            const uint32_t k2 = k1 + ringSize;
            AppendTriangle(mesh, k1, k2, k1 + 1);
            AppendTriangle(mesh, k1 + 1, k2, k2 + 1);
        }
    }
    return mesh;
}

TriangleMesh BuildTaperedCylinder(const glm::vec3& start, const glm::vec3& end, float startRadius, float draftDeg) {
    const glm::vec3 axis = end - start;
    const float length = glm::length(axis);
    if (length < kDegenerateLength || startRadius < kDegenerateLength) return {};

    const glm::vec3 d = axis / length;
    const CircleBasis basis = CircleBasisAround(d);
    const float taper = std::tan(glm::clamp(draftDeg, 0.0f, kMaxDraftDeg) * kDegreesToRadians);
    const float endRadius = startRadius + taper * length;

    TriangleMesh mesh;
    for (const auto& [centre, radius] : {std::pair{start, startRadius}, std::pair{end, endRadius}}) {
        for (int j = 0; j < kCylinderSegments; ++j) {
            const glm::vec3 radial = Radial(basis, j);
            AppendVertex(mesh, centre + radial * radius, glm::normalize(radial - d * taper));
        }
    }
    constexpr uint32_t ring = kCylinderSegments;
    for (uint32_t i = 0; i < ring; ++i) {
        const uint32_t n = (i + 1) % ring;
        AppendTriangle(mesh, i, ring + i, ring + n);
        AppendTriangle(mesh, i, ring + n, n);
    }
    AppendCap(mesh, start, startRadius, basis, -d, false);
    AppendCap(mesh, end, endRadius, basis, d, true);
    return mesh;
}

TriangleMesh BuildChannelBox(const ChannelSegment& segment, float width, float height, float extendStart,
                             float extendEnd) {
    if (!segment.valid) return {};
    const float dx = segment.end.x - segment.start.x;
    const float dz = segment.end.z - segment.start.z;
    const float m = std::sqrt(dx * dx + dz * dz);
    if (m < kDegenerateLength) return {};

    const glm::vec3 dir(dx / m, 0.0f, dz / m);
    const glm::vec3 sideDir(dir.z, 0.0f, -dir.x);
    const glm::vec3 side = sideDir * (width / 2.0f);
    const glm::vec3 up(0.0f, height / 2.0f, 0.0f);
    const glm::vec3 s = segment.start - dir * extendStart;
    const glm::vec3 e = segment.end + dir * extendEnd;
    const glm::vec3 a0 = s - side - up, a1 = s + side - up, a2 = s + side + up, a3 = s - side + up;
    const glm::vec3 b0 = e - side - up, b1 = e + side - up, b2 = e + side + up, b3 = e - side + up;

    TriangleMesh mesh;
    AppendQuad(mesh, a0, a3, a2, a1, -dir);
    AppendQuad(mesh, b0, b1, b2, b3, dir);
    AppendQuad(mesh, a0, a1, b1, b0, glm::vec3(0.0f, -1.0f, 0.0f));
    AppendQuad(mesh, a1, a2, b2, b1, sideDir);
    AppendQuad(mesh, a2, a3, b3, b2, glm::vec3(0.0f, 1.0f, 0.0f));
    AppendQuad(mesh, a3, a0, b0, b3, -sideDir);
    return mesh;
}

} // namespace tavrel
