#pragma once

#include "analysis/Mouldability.h"
#include "document/SceneTypes.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tavrel {

// For each triangle of the part's own `indices`, its index among the welded world triangles
// of WorldTriangles, or -1 where welding collapsed it.
std::vector<int64_t> WeldedTriangleOfPartTriangles(const SceneObject& part);

// One class per triangle of the part's own `indices`, from the classes of its welded world
// triangles; those welding collapses count as vertical.
std::vector<FaceClass> ClassesOfPartTriangles(const SceneObject& part, const std::vector<FaceClass>& welded);

// The band of each class: its place in kFaceClasses.
std::vector<uint8_t> FaceClassBands(const std::vector<FaceClass>& classes);

// A display mesh's indices reordered so that each band's triangles follow each other, band 0
// first; `counts` holds how many indices each band has.
struct BandBatches {
    std::vector<uint32_t> indices;
    std::vector<size_t> counts;
};

// `indices` are the display mesh's, whose triangle t is the part's triangle t; triangles in a
// band at or above `bandCount` are left out.
BandBatches GroupTrianglesByBand(const std::vector<uint32_t>& indices, const std::vector<uint8_t>& bands,
                                 size_t bandCount);

} // namespace tavrel
