#pragma once

#include "document/SceneTypes.h"

#include <TopoDS_Shape.hxx>

#include <cstddef>

namespace tavrel {

// Edges bounding only one face (seams and degenerated edges do not count).
size_t CountFreeEdges(const TopoDS_Shape& shape);

// Sets `checked`, `closed` (faces present and no free edge) and `valid` (the kernel's
// checker accepts the shape). A null shape is neither closed nor valid.
void CheckSolidShape(const TopoDS_Shape& shape, SolidFindings& findings);

// The solids of a shape read from a file, and what lies outside every solid.
struct SolidPieces {
    TopoDS_Shape solids; // the one solid, a compound of several, or null
    size_t solidCount = 0;
    size_t looseShells = 0;
    size_t looseFaces = 0; // faces in no shell
};

SolidPieces CollectSolids(const TopoDS_Shape& shape);

// True when the shape is a solid or a compound (at any depth) holding only solids.
bool IsSolidOrSolids(const TopoDS_Shape& shape);

} // namespace tavrel
