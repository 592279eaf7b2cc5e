#pragma once

#include "import/ImportResult.h"

#include <istream>
#include <string>

namespace tavrel {

// Reads a binary or ASCII STL (decided by the file size alone), welds its vertices,
// simplifies and sews the mesh. Failures leave no mesh and an "STL..." error.
ImportResult ReadStlModel(const std::string& path);

// Both append to the mesh's positions and indices and widen its bounds.
bool ReadStlBinary(std::istream& stream, TriangleMesh& mesh, std::string& error);
bool ReadStlAscii(std::istream& stream, TriangleMesh& mesh, std::string& error);

} // namespace tavrel
