#pragma once

#include "mould/PrintMesh.h"
#include "scene/Scene.h"

#include <string>
#include <vector>

namespace tavrel {

// What an export for printing wrote, and a sentence for each thing that went wrong.
struct PrintExportResult {
    std::vector<std::string> written;
    std::vector<std::string> errors;
};

// Writes Mould Half A and B, the shapes the STEP export takes, as the binary STL files
// BASE_a.stl and BASE_b.stl. A half that fails does not stop the other.
PrintExportResult WriteStlHalves(const Scene& scene, const std::string& base, const PrintSettings& settings);

// Writes both halves into BASE.3mf as the objects "Mould Half A" and "Mould Half B"; only
// when every half could be meshed, so the file never lacks one silently.
PrintExportResult WriteThreeMfHalves(const Scene& scene, const std::string& base, const PrintSettings& settings);

} // namespace tavrel
