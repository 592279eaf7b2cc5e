#pragma once

#include <Bnd_Box.hxx>
#include <gp_XYZ.hxx>

#include <vector>

namespace tavrel {

// Signed volume of the part of a closed triangle set (three corners per triangle, wound
// outward) inside an axis-aligned box: each triangle spans a tetrahedron with the box
// centre, and the signed tetrahedra, clipped to the box, add up to the enclosed volume.
double VolumeInsideBox(const std::vector<gp_XYZ>& corners, const Bnd_Box& box);

// Signed volume the triangle set encloses.
double EnclosedVolume(const std::vector<gp_XYZ>& corners);

} // namespace tavrel
