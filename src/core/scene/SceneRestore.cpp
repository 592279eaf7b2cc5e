/*
 * Replaces the scene's contents with a stored set of records while reusing display meshes already
 * uploaded. Each incoming object is matched to a present one by shared geometry buffers; unmatched
 * ones are built and uploaded, and leftover meshes are released. Features are moved in afterwards,
 * and their meshes and previews are made from the restored data.
 */
#include "scene/Scene.h"

#include "geometry/RenderMesh.h"
#include "scene/DisplayMeshes.h"

namespace tavrel {

// Does nothing while no stepDone callback is set.
void Scene::RecordStep(const std::string& step) {
    if (stepDone) stepDone(step);
}

// Geometry never changes after import, so an object whose buffers are shared with one in
// the scene can take over its display mesh instead of uploading it again.
void Scene::AdoptDisplayMeshes(std::vector<SceneObject>& incoming, std::vector<SceneObject>& present) {
    // Each present object hands over its mesh at most once. If two present copies share one
    // geometry and three incoming objects use it, the third gets an upload of its own.
    std::vector<bool> taken(present.size(), false);
    for (SceneObject& object : incoming) {
        bool adopted = false;
        for (size_t i = 0; i < present.size() && !adopted; ++i) {
            const SceneObject& old = present[i];
            if (taken[i] || !old.positions.SharesWith(object.positions) || !old.indices.SharesWith(object.indices))
                continue;
            object.vertexArray = old.vertexArray;
            object.vertexBuffer = old.vertexBuffer;
            object.indexBuffer = old.indexBuffer;
            object.indexCount = old.indexCount;
            object.cutShape = old.cutShape;
            object.hasCutShape = old.hasCutShape;
            if (object.triangleNeighbours.empty()) {
                object.triangleNeighbours = old.triangleNeighbours;
                object.hasNeighbours = old.hasNeighbours;
            }
            taken[i] = adopted = true;
        }
        if (!adopted && !object.positions.empty() && !object.indices.empty()) {
            TriangleMesh display;
            StoreRenderMesh(display, BuildRenderMesh(object.positions, object.indices, kCreaseAngleDegrees));
            uploader->Upload(display, object);
        }
    }
    // Must run before the move below, while present still holds the handles to release.
    for (size_t i = 0; i < present.size(); ++i) {
        if (!taken[i]) uploader->Release(present[i]);
    }
    present = std::move(incoming);
}

void Scene::RestoreRecords(SceneRecords records) {
    uploader->Prepare();
    ReleaseFeatureMeshes();
    AdoptDisplayMeshes(records.fixtureHalves, fixtureHalves);
    AdoptDisplayMeshes(records.parts, parts);
    selection.clear();
    for (int32_t index : records.selection) {
        // Checked against the restored parts, so this has to follow their adoption. With 4 parts,
        // a stored selection of 1, 4, -1 becomes just 1.
        if (index >= 0 && static_cast<size_t>(index) < parts.size()) selection.push_back(index);
    }
    mouldOutline = std::move(records.mouldOutline);
    injectionPoints = std::move(records.injectionPoints);
    activeInjectionPoint = std::move(records.activeInjectionPoint);
    hasActiveInjectionPoint = records.hasActiveInjectionPoint;
    sprue = records.sprue;
    runnerPoints = std::move(records.runnerPoints);
    gates = std::move(records.gates);
    vents = std::move(records.vents);
    ejectors = std::move(records.ejectors);
    for (VentPlacement& vent : vents) {
        const ChannelSegment channel{vent.channelStart, vent.channelExit, vent.hasExit};
        Upload(BuildChannelBox(channel, vent.width, vent.length, vent.overrunStart, vent.overrunEnd), vent.ventMesh);
    }
    RebuildFeaturePreviews();
    AnnounceRemoval();
    uploader->RequestRepaint();
}

} // namespace tavrel
