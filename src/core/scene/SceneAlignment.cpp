/*
 * Turns and shifts a part so that a chosen direction stands vertical and a chosen pivot lies on
 * the parting plane y = 0. A ray picks a triangle, a flood fill over shared edges grows it into a
 * flat region, and the region's normal and centroid serve as direction and pivot. Face and
 * midplane alignment both end in AlignPartToVertical, which alone writes the part's angles and
 * position. Normals, centroids and pivots are in model space, while the highlight corners are in
 * world space.
 */
#include "document/ModelMatrix.h"
#include "scene/PartGeometry.h"
#include "scene/Scene.h"
#include "scene/TriangleNeighbours.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>
#include <glm/vec4.hpp>

#include <cmath>

namespace tavrel {
namespace {

constexpr float kFlatCosine = 0.99985f; // about one degree
constexpr float kOneThird = 0.33333334f;

bool IsPartIndex(int32_t index, size_t count) { return index >= 0 && static_cast<size_t>(index) < count; }

glm::vec3 NormalizeOrZero(const glm::vec3& v) {
    const float length = glm::length(v);
    return length > 0.0f ? v / length : glm::vec3(0.0f);
}

// Mean of the triangles' vertex means, over the triangles that exist; nothing when none does.
std::optional<glm::vec3> Centroid(const SceneObject& part, const std::vector<int32_t>& triangles) {
    // Each triangle counts once whatever its area, so a finely meshed corner pulls the mean
    // towards itself.
    glm::vec3 sum(0.0f);
    size_t count = 0;
    for (int32_t t : triangles) {
        if (!HasTriangle(part, t)) continue;
        const size_t first = 3 * static_cast<size_t>(t);
        sum += (Vertex(part, part.indices[first]) + Vertex(part, part.indices[first + 1]) +
                Vertex(part, part.indices[first + 2])) *
               kOneThird;
        ++count;
    }
    if (count == 0) return std::nullopt;
    return sum / static_cast<float>(count);
}

// EulerAnglesOf hands back yaw, pitch and roll in x, y and z.
void StoreEulerAngles(const glm::mat3& r, SceneObject& part) {
    const glm::vec3 angles = EulerAnglesOf(r);
    part.yaw = angles.x;
    part.pitch = angles.y;
    part.roll = angles.z;
}

} // namespace

std::optional<std::pair<int32_t, int32_t>> Scene::PickPartFace(const Ray& ray) const {
    const auto hit = RaycastParts(ray);
    if (!hit) return std::nullopt;
    return std::make_pair(hit->part, hit->triangle);
}

void Scene::BuildTriangleNeighbours(int32_t part) {
    if (IsPartIndex(part, parts.size())) EnsureTriangleNeighbours(parts[part]);
}

glm::vec3 Scene::TriangleNormal(int32_t part, int32_t triangle) const {
    // A missing or zero-area triangle reports straight up, so callers need not handle a zero
    // normal.
    if (!IsPartIndex(part, parts.size()) || !HasTriangle(parts[part], triangle)) return glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::vec3 n = FaceNormal(parts[part], static_cast<size_t>(triangle));
    const float length = glm::length(n);
    return length > 1e-12f ? n / length : glm::vec3(0.0f, 1.0f, 0.0f);
}

std::vector<int32_t> Scene::CollectFlatRegion(int32_t part, int32_t triangle, glm::vec3& normal) {
    normal = glm::vec3(0.0f);
    if (!IsPartIndex(part, parts.size()) || !HasTriangle(parts[part], triangle)) return {};
    // The fill reads three neighbour slots per triangle, starting at 3 * t, so the table has to be
    // built first.
    BuildTriangleNeighbours(part);
    const SceneObject& object = parts[part];
    normal = TriangleNormal(part, triangle);

    // Every candidate is compared with the start normal, so a gently curved surface
    // cannot creep in one small step at a time.
    std::vector<bool> inRegion(object.indices.size() / 3, false);
    std::vector<int32_t> region{triangle};
    std::vector<int32_t> pending{triangle};
    // Marked when queued and not when visited, so a triangle reached over two edges enters the
    // region once.
    inRegion[triangle] = true;
    while (!pending.empty()) {
        const size_t t = static_cast<size_t>(pending.back());
        pending.pop_back();
        for (size_t j = 0; j < 3 && 3 * t + j < object.triangleNeighbours.size(); ++j) {
            const int32_t next = object.triangleNeighbours[3 * t + j];
            if (!HasTriangle(object, next) || inRegion[next]) continue;
            if (glm::dot(TriangleNormal(part, next), normal) <= kFlatCosine) continue;
            inRegion[next] = true;
            region.push_back(next);
            pending.push_back(next);
        }
    }
    return region;
}

std::vector<float> Scene::FaceHighlight(int32_t part, const std::vector<int32_t>& triangles) const {
    std::vector<float> corners;
    if (!IsPartIndex(part, parts.size())) return corners;
    const SceneObject& object = parts[part];
    const glm::mat4 m = ModelMatrix(object);
    corners.reserve(9 * triangles.size());
    for (int32_t t : triangles) {
        if (!HasTriangle(object, t)) continue;
        for (size_t k = 0; k < 3; ++k) {
            const glm::vec3 p(m * glm::vec4(Vertex(object, object.indices[3 * static_cast<size_t>(t) + k]), 1.0f));
            corners.insert(corners.end(), {p.x, p.y, p.z});
        }
    }
    return corners;
}

glm::vec3 Scene::RegionCentroid(int32_t part, const std::vector<int32_t>& triangles) const {
    if (!IsPartIndex(part, parts.size())) return glm::vec3(0.0f);
    return Centroid(parts[part], triangles).value_or(glm::vec3(0.0f));
}

void Scene::AlignPartToVertical(int32_t part, const glm::vec3& direction, const glm::vec3& pivot) {
    if (!IsPartIndex(part, parts.size())) return;
    SceneObject& object = parts[part];
    const float s = object.scale;
    const glm::vec3 d = NormalizeOrZero(direction);
    // The negated comparison refuses a NaN scale as well as a tiny one, before the division by it
    // below.
    if (!(s > 1e-12f) || d == glm::vec3(0.0f)) return;

    // Without the scale, A is a rotation times the mirror signs. It keeps lengths and angles, so
    // it carries a normal like any other direction.
    const glm::mat3 a = glm::mat3(ModelMatrix(object)) / s;
    const glm::vec3 m = glm::normalize(a * d);
    // Up or down, whichever is nearer, so the turn is at most 90 degrees and the opposite
    // direction, which has no unique axis, cannot occur. m = (0.6, -0.8, 0) turns straight down
    // with c = 0.8, about 37 degrees.
    const glm::vec3 t(0.0f, m.y >= 0.0f ? 1.0f : -1.0f, 0.0f);
    const float c = glm::clamp(glm::dot(m, t), -1.0f, 1.0f);
    glm::mat3 turn(1.0f);
    // Nearly parallel vectors have a cross product too close to zero to give an axis, so the
    // rotation then stays as it is.
    if (c < 0.99999f) turn = glm::mat3(glm::rotate(glm::mat4(1.0f), std::acos(c), glm::normalize(glm::cross(m, t))));
    const glm::mat3 r = turn * a;

    // R keeps the mirror signs of A; the stored angles describe R without them, so that
    // Ry * Rx * Rz * mirror rebuilds R exactly for mirrored parts too.
    const glm::mat3 mirror(glm::vec3(object.mirrorX ? -1.0f : 1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f),
                           glm::vec3(0.0f, 0.0f, object.mirrorZ ? -1.0f : 1.0f));
    StoreEulerAngles(r * mirror, object);

    // The pivot keeps its world x and z and drops to height 0. With before.x = 4 and after.x = 1
    // the part shifts by 3 along x, and after.y = -2 gives posY = 2.
    const glm::vec3 p = s * pivot;
    const glm::vec3 before = a * p;
    const glm::vec3 after = r * p;
    object.posX += before.x - after.x;
    object.posZ += before.z - after.z;
    object.posY = -after.y;

    // Linked vents and gates are placed by the part's matrix, so this must come after its angles
    // and position are written.
    FollowParents({part});
    Notify("Align");
}

void Scene::AlignFaceToParting(int32_t part, const std::vector<int32_t>& triangles, const glm::vec3& normal) {
    if (!IsPartIndex(part, parts.size())) return;
    // The centroid is the pivot, so a flat face ends up in the parting plane. A list with no
    // existing triangle changes nothing.
    if (const auto centroid = Centroid(parts[part], triangles)) AlignPartToVertical(part, normal, *centroid);
}

void Scene::AlignMidplaneToParting(int32_t part, const glm::vec3& firstNormal, const glm::vec3& firstCentroid,
                                   const std::vector<int32_t>& secondTriangles, const glm::vec3& secondNormal) {
    if (!IsPartIndex(part, parts.size())) return;
    const auto secondCentroid = Centroid(parts[part], secondTriangles);
    if (!secondCentroid) return;
    const glm::vec3& cA = firstCentroid;
    const glm::vec3& cB = *secondCentroid;
    const glm::vec3 nA = NormalizeOrZero(firstNormal);
    const glm::vec3 nB = NormalizeOrZero(secondNormal);
    const float dA = glm::dot(nA, cA);
    const float dB = glm::dot(nB, cB);

    // Adding or subtracting the two plane equations gives their two bisecting planes. Steps facing
    // up at heights 2 and 6 use the sum: n.y = 2, d = 8, so the midplane is at 4.
    glm::vec3 n = nA + nB;
    float d = dA + dB;
    const glm::vec3 difference = nA - nB;
    const glm::vec3 between = cB - cA;
    // Faces that look at each other or away from each other, such as the two sides of a wall.
    if (glm::dot(difference, difference) >= 1e-10f &&
        (glm::dot(n, n) < 1e-10f || glm::dot(between, nA) * glm::dot(between, nB) < 0.0f)) {
        // A wall with its top at y = 5 and its underside at y = 1 has a zero sum of normals. The
        // difference gives n.y = 2 and d = 5 - (-1) = 6, so height 3.
        n = difference;
        d = dA - dB;
    }
    const float length = glm::length(n);
    if (!(length > 0.0f)) return;
    const glm::vec3 unit = n / length;
    const glm::vec3 middle = (cA + cB) * 0.5f;
    // Drops the midpoint of the centroids onto the midplane, where it need not lie when the faces
    // are not parallel.
    const glm::vec3 pivot = middle - unit * (glm::dot(unit, middle) - d / length);
    AlignPartToVertical(part, unit, pivot);
}

} // namespace tavrel
