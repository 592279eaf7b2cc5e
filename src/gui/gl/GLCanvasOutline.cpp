#include "gl/GLCanvas.h"

#include "document/ModelMatrix.h"

#include <algorithm>
#include <cmath>

namespace tavrel {
namespace {

struct OutlineTarget {
    GLuint id = 0;
    PixelRect rect; // where its outline can fall
};

} // namespace

// The outline of a part lies within `thickness` pixels of the part, and the shader reads
// ids up to `thickness` further out: so only the parts' screen rectangles need shading, and
// only those grown twice need ids. Ids of an earlier render for the same view are reused;
// otherwise the ids the colour pass left in the window's stencil are copied in, so nothing
// is drawn twice. The stencil is sampled at each pixel's first sample rather than
// its centre, so an edge can fall one pixel over from where an id render puts it.
void GLCanvas::DrawSelectionOutline(const Frame& frame) {
    EnsurePickFBO(frame.surface);
    if (!pick.Exists() || !programs.pickProgram || !programs.outlineProgram) return;
    const int width = pick.pickWidth, height = pick.pickHeight;
    // Two logical pixels wide on any display.
    const int thickness = std::max(1, static_cast<int>(std::lround(2.0 * frame.surface.scale)));
    const IdBufferKey key = IdKey(frame.proj * frame.view, frame.surface);

    std::vector<OutlineTarget> targets;
    PixelRect idRegion;
    for (const int32_t index : scene.selection) {
        if (index < 0 || static_cast<size_t>(index) >= scene.parts.size()) continue;
        const SceneObject& part = scene.parts[static_cast<size_t>(index)];
        if (!part.vertexArray || !part.indexCount) continue;
        const PixelRect covered = ProjectedRect(
            FactsOf(part).bounds, key.viewProj * key.parts[static_cast<size_t>(index)].model, width, height);
        if (covered.Empty()) continue;
        targets.push_back({static_cast<GLuint>(index + 1), covered.Grown(thickness + 1, width, height)});
        idRegion = Union(idRegion, covered.Grown(2 * thickness + 2, width, height));
    }
    if (targets.empty()) return;
    if (!idContents.Serves(key, idRegion)) {
        std::vector<GLuint> targetIds;
        for (const OutlineTarget& target : targets)
            targetIds.push_back(target.id);
        if (!PartsMarkStencil() || !IdsFromStencil(targetIds, idRegion)) DrawIds(key, idRegion);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, frame.surface.pixelWidth, frame.surface.pixelHeight);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    glUseProgram(programs.outlineProgram);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, pick.pickTexture);
    glUniform1i(programs.outlineIdTex, 0);
    glUniform2i(programs.outlineTexSize, width, height);
    glUniform1f(programs.outlineAlpha, 0.9f);
    glUniform1i(programs.outlineThickness, thickness);
    glBindVertexArray(fullscreenVertexArray);
    for (const OutlineTarget& target : targets) {
        glScissor(target.rect.x0, target.rect.y0, target.rect.x1 - target.rect.x0, target.rect.y1 - target.rect.y0);
        glUniform1ui(programs.outlineTargetId, target.id);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

bool GLCanvas::PartsMarkStencil() const {
    // Ids must fit the stencil's eight bits without wrapping onto 0 or onto each other.
    return !previewMode && !scene.selection.empty() && windowStencilBits >= 8 && scene.parts.size() < 256 &&
           programs.maskProgram;
}

bool GLCanvas::IdsFromStencil(const std::vector<GLuint>& targetIds, const PixelRect& region) {
    // A stale error would read as a failed copy.
    while (glGetError() != GL_NO_ERROR) {
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, pick.pickFramebuffer);
    glBlitFramebuffer(region.x0, region.y0, region.x1, region.y1, region.x0, region.y0, region.x1, region.y1,
                      GL_STENCIL_BUFFER_BIT, GL_NEAREST);
    const bool copied = glGetError() == GL_NO_ERROR;
    // From here the buffer holds the targets' ids only; a pick must render its own.
    idContents = IdBufferContents{};
    if (!copied) return false;

    ClearIdRegion(region);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_STENCIL_TEST);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glUseProgram(programs.maskProgram);
    glBindVertexArray(fullscreenVertexArray);
    for (const GLuint id : targetIds) {
        glStencilFunc(GL_EQUAL, static_cast<GLint>(id), 0xFF);
        glUniform1ui(programs.maskObjectId, id);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glBindVertexArray(0);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    return true;
}

} // namespace tavrel
