#pragma once

#include <TopoDS_Shape.hxx>

#include <string>
#include <vector>

namespace tavrel {

// What the kernel's checker finds wrong with a shape, in a few words each ("open shell",
// "self-intersecting wire", ...), each named once; empty when the shape is valid. A null
// shape or a checker that fails gives "not checkable".
std::vector<std::string> ShapeFaults(const TopoDS_Shape& shape);

// The faults of `after` that `before` does not have.
std::vector<std::string> NewFaults(const std::vector<std::string>& before, const std::vector<std::string>& after);

} // namespace tavrel
