#pragma once

#include "geometry/TriangleMesh.h"

#include <TopoDS_Shape.hxx>

#include <cstdint>
#include <vector>

namespace tavrel {

// Appends the triangulation of every face of an already meshed shape, in explorer order:
// nodes placed by the face location, reversed faces with their second and third corner
// swapped so every triangle faces outward, no vertices shared between faces. With
// faceNumbers, each triangle also gets its face's 1-based TopExp::MapShapes number
// (0 when not found). With trackBounds, the mesh bounds are widened by every node.
void AppendFaceTriangles(const TopoDS_Shape& shape, TriangleMesh& mesh, std::vector<int32_t>* faceNumbers,
                         bool trackBounds);

} // namespace tavrel
