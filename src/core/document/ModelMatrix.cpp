#include "document/ModelMatrix.h"

#include <glm/common.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace tavrel {

glm::mat4 ModelMatrix(const SceneObject& object) {
    const glm::vec3 scale(object.scale * (object.mirrorX ? -1.0f : 1.0f), object.scale,
                          object.scale * (object.mirrorZ ? -1.0f : 1.0f));
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(object.posX, object.posY, object.posZ));
    m = glm::rotate(m, object.yaw * kDegreesToRadians, glm::vec3(0.0f, 1.0f, 0.0f));
    m = glm::rotate(m, object.pitch * kDegreesToRadians, glm::vec3(1.0f, 0.0f, 0.0f));
    m = glm::rotate(m, object.roll * kDegreesToRadians, glm::vec3(0.0f, 0.0f, 1.0f));
    return glm::scale(m, scale);
}

glm::vec3 EulerAnglesOf(const glm::mat3& r) {
    // glm indexes [column][row].
    const float pitch = std::asin(glm::clamp(-r[2][1], -1.0f, 1.0f));
    float yaw, roll;
    if (std::abs(std::cos(pitch)) > 1e-5f) {
        yaw = std::atan2(r[2][0], r[2][2]);
        roll = std::atan2(r[0][1], r[1][1]);
    } else {
        yaw = std::atan2(-r[0][2], r[0][0]);
        roll = 0.0f;
    }
    return glm::vec3(yaw, pitch, roll) / kDegreesToRadians;
}

void ApplyHalfTransform(SceneObject& object, const HalfTransform& transform) {
    object.posX = static_cast<float>(transform.position_x);
    object.posY = static_cast<float>(transform.position_y);
    object.posZ = static_cast<float>(transform.position_z);
    object.yaw = static_cast<float>(transform.rotation_y);
    object.pitch = static_cast<float>(transform.rotation_x);
    object.roll = static_cast<float>(transform.rotation_z);
    object.scale = static_cast<float>(transform.scale);
    object.mirrorX = false;
    object.mirrorZ = false;
}

} // namespace tavrel
