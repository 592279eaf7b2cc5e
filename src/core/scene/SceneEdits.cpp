/*
 * Carries out the user's placing, removing, clearing and dragging of vents, runners, gates and
 * ejectors. Each edit changes its list and then rebuilds what is derived from it, with gate feeds
 * updated before gate meshes. Placing, removing and clearing go on to request a repaint and report
 * a named step, while the drag methods stop after the rebuild. An entry holds the handles of its
 * own meshes, so these are released before the entry is erased.
 */
#include "scene/Scene.h"

namespace tavrel {

void Scene::PlaceVent(const PartingHit& hit) {
    const MouldParameters p = Dimensions();
    AddVent(hit.point, hit.normal, p.ventWidth, p.ventLength, p.ventOverrunStart, p.ventOverrunEnd,
            LinkToPart(hit.point, hit.normal, hit.part));
    RebuildVentOverlays();
    uploader->RequestRepaint();
    Notify("Place Vent");
}

void Scene::PlaceRunner(const glm::vec3& groundPoint) {
    RunnerPoint runner;
    runner.pos = groundPoint;
    runnerPoints.push_back(runner);
    // A new runner can pass closer to a gate than its present feed point, so the gates are rebuilt
    // too.
    RebuildRunnersAndGates();
    uploader->RequestRepaint();
    Notify("Place Runner");
}

void Scene::PlaceGate(const PartingHit& hit) {
    GatePlacement gate;
    gate.pos = hit.point;
    gate.normal = hit.normal;
    const ParentLink link = LinkToPart(hit.point, hit.normal, hit.part);
    gate.parentIndex = link.parentIndex;
    gate.localPos = link.localPos;
    gate.localNormal = link.localNormal;
    gates.push_back(gate);
    // The gate mesh runs to the feed point, so feeds come first. Without a parting point the gate
    // stays in the list but gets no feed and no mesh.
    UpdateGateFeeds();
    RebuildGateMeshes();
    uploader->RequestRepaint();
    Notify("Place Gate");
}

// An ejector stores no link to a part, so FollowParents leaves it where it was placed.
void Scene::PlaceEjector(const glm::vec3& point) {
    EjectorPlacement ejector;
    ejector.pos = point;
    ejectors.push_back(ejector);
    RebuildEjectorMeshes();
    uploader->RequestRepaint();
    Notify("Place Ejector");
}

void Scene::RemoveVent(size_t index) {
    if (index >= vents.size()) return;
    Release(vents[index].ventMesh);
    vents.erase(vents.begin() + static_cast<std::ptrdiff_t>(index));
    RebuildVentOverlays();
    uploader->RequestRepaint();
    // Later vents have moved down one place: a remembered index 3 now names the former vent 4.
    // This is announced before the step is reported.
    AnnounceRemoval();
    Notify("Remove Vent");
}

void Scene::RemoveRunner(size_t index) {
    if (index >= runnerPoints.size()) return;
    Release(runnerPoints[index].bodyMesh);
    Release(runnerPoints[index].coldPlugMesh);
    runnerPoints.erase(runnerPoints.begin() + static_cast<std::ptrdiff_t>(index));
    RebuildRunnersAndGates();
    uploader->RequestRepaint();
    AnnounceRemoval();
    Notify("Remove Runner");
}

void Scene::RemoveGate(size_t index) {
    if (index >= gates.size()) return;
    Release(gates[index].gateMesh);
    Release(gates[index].subRunnerMesh);
    gates.erase(gates.begin() + static_cast<std::ptrdiff_t>(index));
    // The other gates' feeds do not depend on this one; the call is needed to drop its feed line.
    UpdateGateFeeds();
    RebuildGateMeshes();
    uploader->RequestRepaint();
    AnnounceRemoval();
    Notify("Remove Gate");
}

void Scene::RemoveEjector(size_t index) {
    if (index >= ejectors.size()) return;
    Release(ejectors[index].pinMesh);
    ejectors.erase(ejectors.begin() + static_cast<std::ptrdiff_t>(index));
    RebuildEjectorMeshes();
    uploader->RequestRepaint();
    AnnounceRemoval();
    Notify("Remove Ejector");
}

void Scene::ClearVents() {
    for (VentPlacement& vent : vents)
        Release(vent.ventMesh);
    vents.clear();
    RebuildVentOverlays();
    uploader->RequestRepaint();
    AnnounceRemoval();
    Notify("Clear Vents");
}

void Scene::ClearRunners() {
    for (RunnerPoint& runner : runnerPoints) {
        Release(runner.bodyMesh);
        Release(runner.coldPlugMesh);
    }
    runnerPoints.clear();
    // With no runners left there are no runner meshes to build. The gates now feed straight from
    // the parting point, if there is one.
    RebuildRunnerLines();
    UpdateGateFeeds();
    RebuildGateMeshes();
    uploader->RequestRepaint();
    AnnounceRemoval();
    Notify("Clear Runners");
}

void Scene::ClearGates() {
    for (GatePlacement& gate : gates) {
        Release(gate.gateMesh);
        Release(gate.subRunnerMesh);
    }
    gates.clear();
    UpdateGateFeeds();
    RebuildGateMeshes();
    uploader->RequestRepaint();
    AnnounceRemoval();
    Notify("Clear Gates");
}

void Scene::ClearEjectors() {
    for (EjectorPlacement& ejector : ejectors)
        Release(ejector.pinMesh);
    ejectors.clear();
    // Pins have no overlay lines and their meshes are already released, so nothing needs
    // rebuilding.
    uploader->RequestRepaint();
    AnnounceRemoval();
    Notify("Clear Ejectors");
}

void Scene::MoveVent(size_t index, const PartingHit& hit) {
    if (index >= vents.size()) return;
    const MouldParameters p = Dimensions();
    Release(vents[index].ventMesh);
    // Channel, footprint and mesh all depend on the position, so the vent is built anew, with the
    // current dimensions and not those it was placed with.
    vents[index] = BuildVent(hit.point, hit.normal, p.ventWidth, p.ventLength, p.ventOverrunStart, p.ventOverrunEnd,
                             LinkToPart(hit.point, hit.normal, hit.part));
    RebuildVentOverlays();
}

void Scene::MoveRunner(size_t index, const glm::vec3& groundPoint) {
    if (index >= runnerPoints.size()) return;
    Release(runnerPoints[index].bodyMesh);
    Release(runnerPoints[index].coldPlugMesh);
    runnerPoints[index].pos = groundPoint;
    RebuildRunnersAndGates();
}

void Scene::MoveGate(size_t index, const PartingHit& hit) {
    if (index >= gates.size()) return;
    GatePlacement& gate = gates[index];
    Release(gate.gateMesh);
    Release(gate.subRunnerMesh);
    gate.pos = hit.point;
    gate.normal = hit.normal;
    // Linked afresh on each move, since the drag may reach another part. With the old link, the
    // next transform of the former parent would pull the gate back.
    const ParentLink link = LinkToPart(hit.point, hit.normal, hit.part);
    gate.parentIndex = link.parentIndex;
    gate.localPos = link.localPos;
    gate.localNormal = link.localNormal;
    UpdateGateFeeds();
    RebuildGateMeshes();
}

void Scene::MoveEjector(size_t index, const glm::vec3& point) {
    if (index >= ejectors.size()) return;
    ejectors[index].pos = point;
    RebuildEjectorMeshes();
}

} // namespace tavrel
