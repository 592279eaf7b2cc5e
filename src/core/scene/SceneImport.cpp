/*
 * Brings a model file into the scene, either as a part or as a fixture half, and can swap a part
 * whose file is missing for a freshly imported one. The public methods all go through
 * ImportObject, which reads the file, has AddObject append the result to the chosen list, and
 * reports success as a bool. A failed import leaves that list at its former length, so callers can
 * simply stop. On success the new object is the last in its list, which RelinkPart relies on.
 */
#include "document/ModelMatrix.h"
#include "geometry/RenderMesh.h"
#include "import/ModelImport.h"
#include "scene/PartPlacement.h"
#include "scene/Scene.h"

namespace tavrel {
namespace {

constexpr double kLinearDeflection = 0.05;
constexpr double kAngularDeflection = 0.5;

const char* const kPartNotSolid =
    "The imported mesh could not be sewn into a closed solid. It will display correctly, but the mould cut may "
    "produce incorrect results against this object. Consider repairing the mesh (e.g. with MeshLab or Blender) so it "
    "is watertight.";
const char* const kHalfNotSolid =
    "The imported fixture mesh could not be sewn into a closed solid. The mould cut uses this as the blank \u2014 "
    "results against an open shell will be unreliable. Consider repairing the mesh so it is watertight before using "
    "it as a fixture.";

} // namespace

void Scene::ImportModel(const std::string& path) {
    const bool added = ImportObject(path, ImportTarget::Part, nullptr);
    uploader->RequestRepaint();
    // Recorded only when a part was really added, while the repaint above happens either way.
    if (added) RecordStep("Import Model");
}

// Only a part flagged fileMissing can be relinked. The import appends, so index still names the
// old part afterwards, and the new one is taken off the end again to fill that slot. Other parts
// therefore keep their indices.
bool Scene::RelinkPart(size_t index, const std::string& path) {
    if (index >= parts.size() || !parts[index].fileMissing) return false;
    if (!ImportObject(path, ImportTarget::Part, nullptr)) return false;
    SceneObject found = std::move(parts.back());
    parts.pop_back();
    // Must come before the assignment below, which overwrites the old part and its placement.
    CopyPlacement(parts[index], found);
    parts[index] = std::move(found);
    RebuildFeaturePreviews();
    uploader->RequestRepaint();
    RecordStep("Locate Part File");
    return true;
}

void Scene::ImportFixtureHalf(const std::string& path, const HalfTransform& placement) {
    if (ImportObject(path, ImportTarget::FixtureHalf, &placement)) ComputeMouldOutline();
    uploader->RequestRepaint();
}

bool Scene::ImportObject(const std::string& path, ImportTarget target, const HalfTransform* placement) {
    uploader->Prepare();
    const bool meshFormat = IsMeshFormat(path);
    const std::string first =
        meshFormat ? "Parsing mesh and building solid (may take a while)..." : "Reading STEP file...";
    const auto progress =
        prompts->OpenProgress(target == ImportTarget::Part ? "Importing File" : "Importing Fixture", first, 5);
    progress->Update(0, first);

    std::vector<SceneObject>& list = target == ImportTarget::Part ? parts : fixtureHalves;
    const size_t countBefore = list.size();
    ImportResult result;
    try {
        result = ImportModelFile(path, kLinearDeflection, kAngularDeflection);
        if (result.error.empty()) AddObject(result, path, list, placement, *progress);
    } catch (...) {
        // A failure after the object was added (a display mesh too large for memory)
        // takes the object out again.
        while (list.size() > countBefore) {
            uploader->Release(list.back());
            list.pop_back();
        }
        // Exceptions end up in the same field as errors the reader returns, so both leave through
        // the message below.
        result.error = ImportFailureText(std::current_exception());
    }
    if (!result.error.empty()) {
        prompts->ShowMessage(result.error, "Import failed", MessageStyle::Error);
        return false;
    }

    progress->Update(4, "Done.");
    SceneObject& object = list.back();
    // Only mesh formats get this warning; a STEP import skips it even when its shape is not solid.
    if (meshFormat && result.hasShape && (!result.isSolid || !result.findings.closed)) {
        const char* const text = target == ImportTarget::Part ? kPartNotSolid : kHalfNotSolid;
        object.findings.warnings.insert(object.findings.warnings.begin(), text);
        prompts->ShowMessage(text, "Non-manifold mesh", MessageStyle::Warning);
    }
    for (const ImportNotice& notice : result.notices)
        prompts->ShowMessage(notice.text, notice.caption, notice.style);
    return true;
}

void Scene::AddObject(ImportResult& result, const std::string& path, std::vector<SceneObject>& list,
                      const HalfTransform* placement, ProgressDisplay& progress) {
    progress.Update(1, "Computing vertex normals...");
    TriangleMesh& mesh = result.meshes.front();
    // Copied before StoreRenderMesh writes the crease-split mesh into the same variable. The
    // object keeps the welded triangles, while the split ones go to the upload.
    std::vector<float> weldedPositions = mesh.positions;
    std::vector<uint32_t> weldedIndices = mesh.indices;

    progress.Update(2, "Splitting by crease angle...");
    StoreRenderMesh(mesh, BuildRenderMesh(mesh.positions, mesh.indices, kCreaseAngleDegrees));

    progress.Update(3, "Uploading to GPU...");
    // From here on the object is in the list, so an exception in the upload relies on ImportObject
    // to take it out.
    SceneObject& object = list.emplace_back();
    object.sourcePath = path;
    object.positions = std::move(weldedPositions);
    object.indices = std::move(weldedIndices);
    if (result.hasShape) {
        object.shape = result.shape;
        object.hasSolid = true;
    }
    object.findings = result.findings;
    uploader->Upload(mesh, object);
    if (placement) {
        object.isPart = 0;
        ApplyHalfTransform(object, *placement);
    }
}

} // namespace tavrel
