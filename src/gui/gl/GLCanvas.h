#pragma once

// The 3D viewport. Two roles share the class:
//
// Editing canvas (Prepare page):
//     auto* canvas = new GLCanvas(parent, prompts);          // prompts outlive the canvas
//     canvas->SetFeedParameters(&mainFrameDimensions);       // null: documented fallbacks
//     canvas->SetNotifyEdited([this] { OnSceneEdited(); });
//     canvas->SetResetToolButtons([this] { SetToolMode(InteractionMode::Select); });
//     canvas->SetSprueDraftForInjectionPoint([this](const InjectionPoint& p) { ... });
//     canvas->SetMode(InteractionMode::PlaceVent);           // from the tool buttons
//     canvas->GetScene().ImportModel(path);                  // every scene operation uploads
//                                                            // its display meshes itself
// The canvas owns the `Scene` and is its mesh uploader; scene operations request their own
// repaints. Mouse, wheel and keys go to `Interaction()`; the canvas picks parts by its id
// buffer, keeps the cursor in step with the mode and applies edit drags in the next paint.
//
// View-only canvas (Preview page): `new GLCanvas(parent)`. It reacts to camera gestures
// only and draws the preview bodies with their overlays; its scene stays empty.
//
// GL objects are created lazily (the window must be shown first) and released in the
// destructor with the context current.

#include "analysis/DraftAnalysis.h"
#include "analysis/MouldabilityOverlay.h"
#include "analysis/ThicknessOverlay.h"
#include "document/FeedParameters.h"
#include "document/MeshUploader.h"
#include "document/UserPrompts.h"
#include "gl/GlPrograms.h"
#include "gl/GpuMeshes.h"
#include "gl/GridRenderer.h"
#include "gl/IdBufferContents.h"
#include "gl/PickBuffer.h"
#include "scene/Camera.h"
#include "scene/InteractionMode.h"
#include "scene/Scene.h"
#include "scene/ScreenRect.h"
#include "scene/SurfaceSize.h"
#include "scene/ViewDrag.h"
#include "scene/ViewportInteraction.h"

#include <epoxy/gl.h>

#include <wx/glcanvas.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tavrel {

// A generated body shown on the Preview page: a display mesh with a placement, a name,
// visibility and colour.
struct PreviewBody : SceneObject {
    std::string name;
    bool visible = true;
    glm::vec3 colour{0.8f, 0.8f, 0.85f};
};

struct DraftOverlayBatch {
    GLuint indexBuffer = 0;
    GLsizei indexCount = 0;
    glm::vec3 colour{0.0f};
    bool flat = false; // drawn unlit in its exact colour
};

// Draws one preview body in the draft-analysis colours instead of its own.
struct DraftOverlayState {
    bool enabled = false;
    int32_t bodyIndex = -1;
    GLuint vertexArray = 0; // reads the body's vertex buffer
    std::vector<DraftOverlayBatch> batches;
};

// A part drawn in colours by triangle ("Check Mouldability", "Wall Thickness"): a second
// vertex array over the part's vertices whose index buffer holds its triangles grouped by band.
struct BandedPart {
    GLuint vertexArray = 0;
    GLuint indexBuffer = 0;
    GLuint partVertexBuffer = 0; // the buffer the vertex array reads
    uint64_t revision = 0;       // of the bands uploaded
    std::vector<size_t> counts;  // indices per band
};
using BandedParts = std::unordered_map<size_t, BandedPart>; // by part index

// Where the halves collide with the shot in the separation test.
struct InterferenceOverlay {
    bool shown = false;
    SceneObject mesh;
    glm::vec3 colour{0.9f, 0.15f, 0.15f};
};

class GLCanvas : public wxGLCanvas, public MeshUploader {
public:
    // The editing canvas.
    GLCanvas(wxWindow* parent, UserPrompts& prompts);
    // The view-only canvas of the Preview page.
    explicit GLCanvas(wxWindow* parent);
    ~GLCanvas() override;

    Scene& GetScene() { return scene; }
    ViewportInteraction& Interaction() { return interaction; }
    Camera& GetCamera() { return camera; }
    bool IsPreviewMode() const { return previewMode; }

    // --- Wiring by the owner
    void SetFeedParameters(const FeedParameters* parameters);
    // Called after every edit made in the viewport.
    void SetNotifyEdited(std::function<void()> callback);
    // The owner's tool-button reset: all toggles off, then SetMode(Select).
    void SetResetToolButtons(std::function<void()> callback);
    // Sets the sprue draft field by the injection point's type.
    void SetSprueDraftForInjectionPoint(std::function<void(const InjectionPoint&)> callback);

    // Switches the interaction mode, installs its cursor and repaints.
    void SetMode(InteractionMode mode);
    InteractionMode Mode() const { return interaction.Mode(); }

    // --- GL
    // Makes the context current; false while the window has never been shown.
    bool MakeCurrent();
    // Loads the programs and shared objects once; retried by every paint until it succeeds.
    void InitGLOnce();
    // Draws the whole frame into the back buffer without swapping (the paint handler swaps).
    void RenderFrame();

