#include "gl/GLCanvas.h"

#include "document/ModelMatrix.h"
#include "geometry/ClosedSurface.h"

#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include <cmath>

namespace tavrel {

void GLCanvas::EnsurePickFBO(const SurfaceSize& surface) {
    pick.Ensure(surface.pixelWidth, surface.pixelHeight, "GLCanvas");
}

void GLCanvas::MeshesChanged(const SceneObject* object) {
    ++meshGeneration;
    if (object)
        meshFacts.erase(object->vertexArray);
    else
        meshFacts.clear();
}

IdBufferKey GLCanvas::IdKey(const glm::mat4& viewProj, const SurfaceSize& surface) const {
    IdBufferKey key{viewProj, surface.pixelWidth, surface.pixelHeight, pick.generation, meshGeneration, {}};
    key.parts.reserve(scene.parts.size());
    for (const SceneObject& part : scene.parts)
        key.parts.push_back({part.vertexArray, part.indexCount, ModelMatrix(part)});
    return key;
}

const GLCanvas::MeshFacts& GLCanvas::FactsOf(const SceneObject& object) {
    auto found = meshFacts.find(object.vertexArray);
    if (found == meshFacts.end()) {
        const MeshFacts facts{BoundsOf(object.positions), IsClosedOutwardSurface(object.positions, object.indices)};
        found = meshFacts.emplace(object.vertexArray, facts).first;
    }
    return found->second;
}

void GLCanvas::CullHiddenFaces(const SceneObject& object, const glm::mat4& model, const glm::vec3& eye) {
    const MeshFacts& facts = FactsOf(object);
    const float det = glm::determinant(glm::mat3(model));
    if (!facts.closedOutward || !facts.bounds.valid || !(std::abs(det) > 0.0f) ||
        !EyeOutsideBox(eye, facts.bounds.min, facts.bounds.max, model, camera.nearPlane, camera.fovY, camera.aspect)) {
        glDisable(GL_CULL_FACE);
        return;
    }
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // A mirroring placement turns the winding round.
    glFrontFace(det > 0.0f ? GL_CCW : GL_CW);
}

bool GLCanvas::ClearIdRegion(const PixelRect& region) {
    glBindFramebuffer(GL_FRAMEBUFFER, pick.pickFramebuffer);
    glViewport(0, 0, pick.pickWidth, pick.pickHeight);
    const bool whole = region == FullRect(pick.pickWidth, pick.pickHeight);
    if (!whole) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(region.x0, region.y0, region.x1 - region.x0, region.y1 - region.y0);
    }
    const GLuint background = 0;
    glClearBufferuiv(GL_COLOR, 0, &background);
    return whole;
}

void GLCanvas::DrawIds(const IdBufferKey& key, const PixelRect& region) {
    const bool whole = ClearIdRegion(region);
    // Depth and stencil share their words: clearing both spares keeping the stencil.
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(programs.pickProgram);

    const glm::vec3 eye = camera.Position();
    for (size_t i = 0; i < scene.parts.size(); ++i) {
        const SceneObject& part = scene.parts[i];
        if (!part.vertexArray || !part.indexCount) continue;
        const glm::mat4 mvp = key.viewProj * key.parts[i].model;
        if (!whole && !ProjectedRect(FactsOf(part).bounds, mvp, key.width, key.height).Intersects(region)) continue;
        CullHiddenFaces(part, key.parts[i].model, eye);
        glUniformMatrix4fv(programs.pickMvp, 1, GL_FALSE, glm::value_ptr(mvp));
        glUniform1ui(programs.pickObjectId, static_cast<GLuint>(i + 1));
        DrawMesh(part);
    }
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glDisable(GL_SCISSOR_TEST);
    idContents = {true, key, region};
}

void GLCanvas::RenderIdBuffer(const SurfaceSize& surface) {
    EnsurePickFBO(surface);
    if (!pick.Exists() || !programs.pickProgram || scene.parts.empty()) return;
    camera.UpdateAspect(surface.width, surface.height);
    DrawIds(IdKey(camera.ProjectionMatrix() * camera.ViewMatrix(), surface), FullRect(pick.pickWidth, pick.pickHeight));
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

    camera.UpdateAspect(surface.width, surface.height);
    const IdBufferKey key = IdKey(camera.ProjectionMatrix() * camera.ViewMatrix(), surface);
    // A whole-window render, so that the paint after a click can draw its outline from it.
    if (!idContents.Serves(key, {pixel->column, pixel->row, pixel->column + 1, pixel->row + 1}))
        DrawIds(key, FullRect(pick.pickWidth, pick.pickHeight));
    glBindFramebuffer(GL_FRAMEBUFFER, pick.pickFramebuffer);
    GLuint id = 0;
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(pixel->column, pixel->row, 1, 1, GL_RED_INTEGER, GL_UNSIGNED_INT, &id);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, surface.pixelWidth, surface.pixelHeight);
    glUseProgram(0);
    return id ? static_cast<int32_t>(id) - 1 : -1;
}

} // namespace tavrel
