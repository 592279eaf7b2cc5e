#pragma once

#include <filesystem>
#include <string>

namespace tavrel {

// The path lexically relative to the folder, both weakly canonical first; the path
// unchanged when that fails or no relative form exists. Empty stays empty.
std::string RelativePathTo(const std::string& path, const std::filesystem::path& baseFolder);

// The text joined to the folder (an absolute text replaces it) in canonical form; the
// text exactly as given when the file does not exist. Empty stays empty.
std::string ResolvePathIn(const std::string& text, const std::filesystem::path& baseFolder);

// The folder a file's relative paths are taken against: its parent as written
// (empty for a bare file name, meaning the current folder).
std::filesystem::path BaseFolderOf(const std::string& filePath);

} // namespace tavrel
