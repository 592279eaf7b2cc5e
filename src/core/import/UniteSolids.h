#pragma once

#include <TopoDS_Shape.hxx>

#include <cstddef>

namespace tavrel {

// Solids that overlap or share a face, fused into one; the others as they were.
struct UnitedSolids {
    TopoDS_Shape shape;       // null when no two solids were united
    size_t united = 0;        // solids that went into a union
    bool overlapping = false; // some of them shared volume, not only faces
};

// A part made of bodies that touch is one cavity: cut body by body, the kernel meets
// coincident faces at every contact. Groups whose fusion fails or is not valid stay apart.
UnitedSolids UniteTouchingSolids(const TopoDS_Shape& shape);

} // namespace tavrel
