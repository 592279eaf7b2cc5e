/*
 * Applies move, rotate, scale, centre and drag edits to the selected parts. Each operation goes
 * through one helper that skips stale indices and counts the edits; with a count of zero it
 * returns early. Otherwise FollowParents runs on the changed parts and a repaint is requested. All
 * but the drag also notify by name.
 */
#include "scene/Scene.h"

#include <glm/geometric.hpp>

namespace tavrel {
namespace {

constexpr float kMinScale = 0.001f;
// Scales a drag with camera distance: at distance 200 the factor is 0.3, so 10 pixels move a part
// 3 units.
constexpr float kDragPerDistance = 0.0015f;

// Applies the edit to every selected entry that names a part; returns how many did.
template <typename Edit> size_t EditSelectedParts(Scene& scene, Edit&& edit) {
    size_t edited = 0;
    for (int32_t index : scene.selection) {
        if (index < 0 || static_cast<size_t>(index) >= scene.parts.size()) continue;
        edit(scene.parts[index]);
        ++edited;
    }
    return edited;
}

} // namespace

void Scene::TranslateSelection(float dx, float dy, float dz) {
    const size_t edited = EditSelectedParts(*this, [&](SceneObject& part) {
        part.posX += dx;
        part.posY += dy;
        part.posZ += dz;
    });
    if (edited == 0) return;
    FollowParents(selection);
    uploader->RequestRepaint();
    Notify("Move");
}

void Scene::RotateSelection(float ax, float ay, float az) {
    const size_t edited = EditSelectedParts(*this, [&](SceneObject& part) {
        part.pitch += ax;
        part.yaw += ay;
        part.roll += az;
    });
    if (edited == 0) return;
    FollowParents(selection);
    uploader->RequestRepaint();
    Notify("Rotate");
}

void Scene::ScaleSelection(float factor) {
    const size_t edited = EditSelectedParts(*this, [&](SceneObject& part) {
        // Written so that a NaN product also ends at the smallest scale.
        const float scaled = part.scale * factor;
        // The floor also catches zero and negative results: 0.5 times -1 gives 0.001.
        part.scale = scaled > kMinScale ? scaled : kMinScale;
    });
    if (edited == 0) return;
    FollowParents(selection);
    uploader->RequestRepaint();
    Notify("Scale");
}

// Shifts the group so that the mean of its stored positions lands on the origin, keeping the
// spacing. Parts at x 10 and 30 have mean 20 and end at -10 and 10.
void Scene::CenterSelection() {
    glm::vec3 sum(0.0f);
    const size_t count =
        EditSelectedParts(*this, [&](SceneObject& part) { sum += glm::vec3(part.posX, part.posY, part.posZ); });
    if (count == 0) return;
    const glm::vec3 mean = sum / static_cast<float>(count);
    EditSelectedParts(*this, [&](SceneObject& part) {
        part.posX -= mean.x;
        part.posY -= mean.y;
        part.posZ -= mean.z;
    });
    FollowParents(selection);
    uploader->RequestRepaint();
    Notify("Center");
}

void Scene::DragSelection(float dx, float dy, const Camera& camera) {
    const float k = camera.distance * kDragPerDistance;
    glm::vec3 right = camera.Right();
    right.y = 0.0f;
    if (glm::length(right) > 1e-4f) right = glm::normalize(right);
    // For right = (1, 0, 0) this gives (0, 0, -1), so dragging up from above the plane moves parts
    // towards negative Z.
    const glm::vec3 across = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), right);
    const float acrossLength = glm::length(across);
    const glm::vec3 forward = acrossLength > 0.0f ? across / acrossLength : across;
    // Seen from below the parting plane, the far side of the ground lies lower on the screen.
    const float forwardAmount = camera.Position().y >= 0.0f ? -dy * k : dy * k;
    const glm::vec3 offset = forward * forwardAmount + right * (dx * k);
    const size_t edited = EditSelectedParts(*this, [&](SceneObject& part) {
        part.posX += offset.x;
        part.posZ += offset.z;
    });
    // No Notify here, since this runs once per mouse motion; ViewportInteraction records one step
    // when the button is released.
    if (edited == 0) return;
    FollowParents(selection);
    uploader->RequestRepaint();
}

} // namespace tavrel
