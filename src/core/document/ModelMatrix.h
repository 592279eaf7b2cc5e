#pragma once

#include "document/FixtureDefinition.h"
#include "document/SceneTypes.h"

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace tavrel {

inline constexpr float kDegreesToRadians = 0.017453292f;

// T * Ry(yaw) * Rx(pitch) * Rz(roll) * S, S mirrored per the object's flags.
glm::mat4 ModelMatrix(const SceneObject& object);

// Yaw, pitch and roll in degrees (x, y, z of the result) of a rotation R = Ry(yaw) * Rx(pitch) * Rz(roll).
glm::vec3 EulerAnglesOf(const glm::mat3& rotation);

// Copies a fixture half's placement into the object's transform fields (no mirroring).
void ApplyHalfTransform(SceneObject& object, const HalfTransform& transform);

} // namespace tavrel
