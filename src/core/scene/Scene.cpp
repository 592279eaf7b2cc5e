#include "scene/Scene.h"

#include "geometry/RenderMesh.h"

#include <algorithm>

namespace tavrel {
namespace {

SilentPrompts& NoPrompts() {
    static SilentPrompts prompts;
    return prompts;
}

NullUploader& NoUploads() {
    static NullUploader uploader;
    return uploader;
}

bool ValidPart(int32_t index, size_t count) { return index >= 0 && static_cast<size_t>(index) < count; }

} // namespace

Scene::Scene() : Scene(NoPrompts(), NoUploads()) {}

Scene::Scene(UserPrompts& prompts, MeshUploader& uploader) : prompts(&prompts), uploader(&uploader) {}

void Scene::SetFeedParameters(const FeedParameters* feed) { parameters = feed; }

MouldParameters Scene::Dimensions() const { return parameters ? parameters->Current() : MouldParameters{}; }

void Scene::Upload(const TriangleMesh& mesh, GpuMesh& gpu) {
    if (!mesh.indices.empty()) uploader->Upload(mesh, gpu);
}

void Scene::Release(GpuMesh& gpu) {
    if (gpu.vertexArray || gpu.vertexBuffer || gpu.indexBuffer || gpu.valid) uploader->Release(gpu);
    gpu = GpuMesh{};
}

void Scene::Notify(const char* step) {
    if (notifyEdited) notifyEdited();
    RecordStep(step);
}

void Scene::AnnounceRemoval() {
    if (itemsRemoved) itemsRemoved();
}

void Scene::SelectAll() {
    selection.clear();
    for (size_t i = 0; i < parts.size(); ++i)
        selection.push_back(static_cast<int32_t>(i));
    uploader->RequestRepaint();
}

void Scene::CopySelection() {
    clipboard.clear();
    std::vector<int32_t> sorted = selection;
    std::sort(sorted.begin(), sorted.end());
    for (int32_t index : sorted) {
        if (!ValidPart(index, parts.size())) continue;
        const SceneObject& part = parts[index];
        clipboard.push_back(ClipboardEntry{part.positions, part.indices, part.sourcePath, part.shape, part.hasSolid,
                                           part.isPart, part.yaw, part.pitch, part.roll, part.scale, part.mirrorX,
                                           part.mirrorZ, part.findings});
    }
}

void Scene::PasteClipboard() {
    if (clipboard.empty()) return;
    uploader->Prepare();
    std::vector<int32_t> added;
    for (const ClipboardEntry& entry : clipboard) {
        if (entry.positions.empty() || entry.indices.empty()) continue;
        SceneObject& part = parts.emplace_back();
        part.positions = entry.positions;
        part.indices = entry.indices;
        part.sourcePath = entry.sourcePath;
        part.shape = entry.shape;
        part.hasSolid = entry.hasSolid;
        part.isPart = entry.isPart;
        part.yaw = entry.yaw;
        part.pitch = entry.pitch;
        part.roll = entry.roll;
        part.scale = entry.scale;
        part.mirrorX = entry.mirrorX;
        part.mirrorZ = entry.mirrorZ;
        part.findings = entry.findings;
        TriangleMesh display;
        StoreRenderMesh(display, BuildRenderMesh(entry.positions, entry.indices, kCreaseAngleDegrees));
        uploader->Upload(display, part);
        added.push_back(static_cast<int32_t>(parts.size() - 1));
    }
    if (!added.empty()) selection = added;
    uploader->RequestRepaint();
    if (!added.empty()) RecordStep("Paste");
}

void Scene::DeleteSelection() {
    std::vector<int32_t> sorted = selection;
    std::sort(sorted.rbegin(), sorted.rend());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    const size_t partsBefore = parts.size();
    for (int32_t index : sorted) {
        if (!ValidPart(index, parts.size())) continue;
        for (auto it = vents.begin(); it != vents.end();) {
            if (it->parentIndex != index) {
                ++it;
                continue;
            }
            Release(it->ventMesh);
            it = vents.erase(it);
        }
        for (auto it = gates.begin(); it != gates.end();) {
            if (it->parentIndex != index) {
                ++it;
                continue;
            }
            Release(it->gateMesh);
            Release(it->subRunnerMesh);
            it = gates.erase(it);
        }
        for (VentPlacement& vent : vents) {
            if (vent.parentIndex > index) --vent.parentIndex;
        }
        for (GatePlacement& gate : gates) {
            if (gate.parentIndex > index) --gate.parentIndex;
        }
        uploader->Release(parts[index]);
        parts.erase(parts.begin() + index);
    }
    selection.clear();
    RebuildVentOverlays();
    UpdateGateFeeds();
    RebuildGateMeshes();
    AnnounceRemoval();
    uploader->RequestRepaint();
    if (parts.size() != partsBefore) RecordStep("Delete");
}

void Scene::ReleaseFeatureMeshes() {
    Release(sprue.bodyMesh);
    Release(sprue.coldSlugMesh);
    for (RunnerPoint& runner : runnerPoints) {
        Release(runner.bodyMesh);
        Release(runner.coldPlugMesh);
    }
    for (GatePlacement& gate : gates) {
        Release(gate.gateMesh);
        Release(gate.subRunnerMesh);
    }
    for (VentPlacement& vent : vents)
        Release(vent.ventMesh);
    for (EjectorPlacement& ejector : ejectors)
        Release(ejector.pinMesh);
}

void Scene::ClearScene() {
    ReleaseFeatureMeshes();
    for (SceneObject& half : fixtureHalves)
        uploader->Release(half);
    for (SceneObject& part : parts)
        uploader->Release(part);
    fixtureHalves.clear();
    parts.clear();
    selection.clear();
    mouldOutline.clear();
    injectionPoints.clear();
    runnerPoints.clear();
    gates.clear();
    vents.clear();
    ejectors.clear();
    sprue.hasSprue = false;
    sprue.hasPartingPoint = false;
    sprue.isDirectInjection = false;
    hasActiveInjectionPoint = false;
    RebuildFeaturePreviews();
    AnnounceRemoval();
    uploader->RequestRepaint();
}

} // namespace tavrel
