#include "gl/GLCanvas.h"

#include "document/ModelMatrix.h"

#include <glm/gtc/type_ptr.hpp>

namespace tavrel {
namespace {

bool IsAlignMode(InteractionMode mode) {
    return mode == InteractionMode::AlignFace || mode == InteractionMode::AlignMidplane;
}

} // namespace

void GLCanvas::RenderFrame() {
    // This frame shows the last motion; the repaint it would ask for is this one.
    if (pendingMotion) {
        const PendingMotion motion = *pendingMotion;
        pendingMotion.reset();
        ApplyMotion(motion.x, motion.y, motion.modifiers);
    }
    motionAwaitsPaint = false;
    InitGLOnce();
    if (glReady) {
        grid.Init();
        if (uploadsMissed) RecoverDisplayMeshes();
    }

    const SurfaceSize surface = Surface();
    interaction.SetClientSize(surface.width, surface.height);
    glViewport(0, 0, surface.pixelWidth, surface.pixelHeight);
    if (glReady) EnsurePickFBO(surface);

    glEnable(GL_DEPTH_TEST);
    glClearColor(0.12f, 0.14f, 0.18f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    camera.UpdateAspect(surface.width, surface.height);
    const Frame frame{surface, camera.ViewMatrix(), camera.ProjectionMatrix(), camera.Position()};
    if (!programs.litProgram) return;
    if (previewMode)
        DrawPreviewPath(frame);
    else
        DrawEditingPath(frame);
}

void GLCanvas::DrawEditingPath(const Frame& frame) {
    SyncLineOverlays();
    DrawParts(frame);
    if (IsAlignMode(interaction.Mode())) {
        interaction.RefreshHover();
        SyncAlignHighlights();
        DrawAlignHighlight(frame);
    }
    DrawFixtureHalves(frame);
    grid.Draw(frame.view, frame.proj);
    if (!scene.selection.empty()) DrawSelectionOutline(frame);
    // An edit drag moves its feature before the features are drawn.
    interaction.ApplyPendingDrag();
    SyncLineOverlays();
    DrawMarkerGroups(frame);
    DrawSprueAndInjectionMarkers(frame);
    DrawLineOverlays(frame);
    DrawPartingLines(frame);
    DrawFeatureSolids(frame);
    DrawMouldOutline(frame);
}

void GLCanvas::DrawParts(const Frame& frame) {
    const LitProgram& lit = programs.litProgram;
    UseLitProgram(lit, frame.view, frame.proj, frame.eye, kSolidMaterial);
    SetLitColour(lit, kPartColour, 1.0f);
    if (mouldabilityShown) SyncMouldability();
    if (thicknessShown) SyncWallThickness();
    // Each part leaves its id in the stencil where it is in front, as the id render would.
    const bool markStencil = PartsMarkStencil();
    if (markStencil) {
        glEnable(GL_STENCIL_TEST);
        glStencilMask(0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    }
    for (size_t i = 0; i < scene.parts.size(); ++i) {
        const SceneObject& part = scene.parts[i];
        if (!part.vertexArray || !part.indexCount) continue;
        const glm::mat4 model = ModelMatrix(part);
        CullHiddenFaces(part, model, frame.eye);
        SetLitModel(lit, model);
        if (markStencil) glStencilFunc(GL_ALWAYS, static_cast<GLint>(i + 1), 0xFF);
        const bool banded = (thicknessShown && DrawThicknessPart(i)) || (mouldabilityShown && DrawMouldabilityPart(i));
        if (!banded) DrawMesh(part);
    }
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
}

void GLCanvas::DrawAlignHighlight(const Frame& frame) {
    glUseProgram(programs.lineProgram);
    const glm::mat4 vp = frame.proj * frame.view;
    glUniformMatrix4fv(programs.lineVp, 1, GL_FALSE, glm::value_ptr(vp));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Pulls the highlight in front of the part surface it lies on.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -1.0f);
    if (interaction.Align().midplaneFirstFace.chosen && alignFirstFaceHighlight.vertexCount > 0) {
        glUniform4f(programs.lineColor, 1.0f, 0.75f, 0.2f, 1.0f);
        DrawLineOverlay(alignFirstFaceHighlight, GL_TRIANGLES);
    }
    if (alignHoverHighlight.vertexCount > 0) {
        glUniform4f(programs.lineColor, 0.18f, 0.18f, 0.18f, 1.0f);
        DrawLineOverlay(alignHoverHighlight, GL_TRIANGLES);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthFunc(GL_LESS);
    glUseProgram(programs.litProgram.program);
}

void GLCanvas::DrawFixtureHalves(const Frame& frame) {
    const LitProgram& lit = programs.litProgram;
    UseLitProgram(lit, frame.view, frame.proj, frame.eye, kSolidMaterial);
    SetLitColour(lit, kPartColour, 1.0f);
    // The half on the viewer's side of the parting plane is see-through.
    const size_t opaque = frame.eye.y > 0.0f ? 1 : 0;
    const size_t translucent = 1 - opaque;
    auto drawable = [&](size_t index) {
        return index < scene.fixtureHalves.size() && scene.fixtureHalves[index].vertexArray &&
               scene.fixtureHalves[index].indexCount > 0;
    };
    if (drawable(opaque)) {
        const glm::mat4 model = ModelMatrix(scene.fixtureHalves[opaque]);
        CullHiddenFaces(scene.fixtureHalves[opaque], model, frame.eye);
        SetLitModel(lit, model);
        DrawMesh(scene.fixtureHalves[opaque]);
        glDisable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
    }
    if (drawable(translucent)) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.0f, 1.0f);
        SetLitColour(lit, kPartColour, 0.1f);
        SetLitModel(lit, ModelMatrix(scene.fixtureHalves[translucent]));
        DrawMesh(scene.fixtureHalves[translucent]);
    }
    glPolygonOffset(0.0f, 0.0f);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    SetLitColour(lit, kPartColour, 1.0f);
    glUseProgram(0);
}

void GLCanvas::SyncLineOverlays() {
    const LineOverlays& lines = scene.overlays;
    if (overlaysUploaded && lines.version == uploadedOverlayVersion) return;
    FillLineOverlay(sprueAxisLines, lines.sprueAxisLines);
    FillLineOverlay(sprueMouthLines, lines.sprueMouthLines);
    FillLineOverlay(runnerLines, lines.runnerLines);
    FillLineOverlay(gateFeedLines, lines.gateFeedLines);
    FillLineOverlay(ventCentreLines, lines.ventCentreLines);
    FillLineOverlay(ventFootprintLines, lines.ventFootprintLines);
    uploadedOverlayVersion = lines.version;
    overlaysUploaded = true;
}

void GLCanvas::SyncAlignHighlights() {
    const AlignTool& align = interaction.Align();
    if (alignUploaded && align.version == uploadedAlignVersion) return;
    FillLineOverlay(alignHoverHighlight, align.hoverFace.highlight);
    FillLineOverlay(alignFirstFaceHighlight, align.midplaneFirstFace.highlight);
    uploadedAlignVersion = align.version;
    alignUploaded = true;
}

} // namespace tavrel
