#pragma once

#include <filesystem>

namespace tavrel {

// The folder that holds the running executable; icons and fixtures live beside it.
std::filesystem::path ExecutableFolder();

} // namespace tavrel
