#pragma once

#include "import/ImportResult.h"

namespace tavrel {

// The common end of the mesh readers: simplify to the user's level, sew into a shape,
// set the flags and append the mesh to the result.
void FinishMeshImport(TriangleMesh&& mesh, ImportResult& result);

} // namespace tavrel
