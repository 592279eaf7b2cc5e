#pragma once

#include "import/ImportResult.h"

#include <string>

namespace tavrel {

// Reads a STEP file, meshes it with the given absolute deflections and collects the
// triangles of every face. The shape is kept exactly as transferred.
ImportResult ReadStepModel(const std::string& path, double linearDeflection, double angularDeflection);

} // namespace tavrel
