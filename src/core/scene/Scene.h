#pragma once

#include "document/FeedParameters.h"
#include "document/FixtureDefinition.h"
#include "document/MeshUploader.h"
#include "document/MouldResults.h"
#include "document/SceneRecords.h"
#include "document/SceneTypes.h"
#include "document/UserPrompts.h"
#include "geometry/TriangleMesh.h"
#include "scene/Camera.h"
#include "scene/DisplayMeshes.h"

#include <TopoDS_Shape.hxx>
#include <glm/mat4x4.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavrel {

struct ImportResult;
struct ProjectData;

// The line overlays as vertex pairs; `version` changes whenever any of them is rebuilt.
struct LineOverlays {
    std::vector<glm::vec3> sprueAxisLines;
    std::vector<glm::vec3> sprueMouthLines;
    std::vector<glm::vec3> runnerLines;
    std::vector<glm::vec3> gateFeedLines;
    std::vector<glm::vec3> ventCentreLines;
    std::vector<glm::vec3> ventFootprintLines;
    uint64_t version = 0;
};

// Where a part meets the parting plane near a ground point; `normal` is horizontal.
struct PartingHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 0.0f, 1.0f};
    int32_t part = -1;
};

// The nearest part surface along a ray.
struct SurfaceHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f}; // faces the ray's origin
    int32_t part = -1;
    int32_t triangle = -1;
};

// A copied part: everything but its position.
struct ClipboardEntry {
    SharedVector<float> positions;
    SharedVector<uint32_t> indices;
    std::string sourcePath;
    TopoDS_Shape shape;
    bool hasSolid = false;
    uint32_t isPart = 1;
    float yaw = 0.0f, pitch = 0.0f, roll = 0.0f, scale = 1.0f;
    bool mirrorX = false, mirrorZ = false;
    SolidFindings findings;
};

// The parent data that lets a gate or vent follow its part.
struct ParentLink {
    int32_t parentIndex = -1;
    glm::vec3 localPos{0.0f};
    glm::vec3 localNormal{0.0f, 0.0f, 1.0f};
};

// The scene document: everything a mould design consists of, plus the results of the
// last generation. The viewport owns one and changes it only through these operations.
class Scene {
public:
    // Without seams the scene shows nothing and keeps no display meshes.
    Scene();
    Scene(UserPrompts& prompts, MeshUploader& uploader);

    // Null means no dimension fields: features use the fallback dimensions and a sprue
    // keeps its own radius, draft and cold slug.
    void SetFeedParameters(const FeedParameters* parameters);
    // Called after every edit made by the user in the viewport.
    std::function<void()> notifyEdited;
    // Called whenever parts or features leave the scene: an index or a face remembered
    // elsewhere may now name another item, or none.
    std::function<void()> itemsRemoved;
    // Called after every finished change a save would store, with the step's name ("Place Gate").
    std::function<void(const std::string& step)> stepDone;
    // Reports a step finished outside the scene's own edits (a drag, a change of fixture).
    void RecordStep(const std::string& step);

    // --- Import
    // Imports a part model and appends it to `parts`; failures are shown, the scene stays as it was.
    void ImportModel(const std::string& path);
    // Reads a missing part's model from another file, keeping its placement; one step.
    // False when the file cannot be imported (shown) or the part is not missing.
    bool RelinkPart(size_t index, const std::string& path);
    // Imports a blank mould half with its placement and rebuilds the mould outline.
    void ImportFixtureHalf(const std::string& path, const HalfTransform& placement);
    // Rebuilds `mouldOutline` from the fixture halves' section with the parting plane.
    void ComputeMouldOutline();

    // --- Picking on world-space rays
    std::optional<PartingHit> PickPartingEdge(const glm::vec3& groundPoint) const;
    std::optional<SurfaceHit> RaycastParts(const Ray& ray) const;
    std::optional<glm::vec3> RaycastFromPoint(const glm::vec3& origin, const glm::vec3& direction,
                                              float maxDistance) const;
    // Snaps to the sprue's parting point, runners and gate feeds within 12 pixels,
    // otherwise the part surface under the cursor.
    std::optional<glm::vec3> PickEjectorPoint(Camera& camera, int width, int height, float x, float y) const;
    bool PointInOutline(float x, float z) const;
    ChannelSegment VentChannel(const glm::vec3& pos) const;
    // The injection point mapped by the placement of Mould Half A.
    glm::vec3 InjectionPointWorld(const InjectionPoint& point) const;

    // --- Building features (no edit notification)
    ParentLink LinkToPart(const glm::vec3& pos, const glm::vec3& normal, int32_t part) const;
    VentPlacement BuildVent(const glm::vec3& pos, const glm::vec3& normal, float width, float length,
                            float overrunStart, float overrunEnd, const ParentLink& parent);
    void AddVent(const glm::vec3& pos, const glm::vec3& normal, float width, float length, float overrunStart,
                 float overrunEnd, const ParentLink& parent);
    void SetActiveInjectionPoint(const InjectionPoint& point);
    void RestoreSprue(const ProjectData& saved);
    void UpdateGateFeeds();
    void RebuildRunnerMeshes();
    void RebuildGateMeshes();
    void RebuildEjectorMeshes();
    void RebuildSprueOverlays();
    void RebuildRunnerLines();
    void RebuildVentOverlays();
    void RebuildFeaturePreviews();
    void FollowParents(const std::vector<int32_t>& changed);

