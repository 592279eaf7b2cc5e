#pragma once

#include <string>

namespace tavrel {

// Reads the whole file; false when it cannot be opened.
bool ReadTextFile(const std::string& path, std::string& content);

// A regular file this process may read.
bool IsReadableFile(const std::string& path);

// Whether an atomic write could replace the file: its folder takes new files and the file, if
// there, is not read-only.
bool CanReplaceFile(const std::string& path);

// Writes the content to a temporary file beside the target and renames it over the
// target only once everything was written and flushed, so a failed write never
// destroys the previous file. False when anything failed; the target is then untouched.
bool WriteTextFileAtomically(const std::string& path, const std::string& content);

} // namespace tavrel
