#pragma once

#include "document/ProjectData.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace tavrel {

// The copy of an unsaved design that survives a crash: a project file, plus the path the
// design was last saved under (empty for an untitled one).
struct RecoveredDesign {
    ProjectData data;
    std::string projectPath;
    std::string writtenAt; // local time of the copy, "2026-12-16 02:40"
};

// In the user's configuration folder, beside the settings.
std::filesystem::path DefaultRecoveryFile();

// How long a modified design waits before its copy is written.
inline constexpr std::chrono::seconds kRecoveryInterval{30};

// Written atomically; false when it could not be.
bool WriteRecoveryFile(const std::filesystem::path& file, const ProjectData& data, const std::string& projectPath);

// Nothing when there is no readable copy.
std::optional<RecoveredDesign> ReadRecoveryFile(const std::filesystem::path& file);

void RemoveRecoveryFile(const std::filesystem::path& file);

} // namespace tavrel
