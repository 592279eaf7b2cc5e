#pragma once

#include "document/UserPrompts.h"
#include "mould/ExportFormat.h"
#include "mould/PrintMesh.h"
#include "scene/Scene.h"

#include <optional>
#include <string>
#include <vector>

namespace tavrel {

// What the Export dialogue settled on: the format, by the filter chosen in the file
// dialog, and the files it writes.
struct ExportChoice {
    ExportFormat format = ExportFormat::Step;
    std::string base; // folder and name, without extension
    std::vector<std::string> files;
};

// The Export command's dialogue: the mould state checks, the file choice and its format,
// the names derived from it and the overwrite question. Nothing when the user stops.
std::optional<ExportChoice> ChooseExportPaths(MouldState state, const std::string& projectPath, UserPrompts& prompts);

// The shape exported for a half: its cut shape, or else its blank in world space (read
// again from its STEP file when it holds no solid). A null shape when there is nothing to
// export; nothing when the blank could not be read again.
std::optional<TopoDS_Shape> ExportShapeOf(const SceneObject& half);

// Writes Mould Half A and B (their cut shapes, or the blanks when not cut) as STEP files
// and reports the outcome. An empty path skips that half.
void ExportMouldHalves(const Scene& scene, const std::string& pathA, const std::string& pathB, UserPrompts& prompts);

// Writes what the dialogue chose: the STEP pair, or the halves for printing with `print`.
void ExportChosen(const Scene& scene, const ExportChoice& choice, const PrintSettings& print, UserPrompts& prompts);

} // namespace tavrel
