#pragma once

#include "analysis/Mouldability.h"
#include "document/SceneTypes.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tavrel {

// One class per triangle of the part's own `indices`, from the classes of its welded world
// triangles (WorldTriangles drops the triangles welding collapses; those count as vertical).
std::vector<FaceClass> ClassesOfPartTriangles(const SceneObject& part, const std::vector<FaceClass>& welded);

// A display mesh's indices reordered so that each class's triangles follow each other, in
// the order of kFaceClasses; `counts` holds how many indices each class has.
struct ClassBatches {
    std::vector<uint32_t> indices;
    std::array<size_t, 4> counts{};
};

// `indices` are the display mesh's, whose triangle t is the part's triangle t.
ClassBatches GroupTrianglesByClass(const std::vector<uint32_t>& indices, const std::vector<FaceClass>& classes);

} // namespace tavrel
