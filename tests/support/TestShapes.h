#pragma once

#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>

#include <string>

namespace tavrel::test {

// An axis-aligned box from its corner and size.
TopoDS_Shape Box(const gp_Pnt& corner, double dx, double dy, double dz);

// The blank halves of the tests' fixtures: 120 x 30 x 100 mm above (A) and below (B) the
// parting plane, centred on the Y axis.
TopoDS_Shape BlankHalfA();
TopoDS_Shape BlankHalfB();

// Writes the shape as an AP214 STEP file; false when the writer fails.
bool WriteStepFile(const TopoDS_Shape& shape, const std::string& path);

// Writes a binary STL of the shape's tessellation; `insideOut` reverses every facet.
bool WriteStlFile(const TopoDS_Shape& shape, const std::string& path, bool insideOut = false);

} // namespace tavrel::test
