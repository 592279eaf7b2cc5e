#pragma once

// Display meshes on the GPU: upload, draw and delete, shared by every 3D view. Every
// function needs the owning canvas's GL context current.

#include "document/SceneTypes.h"
#include "geometry/TriangleMesh.h"

#include <epoxy/gl.h>

#include <glm/vec3.hpp>

#include <vector>

namespace tavrel {

// Uploads `vertices` (position + normal) when present, else `positions` (drawn with the
// constant normal (0, 1, 0)). Mesh data that is empty or not whole vertices leaves the
// target untouched; otherwise its old buffers are deleted and the new handles stored.
void UploadMesh(const TriangleMesh& mesh, SceneObject& target);
// As above; also marks the mesh valid.
void UploadMesh(const TriangleMesh& mesh, GpuMesh& target);

// Deletes whatever the handles name and zeroes them.
void DeleteGpuMesh(SceneObject& mesh);
void DeleteGpuMesh(GpuMesh& mesh);

// Points the bound vertex array's attributes 0 and 1 at the position and normal of each
// vertex of an interleaved (position + normal) buffer, which stays bound.
void BindPositionNormalAttributes(GLuint vertexBuffer);

// Draws the indexed triangles when there is something to draw.
void DrawMesh(const SceneObject& mesh);
void DrawMesh(const GpuMesh& mesh);

// The unit marker sphere, uploaded once per context.
GpuMesh CreateMarkerSphere();

// A dynamic world-space position list (3 floats per vertex): line overlays and face highlights.
struct LineOverlay {
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLsizei vertexCount = 0;
};

void CreateLineOverlay(LineOverlay& overlay);
// Replaces the contents (GL_DYNAMIC_DRAW); creates the buffers on first use.
void FillLineOverlay(LineOverlay& overlay, const std::vector<glm::vec3>& points);
void FillLineOverlay(LineOverlay& overlay, const std::vector<float>& xyz);
// Draws as `mode` (GL_LINES, GL_TRIANGLES) when it holds vertices.
void DrawLineOverlay(const LineOverlay& overlay, GLenum mode);
void DeleteLineOverlay(LineOverlay& overlay);

} // namespace tavrel
