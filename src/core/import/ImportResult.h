#pragma once

#include "document/SceneTypes.h"
#include "document/UserPrompts.h"
#include "geometry/TriangleMesh.h"

#include <TopoDS_Shape.hxx>

#include <string>
#include <vector>

namespace tavrel {

// A message the import shows once the object is in the scene.
struct ImportNotice {
    std::string caption;
    std::string text;
    MessageStyle style = MessageStyle::Warning;
};

// What every model reader returns. Success means an empty `error`.
struct ImportResult {
    std::vector<TriangleMesh> meshes; // one on success, none on failure
    TopoDS_Shape shape;
    bool hasShape = false;
    bool isSolid = false;
    std::string error;
    SolidFindings findings;
    std::vector<ImportNotice> notices; // besides the "Non-manifold mesh" warning
};

} // namespace tavrel
