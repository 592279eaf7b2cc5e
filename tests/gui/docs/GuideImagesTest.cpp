// Every picture the user guide and the README show is there and shows something: scripts/docs
// takes them, and a guide edited without running it must not point at nothing.
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <wx/image.h>

#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>
#include <unordered_set>
#include <vector>

namespace tavrel::test {
namespace {

namespace fs = std::filesystem;

// The guide's pages are this wide at most (scripts/docs scales the pictures down to it).
constexpr int kGuideWidth = 1000;
// A screenshot of a window has hundreds of colours; a blank or failed grab has a few.
constexpr size_t kFewestColours = 64;

// The targets of the Markdown images `![text](target)` in the text.
std::vector<std::string> ImageTargets(const std::string& markdown) {
    static const std::regex image(R"(!\[[^\]]*\]\(([^)\s]+)[^)]*\))");
    std::vector<std::string> targets;
    for (auto it = std::sregex_iterator(markdown.begin(), markdown.end(), image); it != std::sregex_iterator(); ++it)
        targets.push_back((*it)[1].str());
    return targets;
}

size_t DistinctColours(const wxImage& image) {
    std::unordered_set<uint32_t> colours;
    const unsigned char* rgb = image.GetData();
    const size_t pixels = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
    for (size_t i = 0; i < pixels; ++i)
        colours.insert(uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2]);
    return colours.size();
}

TEST(GuideImages, FindsTheTargetsOfMarkdownImagesOnly) {
    EXPECT_EQ(ImageTargets("![Start](images/a.png) and [a link](b.md)\n![](c/d.png \"title\")"),
              (std::vector<std::string>{"images/a.png", "c/d.png"}));
}

TEST(GuideImages, EveryPictureExistsLoadsAndIsNotBlank) {
    const fs::path source(TAVREL_SOURCE_DIR);
    size_t checked = 0;
    for (const fs::path& document : {source / "docs" / "guide.md", source / "README.md"}) {
        ASSERT_TRUE(fs::exists(document)) << document;
        const std::vector<std::string> targets = ImageTargets(ReadFile(document.string()));
        if (document.filename() == "guide.md") {
            EXPECT_FALSE(targets.empty()) << "the guide shows no picture";
        }
        for (const std::string& target : targets) {
            SCOPED_TRACE(document.filename().string() + ": " + target);
            const fs::path picture = document.parent_path() / target;
            ASSERT_TRUE(fs::is_regular_file(picture)) << "missing " << picture << " (run scripts/docs)";
            EXPECT_EQ(picture.extension(), ".png");
            wxImage image;
            ASSERT_TRUE(image.LoadFile(picture.string(), wxBITMAP_TYPE_PNG)) << "not a PNG";
            EXPECT_LE(image.GetWidth(), kGuideWidth);
            EXPECT_GE(DistinctColours(image), kFewestColours) << "blank";
            ++checked;
        }
    }
    EXPECT_GT(checked, 0u);
}

} // namespace
} // namespace tavrel::test
