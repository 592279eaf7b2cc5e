/*
 * Checks that settings are kept as plain key=value lines and read back as text or integers. The
 * fixture gives each test its own temporary folder, so a file left by one test is not seen by the
 * next. Tests write through SetSetting or WriteFile, then compare either the raw text or the
 * parsed value.
 */
#include "support/TestFiles.h"

#include "document/Settings.h"

#include <gtest/gtest.h>

namespace tavrel {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

class SettingsTest : public ::testing::Test {
protected:
    // Must stay declared before file, whose initialiser calls folder.Path(); members are
    // initialised in declaration order.
    TempFolder folder;
    std::filesystem::path file = folder.Path() / "tavrel.cfg";
};

TEST_F(SettingsTest, LivesBesideTheExecutable) {
    EXPECT_EQ(SettingsPath().filename(), "tavrel.cfg");
    EXPECT_EQ(SettingsPath().parent_path(), std::filesystem::canonical("/proc/self/exe").parent_path());
}

TEST_F(SettingsTest, MissingFileReadsAsDefaultsAndFirstWriteCreatesIt) {
    EXPECT_EQ(GetLastFixture(file), "");
    EXPECT_EQ(GetIntSetting("meshImportQuality", file), 2);
    SetSetting("meshImportQuality", "3", file);
    EXPECT_EQ(ReadFile(file.string()), "meshImportQuality=3\n");
    EXPECT_EQ(GetIntSetting("meshImportQuality", file), 3);
}

TEST_F(SettingsTest, FirstOccurrenceWinsAndRewriteKeepsOneSortedCopy) {
    WriteFile(file.string(), "# note\r\nmeshImportQuality=1\r\nlastFixture=/a.fixture\r\nlastFixture=/b.fixture\r\n"
                             " other = x\r\nno equals here\r\n");
    EXPECT_EQ(GetLastFixture(file), "/a.fixture");
    EXPECT_EQ(GetIntSetting("meshImportQuality", file), 1);
    EXPECT_EQ(LoadSettings(file).count(" other "), 1u);

    // Setting one key rewrites the whole file. The note, the line without an equals sign and the
    // second lastFixture disappear, CRLF becomes LF, and the blank in " other " sorts it before
    // the letters.
    SetSetting("zeta", "", file);
    EXPECT_EQ(ReadFile(file.string()), " other = x\nlastFixture=/a.fixture\nmeshImportQuality=1\nzeta=\n");
}

TEST_F(SettingsTest, IntegerValues) {
    // Leading digits are enough, so "3x" gives 3. Text without digits and a number too large for
    // an int both fall back to the default 2.
    const std::pair<const char*, int> cases[] = {{"abc", 2}, {"", 2}, {"3x", 3}, {" 1", 1}, {"-1", -1},
                                                 {"99999999999", 2}, {"+0", 0}};
    for (const auto& [value, expected] : cases) {
        SetSetting("meshImportQuality", value, file);
        EXPECT_EQ(GetIntSetting("meshImportQuality", file), expected) << "value '" << value << "'";
    }
}

// The user's configuration folder of an installed copy may not exist yet.
TEST_F(SettingsTest, FirstWriteCreatesAMissingFolder) {
    // Two folder levels are missing, so creating just the direct parent would not be enough.
    const auto missing = folder.Path() / "no-folder" / "tavrel" / "tavrel.cfg";
    SetSetting("lastFixture", "x", missing);
    EXPECT_EQ(GetLastFixture(missing), "x");
}

} // namespace
} // namespace tavrel