    // --- Picking
    // The part index at a client position in logical units (origin top-left), or -1.
    int32_t PickPart(int x, int y);
    // The id buffer at the backing-store size.
    void EnsurePickFBO(const SurfaceSize& surface);
    void RenderIdBuffer(const SurfaceSize& surface);
    const PickBuffer& Picking() const { return pick; }

    // --- Check Mouldability
    // While shown, the selected parts (all when none is) are drawn in the colours of their
    // faces' classes, with their parting lines; faces under `verticalBelowDeg` count as vertical.
    void ShowMouldability(bool shown, double verticalBelowDeg);
    bool MouldabilityShown() const { return mouldabilityShown; }
    // What the last frame showed.
    const std::vector<PartMouldabilityView>& MouldabilityViews() const { return mouldabilityViews; }

    // --- Wall Thickness
    // While shown, the selected parts (all when none is) are drawn in the colours of their
    // wall thickness; walls below `thinBelow` mm count as thin (0: none does).
    void ShowWallThickness(bool shown, double thinBelow);
    bool WallThicknessShown() const { return thicknessShown; }
    // What the last frame showed; brought up to date first, so it can be read before a paint.
    const std::vector<PartThicknessView>& WallThicknessViews();
    // Told the list of the parts on show (ThicknessListText) whenever it changes.
    void SetWallThicknessListener(std::function<void(const std::string&)> listener) {
        thicknessListener = std::move(listener);
    }

    // --- Preview page
    // Uploads a display copy of the mesh as a visible body with identity placement; returns its index.
    int32_t AddPreviewBody(const TriangleMesh& mesh, const std::string& name, const glm::vec3& colour);
    // Removes every body and deletes its GPU buffers; disables the draft overlay.
    void ClearPreviewBodies();
    void SetPreviewBodyVisible(size_t index, bool visible);
    const std::vector<PreviewBody>& PreviewBodies() const { return previewBodies; }
    // Draws the body with the three groups (failing, warning, other triangles) and enables the overlay.
    void SetDraftOverlay(int32_t bodyIndex, const DraftOverlay& groups);
    void DisableDraftOverlay();
    const DraftOverlayState& DraftOverlayInfo() const { return draftOverlay; }
    // Replaces the interference mesh; an empty mesh leaves none and hides the overlay.
    void SetInterferenceMesh(const TriangleMesh& mesh);
    // Shown only while a mesh exists.
    void ShowInterferenceOverlay(bool shown);
    const InterferenceOverlay& Interference() const { return interferenceOverlay; }
    // Draws the body in the millability overlay's groups (BuildMillabilityOverlay) in place of
    // its own colour; the draft overlay goes first on a body that has both.
    void SetMillabilityOverlay(size_t bodyIndex, const std::vector<DraftOverlayGroup>& groups);
    void ClearMillabilityOverlays();
    const std::vector<DraftOverlayState>& MillabilityOverlays() const { return millabilityOverlays; }

    // --- MeshUploader
    void Prepare() override;
    void Upload(const TriangleMesh& mesh, SceneObject& object) override;
    void Upload(const TriangleMesh& mesh, GpuMesh& gpu) override;
    void Release(SceneObject& object) override;
    void Release(GpuMesh& gpu) override;
    void RequestRepaint() override;

private:
    GLCanvas(wxWindow* parent, UserPrompts* prompts, bool previewMode);
    void BindEvents();

    // Events
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnIdle(wxIdleEvent& event);
    // Mouse motion is applied at most once per frame: after a motion that asked for a
    // repaint, later ones only replace the stored position until the next paint, idle time
    // or other input applies the last one (drags are relative, so no travel is lost).
    bool ApplyMotion(int x, int y, DragModifiers modifiers);
    void FlushPendingMotion();
    void UpdateCursor();
    SurfaceSize Surface() const;