    // --- User edits (each notifies)
    void PlaceSprue();
    void ClearSprue();
    void PlaceVent(const PartingHit& hit);
    void PlaceRunner(const glm::vec3& groundPoint);
    void PlaceGate(const PartingHit& hit);
    void PlaceEjector(const glm::vec3& point);
    void RemoveVent(size_t index);
    void RemoveRunner(size_t index);
    void RemoveGate(size_t index);
    void RemoveEjector(size_t index);
    void ClearVents();
    void ClearRunners();
    void ClearGates();
    void ClearEjectors();

    // --- Edit drags (no notification)
    void MoveVent(size_t index, const PartingHit& hit);
    void MoveRunner(size_t index, const glm::vec3& groundPoint);
    void MoveGate(size_t index, const PartingHit& hit);
    void MoveEjector(size_t index, const glm::vec3& point);

    // --- Part transforms (each follows parents, repaints and notifies)
    void TranslateSelection(float dx, float dy, float dz);
    // Degrees added to pitch (about X), yaw (about Y) and roll (about Z).
    void RotateSelection(float ax, float ay, float az);
    void ScaleSelection(float factor);
    void CenterSelection();
    // Moves the selected parts in the ground plane by a mouse drag; no notification.
    void DragSelection(float dx, float dy, const Camera& camera);

    // --- Alignment (model-space direction and pivot; notifies)
    // The part and triangle nearest along the ray, or nothing.
    std::optional<std::pair<int32_t, int32_t>> PickPartFace(const Ray& ray) const;
    void BuildTriangleNeighbours(int32_t part);
    glm::vec3 TriangleNormal(int32_t part, int32_t triangle) const;
    // Triangles within about a degree of the start triangle's normal, reached across shared edges.
    std::vector<int32_t> CollectFlatRegion(int32_t part, int32_t triangle, glm::vec3& normal);
    // World-space corners of the triangles, nine floats per triangle.
    std::vector<float> FaceHighlight(int32_t part, const std::vector<int32_t>& triangles) const;
    glm::vec3 RegionCentroid(int32_t part, const std::vector<int32_t>& triangles) const;
    void AlignPartToVertical(int32_t part, const glm::vec3& direction, const glm::vec3& pivot);
    void AlignFaceToParting(int32_t part, const std::vector<int32_t>& triangles, const glm::vec3& normal);
    void AlignMidplaneToParting(int32_t part, const glm::vec3& firstNormal, const glm::vec3& firstCentroid,
                                const std::vector<int32_t>& secondTriangles, const glm::vec3& secondNormal);

    // --- Patterns of the single selected part (notify)
    void CircularPattern(int32_t count, bool useRadius, float radius, bool rotateCopies);
    void GridPattern(int32_t countX, int32_t countZ, bool mirrorX, bool mirrorZ, bool useSize, float length,
                     float width);

    // --- Selection and clipboard (no notification)
    void SelectAll();
    void CopySelection();
    void PasteClipboard();
    void DeleteSelection();
    // Empties every scene list and the sprue, deleting their display meshes.
    void ClearScene();

    // What the mould generation asks of the scene: its seams and the feature dimensions.
    UserPrompts& Prompts() const { return *prompts; }
    MeshUploader& Uploader() const { return *uploader; }
    MouldParameters Dimensions() const;

    // --- Edit history
    // Puts earlier records back. Parts and halves with the same geometry as one in the scene
    // keep its display mesh (and a half its cut); features are rebuilt.
    void RestoreRecords(SceneRecords records);

    std::vector<SceneObject> fixtureHalves; // Mould Half A, then Mould Half B
    std::vector<SceneObject> parts;
    std::vector<int32_t> selection;                    // indices into parts, in selection order
    std::vector<std::pair<float, float>> mouldOutline; // closed (x, z) polygon on the parting plane
    std::vector<InjectionPoint> injectionPoints;
    InjectionPoint activeInjectionPoint;
    bool hasActiveInjectionPoint = false;
    SprueRecord sprue;
    std::vector<RunnerPoint> runnerPoints;
    std::vector<GatePlacement> gates;
    std::vector<VentPlacement> vents;
    std::vector<EjectorPlacement> ejectors;
    LineOverlays overlays;
    std::vector<ClipboardEntry> clipboard;

    MouldResults results; // of the last "Generate Mould"

private:
    enum class ImportTarget { Part, FixtureHalf };
    bool ImportObject(const std::string& path, ImportTarget target, const HalfTransform* placement);
    void AddObject(ImportResult& result, const std::string& path, std::vector<SceneObject>& list,
                   const HalfTransform* placement, ProgressDisplay& progress);
    void BuildSprueMeshes();
    // Removes the sprue and everything that hangs on its parting point from the display.
    void DropSprue();
    // Runner lines and meshes, then the gate feeds and gate meshes that hang on them.
    void RebuildRunnersAndGates();
    void Upload(const TriangleMesh& mesh, GpuMesh& gpu);
    void Release(GpuMesh& gpu);
    void ReleaseFeatureMeshes();
    void Notify(const char* step);
    void AdoptDisplayMeshes(std::vector<SceneObject>& incoming, std::vector<SceneObject>& present);
    void AnnounceRemoval();

    UserPrompts* prompts;
    MeshUploader* uploader;
    const FeedParameters* parameters = nullptr;
};

// Distance of a point from a ray: from the origin when the point lies behind it.
float RayDistance(const Ray& ray, const glm::vec3& point);

} // namespace tavrel
