/*
 * Checks how moulding shrinkage becomes a cavity scale and a text for the user, and how it is
 * stored in a project file. The first test calls the calculations directly. The other two go
 * through a file in a temporary folder: one writes and reads back the same value, the other feeds
 * handwritten lines to the reader alone.
 */
#include "support/TestFiles.h"

#include "document/ProjectFile.h"
#include "document/Shrinkage.h"

#include <gtest/gtest.h>

namespace tavrel {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

TEST(Shrinkage, FactorsAndWordsSayWhichWayTheCavityGoes) {
    EXPECT_FALSE(HasShrinkage({}));
    // Data sheets give moulding shrinkage relative to the cavity: part = cavity × (1 − S).
    EXPECT_DOUBLE_EQ(ShrinkageFactors(Shrinkage{0.5f})[1], 1.0 / (1.0 - double(0.5f) / 100.0));
    // With perAxis set, the uniform 9 plays no part: Z takes 0.7 %, so its factor is 1 / (1 -
    // 0.007) = 1 / 0.993.
    const Shrinkage perAxis{9.0f, true, 0.5f, 0.6f, 0.7f};
    EXPECT_NEAR(ShrinkageFactors(perAxis)[2], 1.0 / 0.993, 1e-7);
    EXPECT_EQ(CavityScaleText({}), "Cavity at the part's size");
    // 1 / (1 - 0.02) = 1.020408, shown with four decimals.
    EXPECT_EQ(CavityScaleText(Shrinkage{2.0f}), "Cavity \u00d71.0204 for 2 %");
    EXPECT_EQ(CavityScaleText(Shrinkage{0.5f}), "Cavity \u00d71.0050 for 0.5 %");
    EXPECT_EQ(CavityScaleText(perAxis),
              "Cavity X \u00d71.0050, Y \u00d71.0060, Z \u00d71.0070 for X 0.5 %, Y 0.6 %, Z 0.7 %");
    // The allowed range is 0 to 5. A missing value and NaN both become 0; NaN needs care because
    // it compares false with either limit.
    EXPECT_EQ(ClampShrinkagePercent(std::nullopt), 0.0f);
    EXPECT_EQ(ClampShrinkagePercent(-1.0), 0.0f);
    EXPECT_EQ(ClampShrinkagePercent(12.0), 5.0f);
    EXPECT_EQ(ClampShrinkagePercent(std::nan("")), 0.0f);
    EXPECT_EQ(ClampShrinkagePercent(1.5), 1.5f);
}

TEST(ShrinkageFile, RoundTripsAndOldFilesReadAsNone) {
    TempFolder folder;
    const std::string path = folder.File("p.tvp");
    std::string error;
    for (const Shrinkage& shrinkage : {Shrinkage{}, Shrinkage{0.5f}, Shrinkage{0.0f, true, 0.5f, 0.6f, 0.7f}}) {
        ProjectData saved;
        saved.parameters.shrinkage = shrinkage;
        ASSERT_TRUE(WriteProjectFile(path, saved, error)) << error;
        const std::string text = ReadFile(path);
        // The blank after the name keeps shrinkageX from matching. Without shrinkage the key is
        // absent, while per-axis values are expected to write it beside the axis keys.
        EXPECT_EQ(text.find("shrinkage ") != std::string::npos, HasShrinkage(shrinkage) || shrinkage.perAxis);
        EXPECT_EQ(text.find("shrinkageX") != std::string::npos, shrinkage.perAxis);
        ProjectData loaded;
        ASSERT_TRUE(ReadProjectFile(path, loaded, error));
        EXPECT_EQ(loaded.parameters.shrinkage, shrinkage);
    }
}

TEST(ShrinkageFile, StoredValuesAreHeldToTheAllowedRange) {
    TempFolder folder;
    const std::string path = folder.File("p.tvp");
    // Too large a value is held at 5; nan, negative numbers and words give none. A single axis key
    // is enough to switch to per-axis values, with the other axes at 0.
    const std::pair<std::string, Shrinkage> cases[] = {
        {"shrinkage = 0.8\n", Shrinkage{0.8f}}, {"shrinkage = 9\n", Shrinkage{5.0f}},
        {"shrinkage = nan\n", Shrinkage{}},     {"shrinkage = -2\n", Shrinkage{}},
        {"shrinkage = abc\n", Shrinkage{}},     {"shrinkageY = 1.5\n", Shrinkage{0.0f, true, 0.0f, 1.5f, 0.0f}},
    };
    for (const auto& [lines, expected] : cases) {
        SCOPED_TRACE(lines);
        // The tested lines are appended last so that they fall into the [parameters] section.
        WriteFile(path, "[project]\nversion = 2\n\n[parameters]\nventWidth = 2\n" + lines);
        ProjectData loaded;
        std::string error;
        ASSERT_TRUE(ReadProjectFile(path, loaded, error));
        EXPECT_EQ(loaded.parameters.shrinkage, expected);
    }
}

} // namespace
} // namespace tavrel
