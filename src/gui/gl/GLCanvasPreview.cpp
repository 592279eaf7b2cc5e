#include "gl/GLCanvas.h"

#include "document/ModelMatrix.h"

namespace tavrel {

int32_t GLCanvas::AddPreviewBody(const TriangleMesh& mesh, const std::string& name, const glm::vec3& colour) {
    PreviewBody body;
    body.name = name;
    body.colour = colour;
    InitGLOnce();
    if (glReady && MakeCurrent()) UploadMesh(mesh, body);
    previewBodies.push_back(std::move(body));
    Refresh(false);
    return static_cast<int32_t>(previewBodies.size()) - 1;
}

void GLCanvas::ClearPreviewBodies() {
    const bool current = MakeCurrent();
    if (current) DeleteDraftOverlay();
    if (current) DeleteMillabilityOverlays();
    draftOverlay = DraftOverlayState{};
    millabilityOverlays.clear();
    for (PreviewBody& body : previewBodies) {
        if (current) DeleteGpuMesh(body);
    }
    previewBodies.clear();
    Refresh(false);
}

void GLCanvas::SetPreviewBodyVisible(size_t index, bool visible) {
    if (index >= previewBodies.size()) return;
    previewBodies[index].visible = visible;
    Refresh(false);
}

void GLCanvas::SetDraftOverlay(int32_t bodyIndex, const DraftOverlay& groups) {
    InitGLOnce();
    if (!glReady || !MakeCurrent()) return;
    DeleteDraftOverlay();
    if (bodyIndex < 0 || static_cast<size_t>(bodyIndex) >= previewBodies.size()) return;
    const PreviewBody& body = previewBodies[static_cast<size_t>(bodyIndex)];
    if (!body.vertexBuffer) return;

    UploadBodyOverlay(body, groups, bodyIndex, draftOverlay);
    Refresh(false);
}

void GLCanvas::UploadBodyOverlay(const PreviewBody& body, std::span<const DraftOverlayGroup> groups, int32_t bodyIndex,
                                 DraftOverlayState& overlay) {
    // A second vertex array over the body's vertices, with the batches' index buffers.
    glGenVertexArrays(1, &overlay.vertexArray);
    glBindVertexArray(overlay.vertexArray);
    BindPositionNormalAttributes(body.vertexBuffer);
    for (const DraftOverlayGroup& group : groups) {
        DraftOverlayBatch& batch = overlay.batches.emplace_back();
        batch.colour = {group.colour[0], group.colour[1], group.colour[2]};
        batch.flat = group.flat;
        batch.indexCount = static_cast<GLsizei>(group.indices.size());
        glGenBuffers(1, &batch.indexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batch.indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(group.indices.size() * sizeof(uint32_t)),
                     group.indices.data(), GL_STATIC_DRAW);
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    overlay.bodyIndex = bodyIndex;
    overlay.enabled = true;
}

void GLCanvas::DisableDraftOverlay() {
    draftOverlay.enabled = false;
    Refresh(false);
}

void GLCanvas::DeleteDraftOverlay() {
    for (DraftOverlayBatch& batch : draftOverlay.batches) {
        if (batch.indexBuffer) glDeleteBuffers(1, &batch.indexBuffer);
    }
    if (draftOverlay.vertexArray) glDeleteVertexArrays(1, &draftOverlay.vertexArray);
    draftOverlay = DraftOverlayState{};
}

void GLCanvas::SetInterferenceMesh(const TriangleMesh& mesh) {
    InitGLOnce();
    const bool current = glReady && MakeCurrent();
    if (current) DeleteGpuMesh(interferenceOverlay.mesh);
    interferenceOverlay.colour = {0.9f, 0.15f, 0.15f};
    if (current && !mesh.vertices.empty() && !mesh.indices.empty()) UploadMesh(mesh, interferenceOverlay.mesh);
    if (!interferenceOverlay.mesh.vertexArray) interferenceOverlay.shown = false;
    Refresh(false);
}

void GLCanvas::ShowInterferenceOverlay(bool shown) {
    interferenceOverlay.shown = shown && interferenceOverlay.mesh.vertexArray != 0;
    Refresh(false);
}

void GLCanvas::DrawPreviewPath(const Frame& frame) {
    const LitProgram& lit = programs.litProgram;
    UseLitProgram(lit, frame.view, frame.proj, frame.eye, kSolidMaterial);
    SetLitColour(lit, kPartColour, 1.0f);
    for (size_t i = 0; i < previewBodies.size(); ++i) {
        const PreviewBody& body = previewBodies[i];
        if (!body.visible || !body.vertexArray || !body.indexCount) continue;
        SetLitModel(lit, ModelMatrix(body));
        const DraftOverlayState* overlay = BodyOverlay(i);
        if (!overlay) {
            SetLitColour(lit, body.colour, 1.0f);
            DrawMesh(body);
            continue;
        }
        glBindVertexArray(overlay->vertexArray);
        bool flat = false;
        for (const DraftOverlayBatch& batch : overlay->batches) {
            if (batch.indexCount <= 0) continue;
            SetLitColour(lit, batch.colour, 1.0f);
            if (batch.flat != flat) {
                flat = batch.flat;
                SetLitMaterial(lit, flat ? kFlatMaterial : kSolidMaterial);
            }
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batch.indexBuffer);
            glDrawElements(GL_TRIANGLES, batch.indexCount, GL_UNSIGNED_INT, nullptr);
        }
        if (flat) SetLitMaterial(lit, kSolidMaterial);
        glBindVertexArray(0);
    }
    const SceneObject& interference = interferenceOverlay.mesh;
    if (interferenceOverlay.shown && interference.vertexArray && interference.indexCount > 0) {
        SetLitModel(lit, glm::mat4(1.0f));
        SetLitColour(lit, interferenceOverlay.colour, 1.0f);
        DrawMesh(interference);
    }
    glUseProgram(0);
    grid.Draw(frame.view, frame.proj);
}

} // namespace tavrel
