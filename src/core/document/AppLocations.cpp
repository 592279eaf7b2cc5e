#include "document/AppLocations.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace tavrel {
namespace fs = std::filesystem;
namespace {

// XDG asks to ignore relative values.
fs::path BaseFolder(const std::string& variable, const std::string& home, const char* fallback) {
    if (!variable.empty() && fs::path(variable).is_absolute()) return variable;
    return fs::path(home.empty() ? "/tmp" : home) / fallback;
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

AppLocations ResolveAppLocations(const LocationInputs& inputs) {
    const fs::path& exe = inputs.executableFolder;
    const fs::path shared = (exe / ".." / "share" / "tavrel").lexically_normal();
    std::error_code ec;
    const bool installed = fs::is_directory(shared, ec);

    AppLocations locations;
    locations.resourceFolder = !installed || fs::is_directory(exe / "res", ec) ? exe : shared;
    if (!installed && inputs.executableFolderWritable) {
        locations.settingsFile = exe / "tavrel.cfg";
        locations.userFixtures = exe / "fixtures";
        locations.fixtureFolders = {locations.userFixtures};
        locations.recoveryFolder = exe / "recovery";
        return locations;
    }
    const fs::path config = BaseFolder(inputs.xdgConfigHome, inputs.home, ".config");
    const bool sharedConfig = inputs.home.empty() && !fs::path(inputs.xdgConfigHome).is_absolute();
    if (!sharedConfig) locations.recoveryFolder = config / "tavrel" / "recovery";
    const fs::path data = BaseFolder(inputs.xdgDataHome, inputs.home, ".local/share");
    locations.settingsFile = config / "tavrel" / "tavrel.cfg";
    locations.userFixtures = data / "tavrel" / "fixtures";
    locations.fixtureFolders = {locations.userFixtures, installed ? shared / "fixtures" : exe / "fixtures"};
    return locations;
}

fs::path ExecutableFolder() {
    std::error_code ec;
    const fs::path executable = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path(ec) : executable.parent_path();
}

AppLocations CurrentAppLocations() {
    LocationInputs inputs;
    inputs.executableFolder = ExecutableFolder();
    inputs.executableFolderWritable = ::access(inputs.executableFolder.c_str(), W_OK) == 0;
    inputs.home = Environment("HOME");
    inputs.xdgConfigHome = Environment("XDG_CONFIG_HOME");
    inputs.xdgDataHome = Environment("XDG_DATA_HOME");
    return ResolveAppLocations(inputs);
}

} // namespace tavrel
