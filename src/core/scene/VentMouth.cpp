/*
 * Computes the corners of an upright rectangle centred on the channel's start and perpendicular to
 * its direction in XZ.
 */
#include "scene/VentMouth.h"

#include <cmath>

namespace tavrel {

std::optional<std::array<glm::vec3, 4>> VentMouth(const ChannelSegment& channel, float width, float height) {
    if (!channel.valid) return std::nullopt;
    const float dx = channel.end.x - channel.start.x;
    const float dz = channel.end.z - channel.start.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    if (length < 1e-6f) return std::nullopt;
    const glm::vec3 dir(dx / length, 0.0f, dz / length);
    const glm::vec3 side = glm::vec3(dir.z, 0.0f, -dir.x) * (width / 2.0f);
    const glm::vec3 up(0.0f, height / 2.0f, 0.0f);
    const glm::vec3& s = channel.start;
    // Corners go round the outline, two bottom ones first, so neighbours in the array share an
    // edge.
    return std::array<glm::vec3, 4>{s + side - up, s - side - up, s - side + up, s + side + up};
}

} // namespace tavrel
