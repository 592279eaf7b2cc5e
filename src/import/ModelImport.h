#pragma once

#include "import/ImportResult.h"

#include <string>

namespace tavrel {

// The text after the last "." of the whole path, lower-cased; empty without a ".".
std::string FileExtension(const std::string& path);

// True for the formats that are read as triangle meshes ("stl" and "obj").
bool IsMeshFormat(const std::string& path);

// The one entry point for model files: dispatches on the extension to the STEP, STL
// or OBJ reader. The deflections are used for STEP only.
ImportResult ImportModelFile(const std::string& path, double linearDeflection, double angularDeflection);

} // namespace tavrel
