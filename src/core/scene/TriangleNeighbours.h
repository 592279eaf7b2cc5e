#pragma once

#include "document/SceneTypes.h"

#include <cstdint>
#include <vector>

namespace tavrel {

// For triangle t and edge j (corner j to corner j+1 mod 3): the triangle across that edge,
// or -1. An edge used by a third triangle stays -1 for that third one.
std::vector<int32_t> ComputeTriangleNeighbours(const std::vector<uint32_t>& indices);

// Builds the object's neighbour list on first need; never rebuilds it.
void EnsureTriangleNeighbours(SceneObject& object);

} // namespace tavrel
