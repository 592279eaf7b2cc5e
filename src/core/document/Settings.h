#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace tavrel {

using SettingsMap = std::map<std::string, std::string>;

// "tavrel.cfg" beside the running executable, or in the user's configuration folder when
// Tavrel is installed or its folder is read-only.
std::filesystem::path SettingsPath();

// Every call reads the file afresh; nothing is cached. A missing or unreadable file is
// empty; a failed write returns false and is said once on standard error. `file` exists so
// tests can use their own folder.
SettingsMap LoadSettings(const std::filesystem::path& file = SettingsPath());
bool SetSetting(const std::string& key, const std::string& value, const std::filesystem::path& file = SettingsPath());

// The leading base-10 number of the value; 2 when absent, empty, not a number or out of range.
int32_t GetIntSetting(const std::string& key, const std::filesystem::path& file = SettingsPath());

// The value of "lastFixture", empty when absent.
std::string GetLastFixture(const std::filesystem::path& file = SettingsPath());

} // namespace tavrel
