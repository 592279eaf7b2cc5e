#pragma once

#include "document/ProjectData.h"
#include "scene/ProjectSnapshot.h"
#include "scene/Scene.h"

#include <optional>
#include <ostream>
#include <string>

namespace tavrel {

class BatchPrompts;

// Reads the project and builds the scene from it; nothing, with a one-line error on `err`,
// when the file is not a readable project.
std::optional<ProjectData> LoadBatchProject(const std::string& path, Scene& scene, HeadlessProjectHost& host,
                                            BatchPrompts& prompts, std::ostream& err);

// False, naming each one on `err`, when some part's file is missing or unreadable.
bool AllPartFilesFound(const Scene& scene, std::ostream& err);

} // namespace tavrel
