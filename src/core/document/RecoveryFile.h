#pragma once

#include "document/ProjectData.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tavrel {

// The copy of an unsaved design that survives a crash: a project file, plus the path the
// design was last saved under (empty for an untitled one).
struct RecoveredDesign {
    ProjectData data;
    std::string projectPath;
    std::string writtenAt; // local time of the copy, "2026-12-16 02:40"
};

// How long a modified design waits before its copy is written.
inline constexpr std::chrono::seconds kRecoveryInterval{30};

// Written atomically; false when it could not be.
bool WriteRecoveryFile(const std::filesystem::path& file, const ProjectData& data, const std::string& projectPath);

// Nothing when there is no readable copy.
std::optional<RecoveredDesign> ReadRecoveryFile(const std::filesystem::path& file);

// A copy left by an instance that is gone. Its lock is held from the moment it is found, so
// no other instance offers it at the same time; dropping the value lets it go again.
class OrphanedCopy {
public:
    OrphanedCopy(std::filesystem::path copy, std::filesystem::path lock, int lockFd);
    OrphanedCopy(OrphanedCopy&& other) noexcept;
    OrphanedCopy& operator=(OrphanedCopy&& other) noexcept;
    ~OrphanedCopy();

    const std::filesystem::path& File() const { return copy; }
    // Deletes the copy and its lock file.
    void Discard();

private:
    friend class RecoverySlot;
    std::filesystem::path copy;
    std::filesystem::path lock;
    int lockFd = -1;
};

// The recovery copies of every running instance live in one folder: each writes
// "<id>.tvp" and holds "<id>.lock" locked (flock) while it runs. A copy whose lock is free
// was left by an instance that did not close normally.
class RecoverySlot {
public:
    // Claims a slot of its own in `folder`; an empty folder turns recovery off.
    explicit RecoverySlot(std::filesystem::path folder);
    RecoverySlot(const RecoverySlot&) = delete;
    RecoverySlot& operator=(const RecoverySlot&) = delete;
    // Lets the lock go. The copy stays: one left now is an unclean exit's.
    ~RecoverySlot();

    bool Enabled() const { return lockFd >= 0; }
    const std::filesystem::path& Folder() const { return folder; }
    // This instance's copy; empty when recovery is off.
    const std::filesystem::path& CopyPath() const { return copy; }

    bool Write(const ProjectData& data, const std::string& projectPath);
    // Deletes this instance's copy, never another's.
    void Remove();
    // The orphan's copy becomes this instance's own; false when it could not be moved.
    bool Adopt(OrphanedCopy& orphan);

    // Copies of instances that are gone, newest first, each claimed.
    std::vector<OrphanedCopy> FindOrphans() const;

private:
    std::filesystem::path folder;
    std::filesystem::path copy;
    std::filesystem::path lock;
    int lockFd = -1;
};

} // namespace tavrel
