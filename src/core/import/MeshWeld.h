#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavrel {

// Merges every vertex into the first earlier vertex lying within `tolerance` of it
// (nearby cells are searched too, so copies on either side of a cell border still
// meet), renumbers the triangles and drops the vertices no longer used. Returns the
// number of vertices merged away.
// Vertices marked in `frozen` (when given) neither merge nor take others in.
size_t MergeNearVertices(std::vector<float>& positions, std::vector<uint32_t>& indices, double tolerance,
                         const std::vector<bool>& frozen = {});

// Drops the vertices no triangle uses and renumbers the triangles; returns how many went.
size_t DropUnusedVertices(std::vector<float>& positions, std::vector<uint32_t>& indices);

struct TriangleCleanup {
    size_t collapsed = 0;  // two corners on one vertex
    size_t duplicates = 0; // the same three vertices as an earlier triangle, in any order
};

// Drops collapsed and duplicate triangles, keeping the first of each set of duplicates.
TriangleCleanup DropCollapsedAndDuplicateTriangles(std::vector<uint32_t>& indices);

} // namespace tavrel
