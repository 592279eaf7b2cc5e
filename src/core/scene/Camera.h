#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <optional>

namespace tavrel {

// A world-space ray; `direction` has unit length.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, -1.0f};
};

// The orbit camera of both 3D views. Angles in degrees, lengths in millimetres.
// Pixel coordinates run from the top-left corner of the client area, x right, y down.
struct Camera {
    glm::vec3 target{0.0f};
    float distance = 350.0f;
    float yaw = 45.0f;    // not wrapped
    float pitch = -35.0f; // kept in [-89, 89] so the look-at never meets the pole
    glm::vec3 worldUp{0.0f, 1.0f, 0.0f};
    float fovY = 45.0f;
    float aspect = 16.0f / 9.0f; // overwritten from the client size before every use
    float nearPlane = 0.1f;
    float farPlane = 1000.0f;
    float rotateSpeed = 0.15f; // degrees per pixel
    float panSpeed = 0.0025f;  // fraction of `distance` per pixel
    float zoomSpeed = 0.08f;
    float minDistance = 0.02f;
    float maxDistance = 5000.0f;

    glm::vec3 Forward() const;
    glm::vec3 Position() const;
    glm::vec3 Right() const;
    glm::vec3 Up() const;
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;

    void Orbit(float dx, float dy);
    // A positive amount moves the eye closer.
    void Zoom(float amount);
    // The scene follows the cursor: dragging right moves the target left.
    void Pan(float dx, float dy);

    // Sizes below one pixel count as one; the ratio is kept at or above 0.001.
    void UpdateAspect(int width, int height);

    // These three update `aspect` from the client size first, as a paint would.
    Ray ScreenRay(float x, float y, int width, int height);
    // Where the ray under the pixel meets the ground plane y = 0, if in front of the eye.
    std::optional<glm::vec3> GroundPointUnderCursor(float x, float y, int width, int height);
    // The pixel that ScreenRay would map back to the point; nothing for points behind the eye.
    std::optional<glm::vec2> WorldToScreen(const glm::vec3& point, int width, int height);
};

} // namespace tavrel
