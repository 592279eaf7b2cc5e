#pragma once

// The 200 x 200 mm floor grid on the parting plane (minor lines every 10 mm, major every
// 50 mm). One per canvas; call Init at the start of every paint (it retries after a
// failure) and Draw after the opaque geometry, with the canvas's context current.

#include <epoxy/gl.h>

#include <glm/mat4x4.hpp>

namespace tavrel {

class GridRenderer {
public:
    // False when the grid program could not be built; nothing is logged.
    bool Init();
    // Blends over what is drawn; depth test and depth writes stay as the caller left them.
    void Draw(const glm::mat4& view, const glm::mat4& proj);
    void Release();
    bool Ready() const { return ready; }

    bool ready = false;
    float sizeX = 200.0f;
    float sizeZ = 200.0f;
    float minorStep = 10.0f;
    float majorStep = 50.0f;

private:
    GLuint program = 0;
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLint viewLocation = -1, projLocation = -1, minorLocation = -1, majorLocation = -1, halfExtentsLocation = -1;
};

} // namespace tavrel
