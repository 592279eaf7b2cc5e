#pragma once

#include <cstdint>
#include <vector>

namespace tavrel {

// For every half-edge 3t+k (corner k to corner k+1 of triangle t) the half-edge running
// the other way. False unless each directed edge occurs once and has its opposite, which
// is exactly a closed, consistently oriented 2-manifold (of one or more bodies).
bool FindTwins(const std::vector<uint32_t>& indices, std::vector<uint32_t>& twin);

// Body number of every triangle, bodies numbered from 0 in order of first triangle;
// returns the number of bodies. `twin` as FindTwins gives it.
uint32_t LabelBodies(const std::vector<uint32_t>& twin, std::vector<uint32_t>& body);

// Six times the signed volume enclosed by each body, measured about `origin`.
std::vector<double> SignedBodyVolumes6(const std::vector<float>& positions, const std::vector<uint32_t>& indices,
                                       const std::vector<uint32_t>& body, uint32_t bodyCount);

// A triangle whose plane the kernel cannot define: twice its area over its longest
// edge (its smallest height) is below the modelling precision, three collinear corners
// included.
bool IsSliver(const std::vector<float>& positions, uint32_t a, uint32_t b, uint32_t c);

// A mesh that needs no repair: closed, consistently oriented, manifold, no sliver, and
// every body encloses a clearly positive volume.
bool IsSoundClosedMesh(const std::vector<float>& positions, const std::vector<uint32_t>& indices);

// Bounding-box diagonal of the positions.
double MeshDiagonal(const std::vector<float>& positions);

} // namespace tavrel
