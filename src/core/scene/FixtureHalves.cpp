#include "scene/FixtureHalves.h"

#include "document/ModelMatrix.h"
#include "import/ModelImport.h"
#include "geometry/RenderMesh.h"
#include "scene/PartGeometry.h"
#include "geometry/RayTriangle.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavrel {
namespace {

constexpr double kLinearDeflection = 0.05;
constexpr double kAngularDeflection = 0.5;

} // namespace

FixtureHalves::FixtureHalves() { scene.parts.resize(2); }

glm::mat4 FixtureHalves::ModelMatrixOf(int half) const { return ModelMatrix(Object(half)); }

void FixtureHalves::Reset(int half, MeshUploader& uploader) {
    uploader.Release(Object(half));
    Object(half) = SceneObject{};
    Object(half).isPart = 0;
    states[half] = FixtureHalfState{};
}

bool FixtureHalves::Load(int half, const std::string& path, UserPrompts& prompts, MeshUploader& uploader) {
    uploader.Prepare();
    ImportResult result = ImportModelFile(path, kLinearDeflection, kAngularDeflection);
    if (!result.error.empty() || result.meshes.empty()) {
        if (!result.error.empty())
            prompts.ShowMessage(result.error, "Import failed", MessageStyle::Error);
        else
            prompts.ShowMessage("Imported file contained no usable geometry.", "Import Failed", MessageStyle::Warning);
        Reset(half, uploader);
        ClearHover();
        return false;
    }

    TriangleMesh& mesh = result.meshes.front();
    std::vector<float> positions = mesh.positions;
    std::vector<uint32_t> indices = mesh.indices;
    RenderMesh render = BuildRenderMesh(mesh.positions, mesh.indices, kCreaseAngleDegrees);
    const bool drawable = !render.vertices.empty() && !render.indices.empty() && render.vertices.size() % 6 == 0;

    // A mesh that cannot be drawn leaves the half unloaded rather than showing the previous file.
    Reset(half, uploader);
    SceneObject& object = Object(half);
    if (drawable) {
        StoreRenderMesh(mesh, std::move(render));
        uploader.Upload(mesh, object);
        states[half].loaded = object.indexCount > 0;
        states[half].boundsMin = mesh.boundsMin;
        states[half].boundsMax = mesh.boundsMax;
    }
    object.sourcePath = path;
    object.positions = std::move(positions);
    object.indices = std::move(indices);
    ClearHover();
    return true;
}

std::optional<std::pair<int, int32_t>> FixtureHalves::PickTriangle(const Ray& ray) const {
    std::optional<std::pair<int, int32_t>> best;
    float bestDistance = std::numeric_limits<float>::max();
    for (int half = kHalfA; half <= kHalfB; ++half) {
        const SceneObject& object = Object(half);
        if (!states[half].loaded || !states[half].visible || !HasCpuMesh(object)) continue;
        const glm::mat4 m = ModelMatrix(object);
        const glm::mat4 inverse = glm::inverse(m);
        const glm::vec3 o(inverse * glm::vec4(ray.origin, 1.0f));
        const glm::vec3 d = glm::normalize(glm::vec3(inverse * glm::vec4(ray.direction, 0.0f)));
        for (size_t t = 0; t + 2 < object.indices.size(); t += 3) {
            if (!ValidTriangle(object, t)) continue;
            const auto hit = IntersectRayTriangleFrontFace(o, d, Vertex(object, object.indices[t]),
                                                           Vertex(object, object.indices[t + 1]),
                                                           Vertex(object, object.indices[t + 2]));
            if (!hit) continue;
            const glm::vec3 world(m * glm::vec4(o + d * *hit, 1.0f));
            const float distance = glm::length(world - ray.origin);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = std::make_pair(half, static_cast<int32_t>(t / 3));
            }
        }
    }
    return best;
}

bool FixtureHalves::Frame(Camera& camera) const {
    glm::vec3 lo(std::numeric_limits<float>::max());
    glm::vec3 hi(-std::numeric_limits<float>::max());
    bool any = false;
    for (const FixtureHalfState& state : states) {
        if (!state.loaded) continue;
        any = true;
        lo = glm::min(lo, glm::vec3(state.boundsMin[0], state.boundsMin[1], state.boundsMin[2]));
        hi = glm::max(hi, glm::vec3(state.boundsMax[0], state.boundsMax[1], state.boundsMax[2]));
    }
    if (!any) return false;
    const float radius = std::max(std::max(1.0f, 0.5f * glm::length(hi - lo)), 0.0001f);
    const float distance = radius / std::sin(camera.fovY * kDegreesToRadians * 0.5f) * 1.1f;
    camera.target = (lo + hi) * 0.5f;
    camera.distance = distance > camera.maxDistance   ? camera.maxDistance
                      : distance < camera.minDistance ? camera.minDistance
                                                      : distance;
    return true;
}

bool FixtureHalves::Hover(const Ray& ray) {
    const auto face = PickTriangle(ray);
    if (!face) {
        if (hover.part < 0) return false;
        ClearHover();
        return true;
    }
    const auto [half, triangle] = *face;
    if (half == hover.part && triangle == hover.triangle) return false;
    scene.BuildTriangleNeighbours(half);
    hover.part = half;
    hover.triangle = triangle;
    hover.region = scene.CollectFlatRegion(half, triangle, hover.normal);
    hover.highlight = scene.FaceHighlight(half, hover.region);
    return true;
}

void FixtureHalves::ClearHover() { hover = HoverFace{}; }

bool FixtureHalves::ClickAlignFace(const Ray& ray) {
    const auto face = PickTriangle(ray);
    if (!face) return false;
    const auto [half, triangle] = *face;
    scene.BuildTriangleNeighbours(half);
    glm::vec3 normal;
    const std::vector<int32_t> region = scene.CollectFlatRegion(half, triangle, normal);
    if (region.empty()) return false;
    scene.AlignFaceToParting(half, region, normal);
    ClearHover();
    return true;
}

} // namespace tavrel
