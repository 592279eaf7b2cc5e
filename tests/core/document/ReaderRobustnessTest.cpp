#include "support/TestFiles.h"

#include "document/FixtureFile.h"
#include "document/ProjectFile.h"
#include "document/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace tavrel {
namespace {

using test::TempFolder;
using test::WriteFile;

std::string Garbage(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xff);
    return bytes;
}

// None of our readers may crash or hang on damaged input; the tolerant ones still succeed, and a
// project read fails only on what is no project.
TEST(ReaderRobustness, SurvivesDamagedInput) {
    const std::string fixture = "[fixture]\nmodelA = a.step\nmodelB = b.step\n[injection_point.0]\nlabel = P\nx = 1\n";
    const std::string project = "[project]\nversion = 2\n[object.0]\npath = p.stl\nposX = 1\n[sprue]\nradius = 3\n";
    const std::pair<const char*, std::string> inputs[] = {
        {"empty", ""},
        {"truncated fixture", fixture.substr(0, 50)},
        {"truncated project", project.substr(0, 45)},
        {"binary garbage", Garbage(64 * 1024, 1)},
        {"garbage with brackets", std::string("[") + Garbage(4096, 2) + "\n[\n]\n=\n[=]\n==\n"},
        {"very long line", "[fixture]\nmodelA = " + std::string(8 << 20, 'a') + "\nmodelB=" + std::string(70000, '[')},
        {"very long header", std::string("[") + std::string(1 << 20, 'x') + "]\nmodelA=a\n"},
        {"carriage returns only", std::string(1000, '\r')},
        {"nul bytes", std::string("[fixture]\0\nmodelA=\0\0\nmodelB=b\n", 28)},
        {"lone bracket", "[\n[]\n[ ]\n"},
    };

    TempFolder folder;
    for (const auto& [name, content] : inputs) {
        SCOPED_TRACE(name);
        const std::string path = folder.File("input");
        WriteFile(path, content);

        FixtureDefinition definition;
        std::string error;
        if (!ReadFixtureFile(path, definition, error)) {
            EXPECT_EQ(error, "Fixture file is missing modelA or modelB entries.");
        }

        ProjectData data;
        if (!ReadProjectFile(path, data, error)) {
            EXPECT_EQ(error, "Not a Tavrel project: " + path);
        }

        LoadSettings(path);
        GetIntSetting("meshImportQuality", path);
    }
}

TEST(ReaderRobustness, RealModelFilesAreNotFixturesOrProjects) {
    if (!std::filesystem::is_directory(TAVREL_TESTDATA_DIR)) {
        GTEST_SKIP() << "shared test data not found at " << TAVREL_TESTDATA_DIR;
    }
    for (const char* name : {"torus.STL", "cube.step", "fandisk.obj"}) {
        const std::string path = std::string(TAVREL_TESTDATA_DIR) + "/" + name;
        SCOPED_TRACE(path);
        FixtureDefinition definition;
        std::string error;
        EXPECT_FALSE(ReadFixtureFile(path, definition, error));
        ProjectData data;
        EXPECT_FALSE(ReadProjectFile(path, data, error));
        EXPECT_EQ(error, "Not a Tavrel project: " + path);
    }
}

TEST(ReaderRobustness, AFolderIsNotAFile) {
    TempFolder folder;
    FixtureDefinition definition;
    std::string error;
    EXPECT_FALSE(ReadFixtureFile(folder.Path().string(), definition, error));
    EXPECT_EQ(error, "Could not open file: " + folder.Path().string());
    ProjectData data;
    EXPECT_FALSE(ReadProjectFile(folder.Path().string(), data, error));
    EXPECT_TRUE(LoadSettings(folder.Path()).empty());
}

} // namespace
} // namespace tavrel
