#include "viewport/GLCanvas.h"

#include "document/ModelMatrix.h"

#include <glm/gtc/type_ptr.hpp>

namespace tavrel {

void GLCanvas::EnsurePickFBO(int width, int height) { pick.Ensure(width, height, "GLCanvas"); }

void GLCanvas::DrawIds(int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, pick.pickFramebuffer);
    glViewport(0, 0, pick.pickWidth, pick.pickHeight);
    const GLuint background = 0;
    glClearBufferuiv(GL_COLOR, 0, &background);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(programs.pickProgram);

    camera.UpdateAspect(width, height);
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

void GLCanvas::RenderIdBuffer(int width, int height) {
    EnsurePickFBO(width, height);
    if (!pick.Exists() || !programs.pickProgram || scene.parts.empty()) return;
    DrawIds(width, height);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
}

int32_t GLCanvas::PickPart(int x, int y) {
    if (!MakeCurrent()) return -1;
    InitGLOnce();
    if (!glReady) return -1;
    int width = 1, height = 1;
    ClientSizeAtLeastOne(width, height);
    EnsurePickFBO(width, height);
    if (!pick.Exists() || !programs.pickProgram || scene.parts.empty() || x < 0) return -1;
    // GL rows count from the bottom.
    const int row = pick.pickHeight - y - 1;
    if (row < 0 || x >= pick.pickWidth || row >= pick.pickHeight) return -1;

    DrawIds(width, height);
    GLuint id = 0;
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(x, row, 1, 1, GL_RED_INTEGER, GL_UNSIGNED_INT, &id);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glUseProgram(0);
    return id ? static_cast<int32_t>(id) - 1 : -1;
}

void GLCanvas::DrawSelectionOutline(const Frame& frame) {
    RenderIdBuffer(frame.width, frame.height);
    if (!programs.outlineProgram || !pick.pickTexture) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, frame.width, frame.height);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(programs.outlineProgram);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, pick.pickTexture);
    glUniform1i(programs.outlineIdTex, 0);
    glUniform2i(programs.outlineTexSize, pick.pickWidth, pick.pickHeight);
    glUniform1f(programs.outlineAlpha, 0.9f);
    glUniform1i(programs.outlineThickness, 2);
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
