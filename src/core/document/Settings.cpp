#include "document/Settings.h"

#include "document/AppLocations.h"
#include "document/TextFile.h"
#include "document/TextFormat.h"

#include <atomic>
#include <iostream>
#include <string_view>
#include <system_error>

namespace tavrel {
namespace fs = std::filesystem;

fs::path SettingsPath() { return CurrentAppLocations().settingsFile; }

SettingsMap LoadSettings(const fs::path& file) {
    SettingsMap settings;
    std::string text;
    if (!ReadTextFile(file.string(), text)) return settings;

    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        settings.try_emplace(std::string(line.substr(0, eq)), std::string(line.substr(eq + 1)));
    }
    return settings;
}

bool SetSetting(const std::string& key, const std::string& value, const fs::path& file) {
    SettingsMap settings = LoadSettings(file);
    settings[key] = value;
    std::string text;
    for (const auto& [k, v] : settings)
        text += k + "=" + v + "\n";
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (WriteTextFileAtomically(file.string(), text)) return true;
    // Said once: a settings folder that cannot be written stays so for the whole run.
    static std::atomic_flag reported;
    if (!reported.test_and_set()) std::cerr << "tavrel: could not write the settings file " << file.string() << "\n";
    return false;
}

int32_t GetIntSetting(const std::string& key, const fs::path& file) {
    const SettingsMap settings = LoadSettings(file);
    const auto it = settings.find(key);
    if (it == settings.end()) return 2;
    return ParseLeadingInt(it->second).value_or(2);
}

std::string GetLastFixture(const fs::path& file) {
    const SettingsMap settings = LoadSettings(file);
    const auto it = settings.find("lastFixture");
    return it == settings.end() ? std::string() : it->second;
}

} // namespace tavrel
