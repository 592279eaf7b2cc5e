#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tavrel {

// What decides where Tavrel keeps its files: the executable's folder and the user's
// XDG base directories as the environment gives them.
struct LocationInputs {
    std::filesystem::path executableFolder;
    bool executableFolderWritable = true;
    std::string home;          // $HOME
    std::string xdgConfigHome; // $XDG_CONFIG_HOME
    std::string xdgDataHome;   // $XDG_DATA_HOME
};

// Where the settings, fixtures and icons are. A build folder or a portable copy keeps
// everything beside the executable; an installed copy (one with ../share/tavrel) or a
// read-only folder uses the user's configuration and data folders.
struct AppLocations {
    std::filesystem::path settingsFile;
    std::filesystem::path userFixtures;                // where new fixtures are saved
    std::vector<std::filesystem::path> fixtureFolders; // listed by the fixture chooser, user's first
    std::filesystem::path resourceFolder;              // holds res/icons and res/logos
    // Where the recovery copies of unsaved designs go, beside the settings; empty (recovery
    // off) when the only folder left would be a shared one under /tmp.
    std::filesystem::path recoveryFolder;
};

AppLocations ResolveAppLocations(const LocationInputs& inputs);

// The folder that holds the running executable.
std::filesystem::path ExecutableFolder();

// The locations for the running executable and the current environment.
AppLocations CurrentAppLocations();

} // namespace tavrel
