#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tavrel {

// What RepairMesh did and how the mesh came out.
struct MeshRepairReport {
    size_t verticesMerged = 0;
    size_t verticesSplit = 0;     // where pieces met at a non-manifold edge or vertex
    size_t degenerateRemoved = 0; // collapsed triangles dropped, slivers flipped away
    size_t duplicatesRemoved = 0;
    size_t holesFilled = 0;
    size_t holeEdges = 0; // border edges of the filled holes
    size_t bodiesReversed = 0;
    size_t flatBodiesDropped = 0; // closed pieces enclosing next to no volume
    size_t bodies = 0;            // closed bodies kept
    size_t openPieces = 0;        // connected pieces still open
    size_t borderEdges = 0;       // free edges left
    bool openSurface = false;     // too much border to be a solid with holes: none filled

    // "Repaired: 42 vertices merged, 1 hole filled (6 edges), 10 bodies"; empty when
    // nothing was changed.
    std::string Summary() const;
};

// Makes a closed solid body of every piece of the mesh that can be one: merges vertices
// closer than a small fraction of the bounding-box diagonal, drops collapsed and
// duplicate triangles, flips slivers away, orients each piece consistently, fills holes
// that are small against their piece, drops closed pieces of next to no volume and turns
// every closed piece outward by the sign of its own volume. Pieces that stay open are
// kept as they are.
MeshRepairReport RepairMesh(std::vector<float>& positions, std::vector<uint32_t>& indices);

// What ArrangeBodies found among the closed bodies of a mesh.
struct BodyArrangement {
    size_t voids = 0;        // bodies inside another: sealed voids, moulded solid
    double voidVolume = 0.0; // mm³ the voids enclose
    size_t united = 0;       // overlapping or enclosed bodies fused into others
    size_t notUnited = 0;    // overlapping bodies whose union failed: left apart
    size_t reversed = 0;     // outer bodies turned outward
    // "1 body oriented outward, 2 overlapping bodies united", or empty.
    std::string Summary() const;
};

// Arranges the closed bodies of a mesh by nesting: a body inside another is a void of it
// (depth decides, not the file's winding). No two-part mould can form a sealed void, so
// voids (and anything inside them) are taken out and the part is moulded solid; outer
// bodies are turned outward, and those that overlap are fused into one (CGAL corefinement),
// so that no volume counts twice. A mesh of one body, or with any open or non-manifold
// piece, is left as it is.
// With `unite` false, overlapping bodies are left apart (and counted in `notUnited`).
BodyArrangement ArrangeBodies(std::vector<float>& positions, std::vector<uint32_t>& indices, bool unite = true);

// Collapses or flips away the needles (one edge far shorter than the others) and caps (one
// angle near 180°) of a mesh, which fold over their neighbours without changing the shape.
// Returns how many triangles that took away or reshaped; the mesh is left as it was when none.
size_t RemoveNeedlesAndCaps(std::vector<float>& positions, std::vector<uint32_t>& indices);

// Whether any body (edge-connected piece) of the mesh crosses itself; bodies touching
// or overlapping each other do not count.
bool MeshSelfIntersects(const std::vector<float>& positions, const std::vector<uint32_t>& indices);

} // namespace tavrel
