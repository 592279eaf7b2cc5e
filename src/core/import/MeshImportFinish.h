#pragma once

#include "import/ImportResult.h"

namespace tavrel {

inline constexpr const char* kInvalidCoordinates = "The file contains invalid coordinates (not a number or infinite).";

// The common end of the mesh readers: refuse non-finite coordinates (`error` is set), simplify
// to the user's level, sew into a shape, set the flags and append the mesh to the result.
void FinishMeshImport(TriangleMesh&& mesh, ImportResult& result);

} // namespace tavrel
