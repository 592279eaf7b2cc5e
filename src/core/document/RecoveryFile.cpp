#include "document/RecoveryFile.h"

#include "document/ProjectFile.h"
#include "document/TextFile.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>
#include <sstream>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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

// The file opened (made when missing) and locked for this process; -1 when either failed.
int LockedFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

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

OrphanedCopy::OrphanedCopy(std::filesystem::path copy, std::filesystem::path lock, int lockFd)
    : copy(std::move(copy)), lock(std::move(lock)), lockFd(lockFd) {}

OrphanedCopy::OrphanedCopy(OrphanedCopy&& other) noexcept
    : copy(std::move(other.copy)), lock(std::move(other.lock)), lockFd(std::exchange(other.lockFd, -1)) {}

OrphanedCopy& OrphanedCopy::operator=(OrphanedCopy&& other) noexcept {
    if (this == &other) return *this;
    if (lockFd >= 0) ::close(lockFd);
    copy = std::move(other.copy);
    lock = std::move(other.lock);
    lockFd = std::exchange(other.lockFd, -1);
    return *this;
}

OrphanedCopy::~OrphanedCopy() {
    if (lockFd >= 0) ::close(lockFd);
}

void OrphanedCopy::Discard() {
    std::error_code ignored;
    std::filesystem::remove(copy, ignored);
    std::filesystem::remove(lock, ignored);
}

RecoverySlot::RecoverySlot(std::filesystem::path folderPath) : folder(std::move(folderPath)) {
    if (folder.empty()) return;
    std::error_code failed;
    std::filesystem::create_directories(folder, failed);
    std::random_device random;
    char id[40];
    std::snprintf(id, sizeof id, "%ld-%08x", static_cast<long>(::getpid()), random());
    const std::filesystem::path candidateLock = folder / (std::string(id) + ".lock");
    const int fd = LockedFile(candidateLock);
    if (fd < 0) return;
    lockFd = fd;
    lock = candidateLock;
    copy = folder / (std::string(id) + ".tvp");
}

RecoverySlot::~RecoverySlot() {
    if (lockFd < 0) return;
    std::error_code ignored;
    if (!std::filesystem::exists(copy, ignored)) std::filesystem::remove(lock, ignored);
    ::close(lockFd);
}

bool RecoverySlot::Write(const ProjectData& data, const std::string& projectPath) {
    return Enabled() && WriteRecoveryFile(copy, data, projectPath);
}

void RecoverySlot::Remove() {
    if (!Enabled()) return;
    std::error_code ignored;
    std::filesystem::remove(copy, ignored);
}

bool RecoverySlot::Adopt(OrphanedCopy& orphan) {
    if (!Enabled()) return false;
    std::error_code failed;
    std::filesystem::rename(orphan.copy, copy, failed);
    if (failed) return false;
    orphan.Discard();
    return true;
}

std::vector<OrphanedCopy> RecoverySlot::FindOrphans() const {
    std::vector<std::pair<std::filesystem::file_time_type, OrphanedCopy>> found;
    if (!Enabled()) return {};
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(folder, failed)) {
        const std::filesystem::path path = entry.path();
        if (path.extension() != ".tvp" || path == copy) continue;
        std::filesystem::path lockPath = path;
        lockPath.replace_extension(".lock");
        const int fd = LockedFile(lockPath);
        if (fd < 0) continue; // its instance still runs, or another start is offering it
        std::error_code noTime;
        const auto stamp = std::filesystem::last_write_time(path, noTime);
        found.emplace_back(stamp, OrphanedCopy(path, lockPath, fd));
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<OrphanedCopy> orphans;
    for (auto& [stamp, orphan] : found)
        orphans.push_back(std::move(orphan));
    return orphans;
}

} // namespace tavrel
