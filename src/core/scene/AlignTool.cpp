#include "scene/AlignTool.h"

namespace tavrel {

AlignTool::AlignTool(Scene& scene) : scene(scene) {}

std::optional<AlignTool::PickedRegion> AlignTool::PickRegion(const Ray& ray) {
    const auto face = scene.PickPartFace(ray);
    if (!face) return std::nullopt;
    const auto [part, triangle] = *face;
    scene.BuildTriangleNeighbours(part);
    glm::vec3 normal;
    std::vector<int32_t> triangles = scene.CollectFlatRegion(part, triangle, normal);
    if (triangles.empty()) return std::nullopt;
    return PickedRegion{part, std::move(triangles), normal};
}

void AlignTool::Hover(const Ray& ray) {
    const auto face = scene.PickPartFace(ray);
    if (!face) {
        if (hoverFace.part >= 0) ClearHover();
        return;
    }
    const auto [part, triangle] = *face;
    if (part == hoverFace.part && triangle == hoverFace.triangle) return;
    scene.BuildTriangleNeighbours(part);
    hoverFace.part = part;
    hoverFace.triangle = triangle;
    hoverFace.region = scene.CollectFlatRegion(part, triangle, hoverFace.normal);
    hoverFace.highlight = scene.FaceHighlight(part, hoverFace.region);
    ++version;
}

void AlignTool::ClickAlignFace(const Ray& ray) {
    const auto picked = PickRegion(ray);
    if (!picked) return;
    scene.AlignFaceToParting(picked->part, picked->triangles, picked->normal);
    ClearHover();
}

void AlignTool::ClickAlignMidplane(const Ray& ray) {
    auto picked = PickRegion(ray);
    if (!picked) return;
    MidplaneFirstFace& first = midplaneFirstFace;
    if (!first.chosen) {
        first.chosen = true;
        first.part = picked->part;
        first.nA = picked->normal;
        first.cA = scene.RegionCentroid(picked->part, picked->triangles);
        first.highlight = scene.FaceHighlight(picked->part, picked->triangles);
        first.triangles = std::move(picked->triangles);
        ++version;
        return;
    }
    if (picked->part != first.part) return;
    scene.AlignMidplaneToParting(first.part, first.nA, first.cA, picked->triangles, picked->normal);
    ClearFirstFace();
    ClearHover();
}

bool AlignTool::CancelFirstFace() {
    if (!midplaneFirstFace.chosen) return false;
    ClearFirstFace();
    return true;
}

void AlignTool::ClearHover() {
    hoverFace = HoverFace{};
    ++version;
}

void AlignTool::ClearFirstFace() {
    midplaneFirstFace = MidplaneFirstFace{};
    ++version;
}

} // namespace tavrel
