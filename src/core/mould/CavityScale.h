#pragma once

#include "document/Shrinkage.h"

#include <TopoDS_Shape.hxx>

#include <optional>

namespace tavrel {

// A placed part grown into its cavity by the shrinkage allowance, about the point of the
// parting plane under the centre of its bounding box, so that its parting line stays in the
// parting plane. The shape itself without an allowance; nothing when the kernel fails.
std::optional<TopoDS_Shape> ScaleToCavity(const TopoDS_Shape& placed, const Shrinkage& shrinkage);

} // namespace tavrel
