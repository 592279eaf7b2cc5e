#pragma once

#include "scene/Scene.h"
#include "document/UserPrompts.h"

#include <optional>
#include <string>
#include <utility>

namespace tavrel {

// The Export command's dialogue: the mould state checks, the file choice, the two names
// derived from it and the overwrite question. Nothing when the user stops.
std::optional<std::pair<std::string, std::string>> ChooseExportPaths(MouldState state, const std::string& projectPath,
                                                                     UserPrompts& prompts);

// Writes Mould Half A and B (their cut shapes, or the blanks when not cut) as STEP files
// and reports the outcome. An empty path skips that half.
void ExportMouldHalves(const Scene& scene, const std::string& pathA, const std::string& pathB, UserPrompts& prompts);

} // namespace tavrel
