#include "gl/GpuMeshes.h"

#include "scene/DisplayMeshes.h"

namespace tavrel {
namespace {

struct Handles {
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLsizei indexCount = 0;
};

// Nothing when the mesh holds no whole vertices or no indices.
bool UploadHandles(const TriangleMesh& mesh, Handles& out) {
    const bool interleaved = !mesh.vertices.empty();
    const std::vector<float>& data = interleaved ? mesh.vertices : mesh.positions;
    const size_t floatsPerVertex = interleaved ? 6 : 3;
    if (data.empty() || mesh.indices.empty() || data.size() % floatsPerVertex != 0) return false;

    glGenVertexArrays(1, &out.vertexArray);
    glGenBuffers(1, &out.vertexBuffer);
    glGenBuffers(1, &out.indexBuffer);
    glBindVertexArray(out.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, out.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, out.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(floatsPerVertex * sizeof(float));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    if (interleaved) {
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    } else {
        // Position-only meshes are lit as if facing up.
        glDisableVertexAttribArray(1);
        glVertexAttrib3f(1, 0.0f, 1.0f, 0.0f);
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    out.indexCount = static_cast<GLsizei>(mesh.indices.size());
    return true;
}

template <typename Target> void DeleteHandles(Target& target) {
    if (target.indexBuffer) glDeleteBuffers(1, &target.indexBuffer);
    if (target.vertexBuffer) glDeleteBuffers(1, &target.vertexBuffer);
    if (target.vertexArray) glDeleteVertexArrays(1, &target.vertexArray);
    target.indexBuffer = 0;
    target.vertexBuffer = 0;
    target.vertexArray = 0;
    target.indexCount = 0;
}

template <typename Target> void StoreHandles(const Handles& handles, Target& target) {
    DeleteHandles(target);
    target.vertexArray = handles.vertexArray;
    target.vertexBuffer = handles.vertexBuffer;
    target.indexBuffer = handles.indexBuffer;
    target.indexCount = static_cast<decltype(target.indexCount)>(handles.indexCount);
}

template <typename Target> void DrawHandles(const Target& target) {
    if (!target.vertexArray || target.indexCount <= 0) return;
    glBindVertexArray(target.vertexArray);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(target.indexCount), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}

} // namespace

void UploadMesh(const TriangleMesh& mesh, SceneObject& target) {
    Handles handles;
    if (UploadHandles(mesh, handles)) StoreHandles(handles, target);
}

void UploadMesh(const TriangleMesh& mesh, GpuMesh& target) {
    Handles handles;
    if (!UploadHandles(mesh, handles)) return;
    StoreHandles(handles, target);
    target.valid = true;
}

void DeleteGpuMesh(SceneObject& mesh) { DeleteHandles(mesh); }

void DeleteGpuMesh(GpuMesh& mesh) {
    DeleteHandles(mesh);
    mesh.valid = false;
}

void DrawMesh(const SceneObject& mesh) { DrawHandles(mesh); }
void DrawMesh(const GpuMesh& mesh) { DrawHandles(mesh); }

GpuMesh CreateMarkerSphere() {
    GpuMesh sphere;
    UploadMesh(BuildUnitSphere(), sphere);
    return sphere;
}

void CreateLineOverlay(LineOverlay& overlay) {
    if (overlay.vertexArray) return;
    glGenVertexArrays(1, &overlay.vertexArray);
    glGenBuffers(1, &overlay.vertexBuffer);
    glBindVertexArray(overlay.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, overlay.vertexBuffer);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glEnableVertexAttribArray(0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    overlay.vertexCount = 0;
}

void FillLineOverlay(LineOverlay& overlay, const std::vector<float>& xyz) {
    CreateLineOverlay(overlay);
    glBindBuffer(GL_ARRAY_BUFFER, overlay.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(xyz.size() * sizeof(float)), xyz.data(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    overlay.vertexCount = static_cast<GLsizei>(xyz.size() / 3);
}

void FillLineOverlay(LineOverlay& overlay, const std::vector<glm::vec3>& points) {
    std::vector<float> xyz;
    xyz.reserve(points.size() * 3);
    for (const glm::vec3& p : points)
        xyz.insert(xyz.end(), {p.x, p.y, p.z});
    FillLineOverlay(overlay, xyz);
}

void DrawLineOverlay(const LineOverlay& overlay, GLenum mode) {
    if (!overlay.vertexArray || overlay.vertexCount <= 0) return;
    glBindVertexArray(overlay.vertexArray);
    glDrawArrays(mode, 0, overlay.vertexCount);
    glBindVertexArray(0);
}

void DeleteLineOverlay(LineOverlay& overlay) {
    if (overlay.vertexBuffer) glDeleteBuffers(1, &overlay.vertexBuffer);
    if (overlay.vertexArray) glDeleteVertexArrays(1, &overlay.vertexArray);
    overlay = LineOverlay{};
}

void BindPositionNormalAttributes(GLuint vertexBuffer) {
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
}

} // namespace tavrel
