#include "scene/ProjectSnapshot.h"

#include "document/FixtureFile.h"
#include "document/TextFile.h"
#include "document/ValueChecks.h"
#include "import/MeshImportQuality.h"
#include "scene/MissingParts.h"
#include "scene/PartPlacement.h"

namespace tavrel {

ProjectData BuildProjectData(const Scene& scene, const MouldParameters& parameters, const std::string& fixturePath) {
    ProjectData data;
    data.fixture = fixturePath;
    data.meshQuality = MeshImportQuality();
    for (const SceneObject& part : scene.parts) {
        data.objects.push_back(ProjectObjectEntry{part.sourcePath, part.posX, part.posY, part.posZ, part.yaw,
                                                  part.pitch, part.roll, part.scale, part.mirrorX, part.mirrorZ});
    }
    data.parameters = parameters;

    const SprueRecord& sprue = scene.sprue;
    data.hasSprue = sprue.hasSprue;
    data.worldPos = sprue.worldPos;
    data.pathStart = sprue.pathStart;
    data.pathEnd = sprue.pathEnd;
    data.partingPos = sprue.partingPos;
    data.hasPartingPoint = sprue.hasPartingPoint;
    data.isDirectInjection = sprue.isDirectInjection;
    data.radius = sprue.radius;
    data.draftAngleDeg = sprue.draftAngleDeg;
    data.coldSlugDepth = sprue.coldSlugDepth;
    if (scene.hasActiveInjectionPoint) {
        const InjectionPoint& ip = scene.activeInjectionPoint;
        data.ipLabel = ip.label;
        data.ipX = ip.x;
        data.ipY = ip.y;
        data.ipZ = ip.z;
        data.ipType = ip.type;
    }

    for (const RunnerPoint& runner : scene.runnerPoints)
        data.runnerPoints.push_back(runner.pos);
    for (const GatePlacement& g : scene.gates) {
        data.gates.push_back(PlacementEntry{g.pos, g.normal, g.parentIndex, g.localPos, g.localNormal});
    }
    for (const VentPlacement& v : scene.vents) {
        data.vents.push_back(PlacementEntry{v.pos, v.normal, v.parentIndex, v.localPos, v.localNormal});
    }
    for (const EjectorPlacement& e : scene.ejectors)
        data.ejectors.push_back(e.pos);
    return data;
}

namespace {

void LoadFixture(Scene& scene, const ProjectData& data, ProjectHost& host, UserPrompts& prompts) {
    FixtureDefinition fixture;
    std::string error;
    if (!ReadFixtureFile(data.fixture, fixture, error)) {
        prompts.ShowMessage("Could not load fixture:\n" + error, "Warning", MessageStyle::Warning);
        host.FixtureUnreadable(data.fixture);
        return;
    }
    ShowReadWarnings(fixture.warnings, prompts);
    host.UseFixture(fixture);
    if (!fixture.modelA.empty()) scene.ImportFixtureHalf(fixture.modelA, fixture.halfATransform);
    if (!fixture.modelB.empty()) scene.ImportFixtureHalf(fixture.modelB, fixture.halfBTransform);
    if (data.hasSprue) {
        scene.SetActiveInjectionPoint(InjectionPoint{data.ipLabel, data.ipX, data.ipY, data.ipZ, data.ipType});
    } else if (!fixture.injectionPoints.empty()) {
        scene.SetActiveInjectionPoint(fixture.injectionPoints.front());
    }
    scene.injectionPoints = fixture.injectionPoints;
    host.ApplyFixtureDefaults(fixture);
}

} // namespace

void ApplyProjectData(Scene& scene, const ProjectData& data, ProjectHost& host, UserPrompts& prompts) {
    ShowReadWarnings(data.warnings, prompts);
    scene.ClearScene();
    if (!data.fixture.empty()) LoadFixture(scene, data, host, prompts);
    host.SetParameterFields(data.parameters);
    // The meshes come in as they did when the project was saved, in the window and in batch.
    if (data.meshQuality) UseMeshImportQuality(*data.meshQuality);

    for (const ProjectObjectEntry& entry : data.objects) {
        // A part that cannot be read keeps its place, so features keep their parents.
        const size_t before = scene.parts.size();
        if (IsReadableFile(entry.path)) scene.ImportModel(entry.path);
        if (scene.parts.size() == before) {
            scene.parts.push_back(MissingPart(entry));
            continue;
        }
        CopyPlacement(entry, scene.parts.back());
    }

    if (data.hasSprue) scene.RestoreSprue(data);

    for (const glm::vec3& point : data.runnerPoints) {
        RunnerPoint runner;
        runner.pos = point;
        scene.runnerPoints.push_back(runner);
    }
    for (const PlacementEntry& saved : data.gates) {
        GatePlacement gate;
        gate.pos = saved.pos;
        gate.normal = saved.normal;
        gate.parentIndex = saved.parentIndex;
        gate.localPos = saved.localPos;
        gate.localNormal = saved.localNormal;
        scene.gates.push_back(gate);
    }
    const MouldParameters& p = data.parameters;
    for (const PlacementEntry& saved : data.vents) {
        scene.AddVent(saved.pos, saved.normal, p.ventWidth, p.ventLength, p.ventOverrunStart, p.ventOverrunEnd,
                      ParentLink{saved.parentIndex, saved.localPos, saved.localNormal});
    }
    for (const glm::vec3& point : data.ejectors) {
        EjectorPlacement ejector;
        ejector.pos = point;
        scene.ejectors.push_back(ejector);
    }
    scene.RebuildFeaturePreviews();
}

} // namespace tavrel
