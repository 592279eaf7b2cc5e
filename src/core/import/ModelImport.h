#pragma once

#include "import/ImportResult.h"

#include <exception>
#include <string>

namespace tavrel {

// The text after the last "." of the whole path, lower-cased; empty without a ".".
std::string FileExtension(const std::string& path);

// True for the formats that are read as triangle meshes ("stl" and "obj").
bool IsMeshFormat(const std::string& path);

// The reason shown under "Import failed" for an exception that ended an import.
std::string ImportFailureText(const std::exception_ptr& failure);

// The one entry point for model files: dispatches on the extension to the STEP, STL
// or OBJ reader. The deflections are used for STEP only. Nothing a reader throws gets
// past it: running out of memory or any other failure becomes the result's error.
ImportResult ImportModelFile(const std::string& path, double linearDeflection, double angularDeflection);

} // namespace tavrel
