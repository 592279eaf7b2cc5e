/*
 * Answers geometric questions about the scene without changing it: what a ray hits, which parting
 * edge or feed channel lies near the cursor, and how a point relates to the mould outline. Surface
 * picks share NearestHitOnPart, which tests one part's triangles in local space and measures in
 * world space; the callers loop over the parts and pass the best distance so far as the next
 * limit. Edge and channel picks reduce to closest points on segments. Parts without a CPU mesh are
 * skipped.
 */
#include "document/ModelMatrix.h"
#include "scene/Scene.h"
#include "scene/PartGeometry.h"
#include "geometry/PartingSection.h"
#include "geometry/RayTriangle.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <limits>

namespace tavrel {
namespace {

// The resulting w is dropped without a divide, so m must be affine.
glm::vec3 Transform(const glm::mat4& m, const glm::vec3& p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }

// The inverse transpose keeps normals perpendicular to their faces under uneven scaling. It needs
// an invertible matrix, and the result is not unit length.
glm::mat3 NormalMatrix(const glm::mat4& m) { return glm::transpose(glm::inverse(glm::mat3(m))); }

// A world hit on one part: the nearest triangle along a world ray, in world distance.
struct PartHit {
    float distance;
    glm::vec3 point;
    // Triangle number, not an offset into the indices: offset 6 gives triangle 2.
    size_t triangle;
};

// Moves the ray into the part's space once instead of moving every vertex out of it. Local
// distances cannot be compared between scaled parts, so each hit is taken back to world space and
// measured there: at scale 2, a hit 5 local units away counts as 10. A hit exactly at limit is
// rejected.
std::optional<PartHit> NearestHitOnPart(const SceneObject& part, const glm::vec3& origin, const glm::vec3& direction,
                                        float limit) {
    const glm::mat4 m = ModelMatrix(part);
    const glm::mat4 inv = glm::inverse(m);
    const glm::vec3 o = Transform(inv, origin);
    // The w of 0 keeps the part's translation out of the direction.
    const glm::vec3 d = glm::normalize(glm::vec3(inv * glm::vec4(direction, 0.0f)));
    std::optional<PartHit> best;
    for (size_t t = 0; t + 2 < part.indices.size(); t += 3) {
        if (!ValidTriangle(part, t)) continue;
        const auto hit = IntersectRayTriangle(o, d, Vertex(part, part.indices[t]), Vertex(part, part.indices[t + 1]),
                                              Vertex(part, part.indices[t + 2]));
        if (!hit) continue;
        const glm::vec3 world = Transform(m, o + d * *hit);
        const float distance = glm::length(world - origin);
        if (distance < (best ? best->distance : limit)) best = PartHit{distance, world, t / 3};
    }
    return best;
}

// A zero vector comes back unchanged, as dividing by its length would give NaN.
glm::vec3 SafeNormalize(const glm::vec3& v) {
    const float length = glm::length(v);
    return length > 0.0f ? v / length : v;
}

// Closest point of the segment a-b to p in the XZ plane; degenerate segments give a.
glm::vec3 ClosestOnSegmentXZ(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p, float minLength) {
    const glm::vec2 ab(b.x - a.x, b.z - a.z);
    const float lengthSq = glm::dot(ab, ab);
    // minLength is compared with the squared length, so 1e-10 means segments shorter than 1e-5.
    if (lengthSq < minLength) return a;
    // For a = (0,0,0), b = (10,0,0) and p = (4,0,3), s is 40 / 100 = 0.4 and the result (4,0,0).
    // The clamp keeps points beyond an end on that end.
    const float s = glm::clamp(glm::dot(glm::vec2(p.x - a.x, p.z - a.z), ab) / lengthSq, 0.0f, 1.0f);
    return a + (b - a) * s;
}

// Closest point of segment a-b to a ray (two-line closest approach, clamped to the segment).
glm::vec3 ClosestOnSegmentToRay(const glm::vec3& a, const glm::vec3& b, const Ray& ray) {
    const glm::vec3 u = b - a;
    const float uu = glm::dot(u, u);
    if (uu < 1e-10f) return a;
    const glm::vec3 w = a - ray.origin;
    const glm::vec3& d = ray.direction;
    const float ud = glm::dot(u, d), dd = glm::dot(d, d);
    const float denominator = dd * uu - ud * ud;
    // A denominator near zero means the ray runs parallel to the segment, and a is used.
    // Otherwise, with a = (0,0,0), b = (10,0,0) and a ray from (4,5,0) along (0,-1,0), s = 40 /
    // 100 = 0.4.
    float s = denominator >= 1e-10f ? (glm::dot(w, d) * ud - glm::dot(w, u) * dd) / denominator : 0.0f;
    s = glm::clamp(s, 0.0f, 1.0f);
    return a + u * s;
}

} // namespace

// Expects a unit direction, since the dot product is used as a length. Points behind the origin
// are measured to the origin itself: along +X from zero, (3,4,0) is 4 away but (-3,4,0) is 5.
float RayDistance(const Ray& ray, const glm::vec3& point) {
    const glm::vec3 w = point - ray.origin;
    const float along = glm::dot(w, ray.direction);
    if (along < 0.0f) return glm::length(w);
    return glm::length(point - (ray.origin + ray.direction * along));
}

std::optional<PartingHit> Scene::PickPartingEdge(const glm::vec3& g) const {
    // The search radius in the XZ plane, in world units; it shrinks with each closer edge, and the
    // height of g plays no role.
    float best = 8.0f;
    std::optional<PartingHit> result;
    for (size_t j = 0; j < parts.size(); ++j) {
        const SceneObject& part = parts[j];
        if (!HasCpuMesh(part)) continue;
        const glm::mat4 m = ModelMatrix(part);
        for (size_t t = 0; t + 2 < part.indices.size(); t += 3) {
            if (!ValidTriangle(part, t)) continue;
            const auto section = PartingSectionPoints(Transform(m, Vertex(part, part.indices[t])),
                                                      Transform(m, Vertex(part, part.indices[t + 1])),
                                                      Transform(m, Vertex(part, part.indices[t + 2])));
            if (section.size() < 2) continue;
            const glm::vec3 s = ClosestOnSegmentXZ(section[0], section[1], g, 1e-10f);
            const float distance = glm::length(glm::vec2(s.x - g.x, s.z - g.z));
            if (distance >= best) continue;
            best = distance;
            glm::vec3 n = SafeNormalize(NormalMatrix(m) * SafeNormalize(FaceNormal(part, t / 3)));
            // The normal is flattened to the horizontal and rescaled, so (0.6, 0.8, 0) becomes (1,
            // 0, 0). A face pointing almost straight up or down leaves nothing to rescale and gets
            // +Z instead.
            n.y = 0.0f;
            const float horizontal = glm::length(n);
            n = horizontal > 1e-4f ? n / horizontal : glm::vec3(0.0f, 0.0f, 1.0f);
            result = PartingHit{glm::vec3(s.x, 0.0f, s.z), n, static_cast<int32_t>(j)};
        }
    }
    return result;
}

std::optional<SurfaceHit> Scene::RaycastParts(const Ray& ray) const {
    std::optional<SurfaceHit> result;
    float best = std::numeric_limits<float>::max();
    for (size_t j = 0; j < parts.size(); ++j) {
        const SceneObject& part = parts[j];
        if (!HasCpuMesh(part)) continue;
        const auto hit = NearestHitOnPart(part, ray.origin, ray.direction, best);
        if (!hit) continue;
        best = hit->distance;
        glm::vec3 n = SafeNormalize(NormalMatrix(ModelMatrix(part)) * FaceNormal(part, hit->triangle));
        // Turned against the ray, so a face hit from behind still reports a normal on the side the
        // ray came from.
        if (glm::dot(n, ray.direction) > 0.0f) n = -n;
        result = SurfaceHit{hit->point, n, static_cast<int32_t>(j), static_cast<int32_t>(hit->triangle)};
    }
    return result;
}

std::optional<glm::vec3> Scene::RaycastFromPoint(const glm::vec3& origin, const glm::vec3& direction,
                                                 float maxDistance) const {
    std::optional<glm::vec3> result;
    // Starts at maxDistance and tightens with each hit, so the last result stored is the nearest
    // across all parts.
    float limit = maxDistance;
    for (const SceneObject& part : parts) {
        if (!HasCpuMesh(part)) continue;
        if (const auto hit = NearestHitOnPart(part, origin, direction, limit)) {
            limit = hit->distance;
            result = hit->point;
        }
    }
    return result;
}

std::optional<glm::vec3> Scene::PickEjectorPoint(Camera& camera, int width, int height, float x, float y) const {
    const Ray ray = camera.ScreenRay(x, y, width, height);
    const glm::mat4 pv = camera.ProjectionMatrix() * camera.ViewMatrix();
    // Snap radius in the same screen units as x and y. Snapping has no depth test, so a channel
    // hidden behind a part can still be picked.
    float best = 12.0f;
    std::optional<glm::vec3> snapped;
    auto consider = [&](const glm::vec3& candidate) {
        const glm::vec4 clip = pv * glm::vec4(candidate, 1.0f);
        // Points at or behind the camera have no usable projection, and dividing by their w would
        // mirror them onto the screen.
        if (clip.w <= 1e-6f) return;
        const float sx = (clip.x / clip.w * 0.5f + 0.5f) * float(width);
        // Screen y runs downwards, hence the flip: at height 600, a normalized y of 0.5 lands at
        // 150.
        const float sy = (1.0f - (clip.y / clip.w * 0.5f + 0.5f)) * float(height);
        const float distance = glm::length(glm::vec2(sx - x, sy - y));
        if (distance < best) {
            best = distance;
            snapped = candidate;
        }
    };
    if (sprue.hasPartingPoint) {
        consider(sprue.partingPos);
        for (const RunnerPoint& r : runnerPoints) consider(ClosestOnSegmentToRay(sprue.partingPos, r.pos, ray));
    }
    for (const GatePlacement& g : gates) {
        if (g.hasFeedPoint) consider(ClosestOnSegmentToRay(g.pos, g.feedPoint, ray));
    }
    // A snapped point wins over the part surface, which is raycast only when nothing was in range.
    if (snapped) return snapped;
    if (const auto hit = RaycastParts(ray)) return hit->point;
    return std::nullopt;
}

// Tests that the point is on the same side of every edge, which suits a convex outline running
// from +X towards +Z. For the edge (0,0) to (10,0), the point (5,5) gives 50 and passes, while
// (5,-1) gives -10 and fails. Points on an edge count as inside.
bool Scene::PointInOutline(float x, float z) const {
    if (mouldOutline.size() < 3) return false;
    for (size_t i = 0; i < mouldOutline.size(); ++i) {
        const auto& c = mouldOutline[i];
        const auto& n = mouldOutline[(i + 1) % mouldOutline.size()];
        if ((n.first - c.first) * (z - c.second) - (n.second - c.second) * (x - c.first) < 0.0f) return false;
    }
    return true;
}

// Runs from pos to the nearest spot on the outline, compared in the XZ plane. The start keeps its
// height while the end lies at y = 0. With fewer than two outline points it returns before valid
// is set, so callers must check that flag.
ChannelSegment Scene::VentChannel(const glm::vec3& pos) const {
    ChannelSegment channel;
    channel.start = pos;
    if (mouldOutline.size() < 2) return channel;
    float best = std::numeric_limits<float>::max();
    const glm::vec3 p(pos.x, 0.0f, pos.z);
    for (size_t i = 0; i < mouldOutline.size(); ++i) {
        const auto& c = mouldOutline[i];
        // The modulo joins the last point to the first, closing the outline.
        const auto& n = mouldOutline[(i + 1) % mouldOutline.size()];
        const glm::vec3 q = ClosestOnSegmentXZ(glm::vec3(c.first, 0.0f, c.second), glm::vec3(n.first, 0.0f, n.second),
                                               p, 1e-10f);
        const float distance = glm::length(glm::vec2(q.x - p.x, q.z - p.z));
        if (distance < best) {
            best = distance;
            channel.end = glm::vec3(q.x, 0.0f, q.z);
        }
    }
    channel.valid = true;
    return channel;
}

// The point is treated as local to the first fixture half and follows its placement; with no
// halves, its coordinates are used as world coordinates.
glm::vec3 Scene::InjectionPointWorld(const InjectionPoint& point) const {
    const glm::vec3 p(point.x, point.y, point.z);
    return fixtureHalves.empty() ? p : Transform(ModelMatrix(fixtureHalves.front()), p);
}

} // namespace tavrel
