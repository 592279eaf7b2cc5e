#include "scene/Camera.h"

#include "document/ModelMatrix.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <cmath>

namespace tavrel {
namespace {

constexpr float kPitchLimit = 89.0f;
constexpr float kMinAspect = 0.001f;
constexpr float kParallelEpsilon = 1e-6f;
constexpr float kMinClipW = 1e-6f; // at or behind the eye plane

glm::vec3 Unproject(const glm::mat4& inverseViewProjection, float nx, float ny, float depth) {
    const glm::vec4 p = inverseViewProjection * glm::vec4(nx, ny, depth, 1.0f);
    return glm::vec3(p) / p.w;
}

} // namespace

glm::vec3 Camera::Forward() const {
    const float yawRad = yaw * kDegreesToRadians;
    const float pitchRad = pitch * kDegreesToRadians;
    return glm::normalize(
        glm::vec3(std::cos(yawRad) * std::cos(pitchRad), std::sin(pitchRad), std::sin(yawRad) * std::cos(pitchRad)));
}

glm::vec3 Camera::Position() const { return target - Forward() * distance; }

glm::vec3 Camera::Right() const {
    const glm::vec3 f = glm::normalize(target - Position());
    return glm::normalize(glm::cross(f, worldUp));
}

glm::vec3 Camera::Up() const {
    const glm::vec3 f = glm::normalize(target - Position());
    return glm::normalize(glm::cross(Right(), f));
}

glm::mat4 Camera::ViewMatrix() const { return glm::lookAt(Position(), target, Up()); }

glm::mat4 Camera::ProjectionMatrix() const {
    return glm::perspective(fovY * kDegreesToRadians, aspect, nearPlane, farPlane);
}

void Camera::Orbit(float dx, float dy) {
    yaw += rotateSpeed * dx;
    pitch = glm::clamp(pitch + rotateSpeed * dy, -kPitchLimit, kPitchLimit);
}

void Camera::Zoom(float amount) {
    distance *= std::exp(-amount * zoomSpeed);
    if (distance > maxDistance) {
        distance = maxDistance;
    } else if (distance < minDistance) {
        distance = minDistance;
    }
}

void Camera::Pan(float dx, float dy) {
    const float k = panSpeed * distance;
    const glm::vec3 right = Right();
    const glm::vec3 up = Up();
    target += (-dx * right - dy * up) * k;
}

void Camera::UpdateAspect(int width, int height) {
    aspect = std::max(float(std::max(width, 1)) / float(std::max(height, 1)), kMinAspect);
}

Ray Camera::ScreenRay(float x, float y, int width, int height) {
    UpdateAspect(width, height);
    const float w = float(std::max(width, 1));
    const float h = float(std::max(height, 1));
    const glm::mat4 inverseViewProjection = glm::inverse(ProjectionMatrix() * ViewMatrix());
    const float nx = 2.0f * x / w - 1.0f;
    const float ny = 1.0f - 2.0f * y / h;
    const glm::vec3 nearPoint = Unproject(inverseViewProjection, nx, ny, -1.0f);
    const glm::vec3 farPoint = Unproject(inverseViewProjection, nx, ny, 1.0f);
    return Ray{nearPoint, glm::normalize(farPoint - nearPoint)};
}

std::optional<glm::vec3> Camera::GroundPointUnderCursor(float x, float y, int width, int height) {
    const Ray ray = ScreenRay(x, y, width, height);
    if (std::abs(ray.direction.y) < kParallelEpsilon) return std::nullopt;
    const float t = -ray.origin.y / ray.direction.y;
    if (t < 0.0f) return std::nullopt;
    return ray.origin + t * ray.direction;
}

std::optional<glm::vec2> Camera::WorldToScreen(const glm::vec3& point, int width, int height) {
    UpdateAspect(width, height);
    const glm::vec4 clip = ProjectionMatrix() * ViewMatrix() * glm::vec4(point, 1.0f);
    if (clip.w <= kMinClipW) return std::nullopt;
    const float w = float(std::max(width, 1));
    const float h = float(std::max(height, 1));
    return glm::vec2((clip.x / clip.w + 1.0f) * 0.5f * w, (1.0f - clip.y / clip.w) * 0.5f * h);
}

} // namespace tavrel
