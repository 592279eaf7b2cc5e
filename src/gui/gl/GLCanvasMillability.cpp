#include "gl/GLCanvas.h"

namespace tavrel {

void GLCanvas::SetMillabilityOverlay(size_t bodyIndex, const std::vector<DraftOverlayGroup>& groups) {
    InitGLOnce();
    if (!glReady || !MakeCurrent() || bodyIndex >= previewBodies.size()) return;
    const PreviewBody& body = previewBodies[bodyIndex];
    if (!body.vertexBuffer) return;
    // A body has one overlay: a new one replaces its last.
    for (DraftOverlayState& overlay : millabilityOverlays)
        if (overlay.bodyIndex == static_cast<int32_t>(bodyIndex)) DeleteOverlay(overlay);
    std::erase_if(millabilityOverlays, [](const DraftOverlayState& overlay) { return overlay.vertexArray == 0; });

    // As the draft overlay: a second vertex array over the body's vertices, a batch a group.
    DraftOverlayState& overlay = millabilityOverlays.emplace_back();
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
    overlay.bodyIndex = static_cast<int32_t>(bodyIndex);
    overlay.enabled = true;
    Refresh(false);
}

void GLCanvas::ClearMillabilityOverlays() {
    if (MakeCurrent()) DeleteMillabilityOverlays();
    millabilityOverlays.clear();
    Refresh(false);
}

void GLCanvas::DeleteMillabilityOverlays() {
    for (DraftOverlayState& overlay : millabilityOverlays)
        DeleteOverlay(overlay);
    millabilityOverlays.clear();
}

void GLCanvas::DeleteOverlay(DraftOverlayState& overlay) {
    for (DraftOverlayBatch& batch : overlay.batches)
        if (batch.indexBuffer) glDeleteBuffers(1, &batch.indexBuffer);
    if (overlay.vertexArray) glDeleteVertexArrays(1, &overlay.vertexArray);
    overlay = DraftOverlayState{};
}

const DraftOverlayState* GLCanvas::BodyOverlay(size_t bodyIndex) const {
    const auto index = static_cast<int32_t>(bodyIndex);
    if (draftOverlay.enabled && draftOverlay.bodyIndex == index && draftOverlay.vertexArray) return &draftOverlay;
    for (const DraftOverlayState& overlay : millabilityOverlays)
        if (overlay.enabled && overlay.bodyIndex == index && overlay.vertexArray) return &overlay;
    return nullptr;
}

} // namespace tavrel
