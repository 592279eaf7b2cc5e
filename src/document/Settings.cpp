#include "document/Settings.h"

#include "document/TextFile.h"
#include "document/TextFormat.h"

#include <string_view>

namespace tavrel {
namespace fs = std::filesystem;

fs::path SettingsPath() {
    std::error_code ec;
    const fs::path executable = fs::read_symlink("/proc/self/exe", ec);
    return (ec ? fs::current_path(ec) : executable.parent_path()) / "tavrel.cfg";
}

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

void SetSetting(const std::string& key, const std::string& value, const fs::path& file) {
    SettingsMap settings = LoadSettings(file);
    settings[key] = value;
    std::string text;
    for (const auto& [k, v] : settings) text += k + "=" + v + "\n";
    WriteTextFileAtomically(file.string(), text);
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
