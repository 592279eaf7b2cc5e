#pragma once

#include "geometry/TriangleMesh.h"

#include <cstdint>
#include <vector>

namespace tavrel {

inline constexpr float kCreaseAngleDegrees = 35.0f;

struct RenderMesh {
    std::vector<float> vertices;   // position then unit normal per render vertex
    std::vector<uint32_t> indices; // corner i of the input becomes corner i here
};

// Splits welded vertices wherever the faces around them differ by more than the
// crease angle, so flat faces shade flat and smooth surfaces shade smooth.
RenderMesh BuildRenderMesh(const std::vector<float>& positions, const std::vector<uint32_t>& indices,
                           float creaseAngleDegrees);

// Replaces the mesh's render vertices and indices with the result.
void StoreRenderMesh(TriangleMesh& mesh, RenderMesh&& render);

} // namespace tavrel
