#pragma once

#include "geometry/TriangleMesh.h"

#include <TopoDS_Shape.hxx>

#include <cstdint>
#include <vector>

namespace tavrel {

// Meshes the shape (0.05 mm absolute linear, 0.5 rad angular deflection) and collects
// every face's triangles, outward facing. When faceNumbers is given it receives, per
// triangle, the 1-based face number of TopExp::MapShapes (0 when not found).
// An empty mesh means nothing could be tessellated.
void TessellateShape(const TopoDS_Shape& shape, TriangleMesh& mesh, std::vector<int32_t>* faceNumbers = nullptr);

} // namespace tavrel
