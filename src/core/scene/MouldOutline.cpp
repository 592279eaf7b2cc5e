#include "scene/MouldOutline.h"

#include "document/ModelMatrix.h"
#include "scene/Scene.h"
#include "geometry/PartingSection.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <algorithm>

namespace tavrel {
namespace {

double Cross(const OutlinePoint& o, const OutlinePoint& a, const OutlinePoint& b) {
    return (double(a.first) - o.first) * (double(b.second) - o.second) -
           (double(a.second) - o.second) * (double(b.first) - o.first);
}

void AppendChain(std::vector<OutlinePoint>& hull, size_t floor, const OutlinePoint& p) {
    while (hull.size() >= floor + 2 && Cross(hull[hull.size() - 2], hull.back(), p) <= 0.0) hull.pop_back();
    hull.push_back(p);
}

} // namespace

std::vector<OutlinePoint> ConvexHullXZ(std::vector<OutlinePoint> points) {
    if (points.size() < 3) return {};
    std::sort(points.begin(), points.end());
    std::vector<OutlinePoint> hull;
    for (const OutlinePoint& p : points) AppendChain(hull, 0, p);
    hull.pop_back();
    const size_t lowerSize = hull.size();
    for (auto it = points.rbegin(); it != points.rend(); ++it) AppendChain(hull, lowerSize, *it);
    hull.pop_back();
    return hull;
}

std::vector<OutlinePoint> MouldOutlineOf(const std::vector<SceneObject>& halves) {
    std::vector<OutlinePoint> points;
    for (const SceneObject& half : halves) {
        const glm::mat4 m = ModelMatrix(half);
        auto world = [&](uint32_t v) {
            return glm::vec3(m * glm::vec4(half.positions[3 * v], half.positions[3 * v + 1], half.positions[3 * v + 2], 1.0f));
        };
        const size_t vertexCount = half.positions.size() / 3;
        for (size_t t = 0; t + 2 < half.indices.size(); t += 3) {
            const uint32_t a = half.indices[t], b = half.indices[t + 1], c = half.indices[t + 2];
            if (a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
            for (const glm::vec3& p : PartingSectionPoints(world(a), world(b), world(c))) points.emplace_back(p.x, p.z);
        }
    }
    return ConvexHullXZ(std::move(points));
}

void Scene::ComputeMouldOutline() { mouldOutline = MouldOutlineOf(fixtureHalves); }

} // namespace tavrel
