#include "import/MeshImportQuality.h"

#include <atomic>
#include <string>

namespace tavrel {
namespace {

constexpr int32_t kNotLoaded = -1;
constexpr int32_t kDefaultLevel = 2;

std::atomic<int32_t> cachedLevel{kNotLoaded};

} // namespace

int32_t MeshImportQuality(const std::filesystem::path& settingsFile) {
    int32_t level = cachedLevel.load();
    if (level != kNotLoaded) return level;
    level = GetIntSetting("meshImportQuality", settingsFile);
    if (level < 0 || level > 3) level = kDefaultLevel;
    cachedLevel.store(level);
    return level;
}

uint32_t SimplificationTarget(const std::filesystem::path& settingsFile) {
    switch (MeshImportQuality(settingsFile)) {
    case 0: return 0;
    case 1: return 2000;
    case 3: return 50000;
    default: return 10000;
    }
}

bool SetMeshImportQuality(int32_t level, const std::filesystem::path& settingsFile) {
    cachedLevel.store(level);
    return SetSetting("meshImportQuality", std::to_string(level), settingsFile);
}

void UseMeshImportQuality(int32_t level) { cachedLevel.store(level < 0 || level > 3 ? kDefaultLevel : level); }

void ForgetMeshImportQuality() { cachedLevel.store(kNotLoaded); }

} // namespace tavrel
