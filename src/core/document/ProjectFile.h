#pragma once

#include "document/ProjectData.h"

#include <filesystem>
#include <string>

namespace tavrel {

// Writes the snapshot as a ".tvp" project file. False with "Could not write file: <path>",
// leaving any previous file intact.
bool WriteProjectFile(const std::string& path, const ProjectData& data, std::string& error);

// The text WriteProjectFile would write at `path` (paths relative to its folder).
std::string ProjectFileText(const std::string& path, const ProjectData& data);

// Reads a project file tolerantly: it fails only on a file that cannot be opened ("Could not
// open file: <path>") or that is no project, having no version in a [project] section
// ("Not a Tavrel project: <path>").
bool ReadProjectFile(const std::string& path, ProjectData& data, std::string& error);

std::string RelativeProjectPath(const std::string& path, const std::filesystem::path& baseFolder);
// A relative path is taken in the project's folder only, whether the file is there or not.
std::string ResolveProjectPath(const std::string& text, const std::filesystem::path& baseFolder);

} // namespace tavrel
