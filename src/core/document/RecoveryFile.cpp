#include "document/RecoveryFile.h"

#include "document/ProjectFile.h"
#include "document/Settings.h"
#include "document/TextFile.h"

#include <ctime>
#include <sstream>

namespace tavrel {
namespace {

// The project reader ignores sections it does not know, so the copy stays a project file.
const char* const kPathKey = "projectPath = ";

std::string LocalTime(std::filesystem::file_time_type stamp) {
    const auto system = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        stamp - std::filesystem::file_time_type::clock::now() + std::chrono::system_clock::now());
    const std::time_t t = std::chrono::system_clock::to_time_t(system);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

} // namespace

std::filesystem::path DefaultRecoveryFile() { return SettingsPath().parent_path() / "recovery.tvp"; }

bool WriteRecoveryFile(const std::filesystem::path& file, const ProjectData& data, const std::string& projectPath) {
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    std::string text = ProjectFileText(file.string(), data);
    text += "\n\n[recovery]\n";
    text += kPathKey + projectPath + "\n";
    return WriteTextFileAtomically(file.string(), text);
}

std::optional<RecoveredDesign> ReadRecoveryFile(const std::filesystem::path& file) {
    RecoveredDesign design;
    std::string error, text;
    if (!ReadTextFile(file.string(), text) || !ReadProjectFile(file.string(), design.data, error)) return std::nullopt;
    const size_t section = text.rfind("\n[recovery]\n");
    if (section != std::string::npos) {
        std::istringstream lines(text.substr(section));
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind(kPathKey, 0) == 0) design.projectPath = line.substr(std::string(kPathKey).size());
        }
    }
    std::error_code failed;
    const auto stamp = std::filesystem::last_write_time(file, failed);
    if (!failed) design.writtenAt = LocalTime(stamp);
    return design;
}

void RemoveRecoveryFile(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

} // namespace tavrel
