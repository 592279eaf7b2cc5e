#pragma once

#include <glm/vec3.hpp>

#include <vector>

namespace tavrel {

// Half-thickness of the band around the parting plane y = 0 within which a vertex
// counts as lying on it.
inline constexpr float kPartingBand = 0.1f;

// Where a world-space triangle meets the parting plane: its vertices within the band,
// projected to y = 0, then the crossings of edges that pass from below the band to
// above it, at most three points. Empty when the triangle lies wholly above or below.
std::vector<glm::vec3> PartingSectionPoints(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);

} // namespace tavrel
