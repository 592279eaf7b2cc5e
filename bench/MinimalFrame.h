#pragma once

// The cheapest frame a GL context can draw of a triangle mesh: one vertex buffer with
// position and normal, one directional light, depth test, nothing else. The viewport
// benchmark times its own frame against this one in the same context.

#include "geometry/TriangleMesh.h"

#include <epoxy/gl.h>

#include <glm/mat4x4.hpp>

namespace tavrel::bench {

class MinimalFrame {
public:
    // Uploads the interleaved vertices and indices; needs the context current.
    explicit MinimalFrame(const TriangleMesh& mesh);
    ~MinimalFrame();
    MinimalFrame(const MinimalFrame&) = delete;
    MinimalFrame& operator=(const MinimalFrame&) = delete;

    bool Ready() const { return program != 0 && indexCount > 0; }
    // Clears and draws the mesh into the current framebuffer (no swap).
    void Draw(int width, int height, const glm::mat4& viewProj) const;

private:
    GLuint program = 0;
    GLuint vertexArray = 0, vertexBuffer = 0, indexBuffer = 0;
    GLsizei indexCount = 0;
    GLint viewProjLocation = -1;
};

} // namespace tavrel::bench
