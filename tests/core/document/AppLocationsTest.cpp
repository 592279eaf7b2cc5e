#include "support/TestFiles.h"

#include "document/AppLocations.h"
#include "document/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tavrel {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

struct LocationCase {
    const char* name;
    bool installed;    // share/tavrel beside bin/
    bool resBesideExe; // res/ beside the executable
    bool writable;
    const char* xdgConfig;
    const char* xdgData;
    // Expected, with {exe}, {share} and {home} replaced.
    const char* settings;
    const char* userFixtures;
    std::vector<std::string> listed;
    const char* resources;
};

std::string Expand(std::string text, const fs::path& exe, const fs::path& share, const fs::path& home) {
    for (const auto& [key, value] :
         {std::pair<std::string, fs::path>{"{exe}", exe}, {"{share}", share}, {"{home}", home}}) {
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key))
            text.replace(at, key.size(), value.string());
    }
    return text;
}

TEST(AppLocationsTest, FollowTheLayoutTheWritabilityAndTheXdgFolders) {
    // clang-format off
    const std::vector<LocationCase> cases = {
        {"build folder", false, true, true, "", "", "{exe}/tavrel.cfg", "{exe}/fixtures", {"{exe}/fixtures"}, "{exe}"},
        {"read-only portable copy", false, true, false, "/cfg", "/data", "/cfg/tavrel/tavrel.cfg",
         "/data/tavrel/fixtures", {"/data/tavrel/fixtures", "{exe}/fixtures"}, "{exe}"},
        {"installed, read-only", true, false, false, "/cfg", "/data", "/cfg/tavrel/tavrel.cfg",
         "/data/tavrel/fixtures", {"/data/tavrel/fixtures", "{share}/fixtures"}, "{share}"},
        // Root may write into /usr/bin: an installed copy still keeps its files apart.
        {"installed, writable", true, false, true, "/cfg", "/data", "/cfg/tavrel/tavrel.cfg",
         "/data/tavrel/fixtures", {"/data/tavrel/fixtures", "{share}/fixtures"}, "{share}"},
        {"installed, no XDG variables", true, false, false, "", "", "{home}/.config/tavrel/tavrel.cfg",
         "{home}/.local/share/tavrel/fixtures", {"{home}/.local/share/tavrel/fixtures", "{share}/fixtures"}, "{share}"},
        {"relative XDG values are ignored", true, false, false, "cfg", "data", "{home}/.config/tavrel/tavrel.cfg",
         "{home}/.local/share/tavrel/fixtures", {"{home}/.local/share/tavrel/fixtures", "{share}/fixtures"}, "{share}"},
        {"installed with icons beside the executable", true, true, false, "/cfg", "/data", "/cfg/tavrel/tavrel.cfg",
         "/data/tavrel/fixtures", {"/data/tavrel/fixtures", "{share}/fixtures"}, "{exe}"},
    };
    // clang-format on
    for (const LocationCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder root;
        const fs::path exe = root.Path() / "prefix" / "bin";
        const fs::path share = root.Path() / "prefix" / "share" / "tavrel";
        const fs::path home = root.Path() / "home";
        fs::create_directories(exe);
        if (c.installed) fs::create_directories(share / "fixtures");
        if (c.resBesideExe) fs::create_directories(exe / "res");

        const AppLocations locations = ResolveAppLocations({exe, c.writable, home.string(), c.xdgConfig, c.xdgData});
        EXPECT_EQ(locations.settingsFile, fs::path(Expand(c.settings, exe, share, home)));
        EXPECT_EQ(locations.userFixtures, fs::path(Expand(c.userFixtures, exe, share, home)));
        std::vector<fs::path> listed;
        for (const std::string& folder : c.listed)
            listed.push_back(Expand(folder, exe, share, home));
        EXPECT_EQ(locations.fixtureFolders, listed);
        EXPECT_EQ(locations.resourceFolder, fs::path(Expand(c.resources, exe, share, home)));
        EXPECT_EQ(locations.recoveryFolder, locations.settingsFile.parent_path() / "recovery");
    }
}

// Recovery copies hold a user's designs: never in a folder under /tmp that others share.
TEST(AppLocationsTest, WithoutAHomeRecoveryIsOffUnlessTheSettingsHaveAFolderOfTheirOwn) {
    TempFolder root;
    const fs::path exe = root.Path() / "prefix" / "bin";
    fs::create_directories(exe);
    fs::create_directories(root.Path() / "prefix" / "share" / "tavrel");
    EXPECT_TRUE(ResolveAppLocations({exe, false, "", "", ""}).recoveryFolder.empty());
    EXPECT_TRUE(ResolveAppLocations({exe, false, "", "relative", ""}).recoveryFolder.empty());
    EXPECT_EQ(ResolveAppLocations({exe, false, "", "/cfg", ""}).recoveryFolder, fs::path("/cfg/tavrel/recovery"));

    TempFolder build;
    EXPECT_EQ(ResolveAppLocations({build.Path(), true, "", "", ""}).recoveryFolder, build.Path() / "recovery");
}

TEST(AppLocationsTest, FailedSettingsWriteIsSaidOnceOnStandardError) {
    TempFolder folder;
    test::WriteFile(folder.File("blocker"), "a file where the folder should be");
    const fs::path file = folder.Path() / "blocker" / "tavrel.cfg";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SetSetting("lastFixture", "/x.fixture", file));
    EXPECT_FALSE(SetSetting("meshImportQuality", "1", file));
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string line = "tavrel: could not write the settings file " + file.string() + "\n";
    EXPECT_EQ(said, line);
}

} // namespace
} // namespace tavrel
