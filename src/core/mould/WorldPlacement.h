#pragma once

#include "document/SceneTypes.h"
#include "document/Shrinkage.h"
#include "mould/CavityScale.h"

#include <TopoDS_Shape.hxx>

#include <optional>
#include <string>

namespace tavrel {

// The shape moved into world space by the object's model matrix (geometry copied).
// Nothing when the matrix cannot be represented, e.g. a scale of 0.
std::optional<TopoDS_Shape> PlaceInWorld(const TopoDS_Shape& shape, const SceneObject& object);

// A STEP file read again: nothing when the reader does not finish reading it; the
// transferred shape otherwise (which may be null).
std::optional<TopoDS_Shape> ReadStepShape(const std::string& path);

// A part's source solid placed in the world and grown by the shrinkage allowance into its
// cavity: its shape, or else its file read again as STEP. `shape` is null when there is
// nothing to place; `unplaceable` when there was a shape but its model matrix or the
// allowance cannot move it (the cut then counts as failed).
struct PartSolid {
    TopoDS_Shape shape;
    bool unplaceable = false;
    std::optional<CavityGrowth> growth; // how the placed part grew; nothing without an allowance
};
PartSolid PlacePartSolid(const SceneObject& object, const Shrinkage& shrinkage = {});

} // namespace tavrel
