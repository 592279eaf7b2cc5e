#pragma once

#include "import/TriangleMesh.h"

#include <TopoDS_Shape.hxx>

#include <string>
#include <vector>

namespace tavrel {

// What every model reader returns. Success means an empty `error`.
struct ImportResult {
    std::vector<TriangleMesh> meshes; // one on success, none on failure
    TopoDS_Shape shape;
    bool hasShape = false;
    bool isSolid = false;
    std::string error;
};

} // namespace tavrel
