#pragma once

#include <TopoDS_Shape.hxx>

#include <string>

namespace tavrel::test {

// Writes the shape as an AP214 STEP file; false when the writer fails.
bool WriteStepFile(const TopoDS_Shape& shape, const std::string& path);

// Writes a binary STL of the shape's tessellation; `insideOut` reverses every facet.
bool WriteStlFile(const TopoDS_Shape& shape, const std::string& path, bool insideOut = false);

} // namespace tavrel::test