    // Drawing
    struct Frame {
        SurfaceSize surface;
        glm::mat4 view, proj;
        glm::vec3 eye;
    };
    void DrawEditingPath(const Frame& frame);
    void DrawPreviewPath(const Frame& frame);
    void DrawParts(const Frame& frame);
    void DrawAlignHighlight(const Frame& frame);
    void DrawFixtureHalves(const Frame& frame);
    void DrawSelectionOutline(const Frame& frame);
    void DrawMarkerGroups(const Frame& frame);
    void DrawSprueAndInjectionMarkers(const Frame& frame);
    void DrawLineOverlays(const Frame& frame);
    void DrawFeatureSolids(const Frame& frame);
    void DrawMouldOutline(const Frame& frame);
    void DrawMarker(const glm::vec3& position, float radius);
    // Binds the id buffer and clears `region` of it to the background id, scissored to the
    // region unless it is the whole buffer (returns whether it is).
    bool ClearIdRegion(const PixelRect& region);
    // Draws the ids of every part that can cover a pixel of `region` (scissored to it).
    void DrawIds(const IdBufferKey& key, const PixelRect& region);
    // Whether this frame's parts write their ids into the window's stencil, for the outline.
    bool PartsMarkStencil() const;
    // Fills `region` of the id buffer with each target's id where the window's stencil holds
    // it and 0 elsewhere; false when the stencil cannot be copied.
    bool IdsFromStencil(const std::vector<GLuint>& targetIds, const PixelRect& region);
    IdBufferKey IdKey(const glm::mat4& viewProj, const SurfaceSize& surface) const;
    // Per uploaded mesh: its model-space bounds and whether it is a closed outward surface.
    struct MeshFacts {
        Bounds3 bounds;
        bool closedOutward = false;
    };
    const MeshFacts& FactsOf(const SceneObject& object);
    // Turns back-face culling on for an object whose back faces cannot show from `eye`, off
    // for any other.
    void CullHiddenFaces(const SceneObject& object, const glm::mat4& model, const glm::vec3& eye);
    // After an upload or release of a part or half (its facts are dropped), or of every
    // mesh (null).
    void MeshesChanged(const SceneObject* object);
    void SyncLineOverlays();
    void SyncAlignHighlights();
    void RecoverDisplayMeshes();
    void DeleteDraftOverlay();
    void DeleteMillabilityOverlays();
    // Fills `overlay` with a vertex array over the body's vertices and one batch a group.
    static void UploadBodyOverlay(const PreviewBody& body, std::span<const DraftOverlayGroup> groups, int32_t bodyIndex,
                                  DraftOverlayState& overlay);
    static void DeleteOverlay(DraftOverlayState& overlay);
    // The overlay a preview body is drawn with, or null.
    const DraftOverlayState* BodyOverlay(size_t bodyIndex) const;
    // Brings the classes and their index buffers up to date with the parts' placements.
    void SyncMouldability();
    // Keeps one banded copy of each part on show, uploading the bands whose revision changed.
    struct BandSource {
        size_t part = 0;
        uint64_t revision = 0;
        const std::vector<uint8_t>* bands = nullptr;
    };
    void SyncBandedParts(BandedParts& banded, const std::vector<BandSource>& sources, size_t bandCount);
    void UploadBandedPart(const SceneObject& part, const BandSource& source, size_t bandCount, BandedPart& banded);
    // Draws the part in its bands' colours; false when it has none to show.
    bool DrawBandedPart(const BandedParts& banded, size_t index, const std::vector<std::array<float, 3>>& colours);
    static void DeleteBandedParts(BandedParts& banded);
    bool DrawMouldabilityPart(size_t index);
    void SyncWallThickness();
    bool DrawThicknessPart(size_t index);
    void DrawPartingLines(const Frame& frame);
    void DeleteMouldability();
    void ReleaseGpuResources();

    bool previewMode;
    std::unique_ptr<SilentPrompts> ownPrompts; // the view-only canvas has no owner prompts
    std::unique_ptr<wxGLContext> context;
    Camera camera;
    Scene scene;
    ViewportInteraction interaction;
    ViewDrag viewDrag; // view-only canvas
    InteractionMode cursorMode = InteractionMode::Select;
    struct PendingMotion {
        int x = 0, y = 0;
        DragModifiers modifiers;
    };
    std::optional<PendingMotion> pendingMotion;
    bool motionAwaitsPaint = false;

    bool glReady = false;
    int windowStencilBits = 0;
    bool uploadsMissed = false; // scene meshes arrived before the window could hold a context
    ShaderPrograms programs;
    GLuint fullscreenVertexArray = 0;
    GpuMesh markerSphere;
    LineOverlay sprueAxisLines, sprueMouthLines, runnerLines, gateFeedLines, ventCentreLines, ventFootprintLines;
    uint64_t uploadedOverlayVersion = 0;
    bool overlaysUploaded = false;
    LineOverlay alignHoverHighlight, alignFirstFaceHighlight;
    uint64_t uploadedAlignVersion = 0;
    bool alignUploaded = false;
    LineOverlay mouldOutlineLines;
    std::vector<std::pair<float, float>> uploadedMouldOutline;
    GridRenderer grid;
    PickBuffer pick;
    IdBufferContents idContents;
    uint64_t meshGeneration = 0;
    std::unordered_map<GLuint, MeshFacts> meshFacts; // by vertex array

    bool mouldabilityShown = false;
    double mouldabilityVerticalBelowDeg = 1.0;
    MouldabilityOverlay mouldability;
    std::vector<PartMouldabilityView> mouldabilityViews;
    BandedParts mouldabilityBatches;
    LineOverlay partingLines;

    bool thicknessShown = false;
    double thicknessThinBelow = 0.0;
    ThicknessOverlay thickness;
    std::vector<PartThicknessView> thicknessViews;
    BandedParts thicknessBatches;
    std::string thicknessList;
    std::function<void(const std::string&)> thicknessListener;

    std::vector<PreviewBody> previewBodies;
    DraftOverlayState draftOverlay;
    std::vector<DraftOverlayState> millabilityOverlays;
    InterferenceOverlay interferenceOverlay;
};

} // namespace tavrel
