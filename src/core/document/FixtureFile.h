#pragma once

#include "document/FixtureDefinition.h"

#include <filesystem>
#include <string>

namespace tavrel {

// Fills the definition from a ".fixture" file. False with "Could not open file: <path>"
// or "Fixture file is missing modelA or modelB entries."; the reader is otherwise tolerant.
bool ReadFixtureFile(const std::string& path, FixtureDefinition& definition, std::string& error);

// Writes the definition; model paths become relative to the file's folder.
// False with "Could not write file: <path>", leaving any previous file intact.
bool WriteFixtureFile(const std::string& path, const FixtureDefinition& definition, std::string& error);

// A model path of a fixture file, resolved against (or made relative to) its folder.
std::string ResolveModelPath(const std::string& value, const std::filesystem::path& baseFolder);
std::string RelativeModelPath(const std::string& model, const std::filesystem::path& baseFolder);

} // namespace tavrel
