#pragma once

#include "scene/DisplayMeshes.h"

#include <array>
#include <optional>

namespace tavrel {

// The vertical rectangle across a vent channel's mouth at its start: width across the
// channel, height vertically. Nothing for an invalid channel or one without XZ length.
std::optional<std::array<glm::vec3, 4>> VentMouth(const ChannelSegment& channel, float width, float height);

} // namespace tavrel
