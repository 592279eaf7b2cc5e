#include "gl/GLCanvas.h"

#include "geometry/RenderMesh.h"
#include "gl/CanvasDisplay.h"

#include <cmath>

namespace tavrel {
namespace {

constexpr const char* kOwner = "GLCanvas";

} // namespace

GLCanvas::GLCanvas(wxWindow* parent, UserPrompts& prompts) : GLCanvas(parent, &prompts, false) {}

GLCanvas::GLCanvas(wxWindow* parent) : GLCanvas(parent, nullptr, true) {}

GLCanvas::GLCanvas(wxWindow* parent, UserPrompts* prompts, bool previewMode)
    : wxGLCanvas(parent, CanvasDisplayAttributes(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxFULL_REPAINT_ON_RESIZE, "GLCanvas"),
      previewMode(previewMode), ownPrompts(prompts ? nullptr : std::make_unique<SilentPrompts>()),
      scene(prompts ? *prompts : *ownPrompts, *this), interaction(scene, camera) {
    // GLSL 330 needs a 3.3 core context; Mesa gives only compatibility otherwise.
    wxGLContextAttrs contextAttributes;
    contextAttributes.PlatformDefaults().CoreProfile().OGLVersion(3, 3).EndList();
    context = std::make_unique<wxGLContext>(this, nullptr, &contextAttributes);
    interaction.pickPart = [this](float x, float y) {
        return PickPart(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
    };
    BindEvents();
    SetFocus();
}

GLCanvas::~GLCanvas() {
    if (MakeCurrent()) ReleaseGpuResources();
    context.reset();
}

void GLCanvas::SetFeedParameters(const FeedParameters* parameters) { scene.SetFeedParameters(parameters); }

void GLCanvas::SetNotifyEdited(std::function<void()> callback) { scene.notifyEdited = std::move(callback); }

void GLCanvas::SetResetToolButtons(std::function<void()> callback) {
    interaction.resetToolButtons = std::move(callback);
}

void GLCanvas::SetSprueDraftForInjectionPoint(std::function<void(const InjectionPoint&)> callback) {
    interaction.setSprueDraftForInjectionPoint = std::move(callback);
}

void GLCanvas::SetMode(InteractionMode mode) {
    interaction.SetMode(mode);
    UpdateCursor();
    Refresh(false);
}

bool GLCanvas::MakeCurrent() {
    if (!context || !context->IsOK()) return false;
#ifdef __WXGTK__
    // Until the window has been realised there is nothing to draw into.
    if (!GetXWindow()) return false;
#endif
    return SetCurrent(*context);
}

void GLCanvas::InitGLOnce() {
    if (glReady || !MakeCurrent()) return;
    if (epoxy_gl_version() < 33) {
        LogGlError(kOwner, "InitGLOnce", "Failed to load OpenGL functions");
        return;
    }
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_MULTISAMPLE);
    programs.Create(kOwner);
    GLint stencilBits = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                          &stencilBits);
    windowStencilBits = stencilBits;
    glGenVertexArrays(1, &fullscreenVertexArray);
    markerSphere = CreateMarkerSphere();
    for (LineOverlay* overlay :
         {&ventCentreLines, &ventFootprintLines, &sprueAxisLines, &sprueMouthLines, &runnerLines, &gateFeedLines}) {
        CreateLineOverlay(*overlay);
    }
    glReady = true;
}

void GLCanvas::RecoverDisplayMeshes() {
    uploadsMissed = false;
    MeshesChanged(nullptr);
    auto rebuild = [](SceneObject& object) {
        if (object.vertexArray || object.positions.empty() || object.indices.empty()) return;
        TriangleMesh mesh;
        StoreRenderMesh(mesh, BuildRenderMesh(object.positions, object.indices, kCreaseAngleDegrees));
        UploadMesh(mesh, object);
    };
    for (SceneObject& half : scene.fixtureHalves)
        rebuild(half);
    for (SceneObject& part : scene.parts)
        rebuild(part);
    scene.RebuildFeaturePreviews();
}

void GLCanvas::Prepare() { InitGLOnce(); }

void GLCanvas::Upload(const TriangleMesh& mesh, SceneObject& object) {
    InitGLOnce();
    if (!glReady || !MakeCurrent()) {
        uploadsMissed = true;
        return;
    }
    UploadMesh(mesh, object);
    MeshesChanged(&object);
}

void GLCanvas::Upload(const TriangleMesh& mesh, GpuMesh& gpu) {
    InitGLOnce();
    if (!glReady || !MakeCurrent()) {
        uploadsMissed = true;
        return;
    }
    UploadMesh(mesh, gpu);
}

void GLCanvas::Release(SceneObject& object) {
    MeshesChanged(&object);
    if (object.vertexArray && MakeCurrent()) DeleteGpuMesh(object);
    object.vertexArray = object.vertexBuffer = object.indexBuffer = object.indexCount = 0;
}

void GLCanvas::Release(GpuMesh& gpu) {
    if (gpu.vertexArray && MakeCurrent()) DeleteGpuMesh(gpu);
    gpu = GpuMesh{};
}

void GLCanvas::RequestRepaint() { Refresh(false); }

void GLCanvas::ReleaseGpuResources() {
    for (SceneObject& object : scene.parts)
        DeleteGpuMesh(object);
    for (SceneObject& object : scene.fixtureHalves)
        DeleteGpuMesh(object);
    for (PreviewBody& body : previewBodies)
        DeleteGpuMesh(body);
    DeleteGpuMesh(interferenceOverlay.mesh);
    DeleteDraftOverlay();
    DeleteMillabilityOverlays();
    DeleteMouldability();
    DeleteBandedParts(thicknessBatches);
    DeleteGpuMesh(scene.sprue.bodyMesh);
    DeleteGpuMesh(scene.sprue.coldSlugMesh);
    for (RunnerPoint& runner : scene.runnerPoints) {
        DeleteGpuMesh(runner.bodyMesh);
        DeleteGpuMesh(runner.coldPlugMesh);
    }
    for (GatePlacement& gate : scene.gates) {
        DeleteGpuMesh(gate.gateMesh);
        DeleteGpuMesh(gate.subRunnerMesh);
    }
    for (VentPlacement& vent : scene.vents)
        DeleteGpuMesh(vent.ventMesh);
    for (EjectorPlacement& ejector : scene.ejectors)
        DeleteGpuMesh(ejector.pinMesh);
    pick.Release();
    idContents = IdBufferContents{};
    meshFacts.clear();
    if (fullscreenVertexArray) glDeleteVertexArrays(1, &fullscreenVertexArray);
    fullscreenVertexArray = 0;
    for (LineOverlay* overlay :
         {&sprueAxisLines, &sprueMouthLines, &runnerLines, &gateFeedLines, &ventCentreLines, &ventFootprintLines,
          &alignHoverHighlight, &alignFirstFaceHighlight, &mouldOutlineLines}) {
        DeleteLineOverlay(*overlay);
    }
    DeleteGpuMesh(markerSphere);
    programs.Release();
    grid.Release();
    glReady = false;
}

} // namespace tavrel
