#pragma once

#include "document/ProjectData.h"
#include "scene/Scene.h"

#include <string>
#include <vector>

namespace tavrel {

// The stand-in of a project's part whose file could not be read: its path and placement.
SceneObject MissingPart(const ProjectObjectEntry& entry);

// The files of the scene's missing parts, in part order.
std::vector<std::string> MissingPartFiles(const Scene& scene);

// "These part files could not be found:" and one path a line.
std::string MissingPartsText(const std::vector<std::string>& files);

} // namespace tavrel
