#pragma once

#include "document/Settings.h"

#include <cstdint>
#include <filesystem>

namespace tavrel {

// Simplification level of STL and OBJ imports: 0 Off, 1 Draft, 2 Normal, 3 High.
// Read once from the settings ("meshImportQuality"; out of range gives 2) and cached
// for the life of the process.
int32_t MeshImportQuality(const std::filesystem::path& settingsFile = SettingsPath());

// Target triangles of the cached level: 0 (Off), 2000, 10000 or 50000.
uint32_t SimplificationTarget(const std::filesystem::path& settingsFile = SettingsPath());

// Sets the cached level and writes it to the settings at once.
// False when the settings file could not be written (the level is still used).
bool SetMeshImportQuality(int32_t level, const std::filesystem::path& settingsFile = SettingsPath());

// Uses the level for this process without writing it to the settings: a project's own level.
// Out of range gives 2.
void UseMeshImportQuality(int32_t level);

// Drops the cached level so that the next use reads the settings again; lets tests
// start from a settings file of their own.
void ForgetMeshImportQuality();

} // namespace tavrel
