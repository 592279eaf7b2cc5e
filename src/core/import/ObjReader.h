#pragma once

#include "import/ImportResult.h"

#include <istream>
#include <string>

namespace tavrel {

// Reads the "v" and "f" records of a Wavefront OBJ file, then simplifies and sews the mesh.
ImportResult ReadObjModel(const std::string& path);

// The "v" and "f" records of an OBJ text, appended to the mesh; never fails.
void ReadObjRecords(std::istream& stream, TriangleMesh& mesh);

} // namespace tavrel
