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

    UploadBodyOverlay(body, groups, static_cast<int32_t>(bodyIndex), millabilityOverlays.emplace_back());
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
