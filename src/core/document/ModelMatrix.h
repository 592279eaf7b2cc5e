#pragma once

#include "document/FixtureDefinition.h"
#include "document/SceneTypes.h"

#include <glm/mat4x4.hpp>

namespace tavrel {

inline constexpr float kDegreesToRadians = 0.017453292f;

// T * Ry(yaw) * Rx(pitch) * Rz(roll) * S, S mirrored per the object's flags.
glm::mat4 ModelMatrix(const SceneObject& object);

// Copies a fixture half's placement into the object's transform fields (no mirroring).
void ApplyHalfTransform(SceneObject& object, const HalfTransform& transform);

} // namespace tavrel
