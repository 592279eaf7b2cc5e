#include "gl/GLCanvas.h"

#include "document/ModelMatrix.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

namespace tavrel {

void GLCanvas::EnsurePickFBO(const SurfaceSize& surface) {
    pick.Ensure(surface.pixelWidth, surface.pixelHeight, "GLCanvas");
}

void GLCanvas::DrawIds(const SurfaceSize& surface) {
    glBindFramebuffer(GL_FRAMEBUFFER, pick.pickFramebuffer);
    glViewport(0, 0, pick.pickWidth, pick.pickHeight);
    const GLuint background = 0;
    glClearBufferuiv(GL_COLOR, 0, &background);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(programs.pickProgram);

    camera.UpdateAspect(surface.width, surface.height);
    const glm::mat4 viewProj = camera.ProjectionMatrix() * camera.ViewMatrix();
    for (size_t i = 0; i < scene.parts.size(); ++i) {
        const SceneObject& part = scene.parts[i];
        if (!part.vertexArray || !part.indexCount) continue;
        const glm::mat4 mvp = viewProj * ModelMatrix(part);
        glUniformMatrix4fv(programs.pickMvp, 1, GL_FALSE, glm::value_ptr(mvp));
        glUniform1ui(programs.pickObjectId, static_cast<GLuint>(i + 1));
        DrawMesh(part);
    }
}

void GLCanvas::RenderIdBuffer(const SurfaceSize& surface) {
    EnsurePickFBO(surface);
    if (!pick.Exists() || !programs.pickProgram || scene.parts.empty()) return;
    DrawIds(surface);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, surface.pixelWidth, surface.pixelHeight);
}

int32_t GLCanvas::PickPart(int x, int y) {
    if (!MakeCurrent()) return -1;
    InitGLOnce();
    if (!glReady) return -1;
    const SurfaceSize surface = Surface();
    EnsurePickFBO(surface);
    if (!pick.Exists() || !programs.pickProgram || scene.parts.empty()) return -1;
    // The centre of the logical pixel, so that every scale reads a pixel inside it.
    const auto pixel = PixelUnder(surface, float(x) + 0.5f, float(y) + 0.5f);
    if (!pixel) return -1;

    DrawIds(surface);
    GLuint id = 0;
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(pixel->column, pixel->row, 1, 1, GL_RED_INTEGER, GL_UNSIGNED_INT, &id);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, surface.pixelWidth, surface.pixelHeight);
    glUseProgram(0);
    return id ? static_cast<int32_t>(id) - 1 : -1;
}

void GLCanvas::DrawSelectionOutline(const Frame& frame) {
    RenderIdBuffer(frame.surface);
    if (!programs.outlineProgram || !pick.pickTexture) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, frame.surface.pixelWidth, frame.surface.pixelHeight);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(programs.outlineProgram);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, pick.pickTexture);
    glUniform1i(programs.outlineIdTex, 0);
    glUniform2i(programs.outlineTexSize, pick.pickWidth, pick.pickHeight);
    glUniform1f(programs.outlineAlpha, 0.9f);
    // Two logical pixels wide on any display.
    glUniform1i(programs.outlineThickness, std::max(1, static_cast<int>(std::lround(2.0 * frame.surface.scale))));
    glBindVertexArray(fullscreenVertexArray);
    for (const int32_t index : scene.selection) {
        if (index < 0 || static_cast<size_t>(index) >= scene.parts.size()) continue;
        glUniform1ui(programs.outlineTargetId, static_cast<GLuint>(index + 1));
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

} // namespace tavrel
