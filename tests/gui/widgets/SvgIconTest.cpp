#include "widgets/SvgIcon.h"
#include "support/TestFiles.h"
#include "document/AppLocations.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/log.h>

#include <filesystem>

namespace tavrel {
namespace {

struct RecolourCase {
    const char* svg;
    const char* expected;
};

void PrintTo(const RecolourCase& c, std::ostream* out) { *out << c.svg; }

class RecolourSvgTextTest : public testing::TestWithParam<RecolourCase> {};

TEST_P(RecolourSvgTextTest, ReplacesOnlyTheDocumentedSpellings) {
    EXPECT_EQ(RecolourSvgText(GetParam().svg), wxString(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Spellings, RecolourSvgTextTest,
                         testing::Values(RecolourCase{R"(stroke="currentColor")", R"(stroke="white")"},
                                         RecolourCase{R"(style="fill:currentColor")", R"(style="fill:white")"},
                                         RecolourCase{R"(fill="black")", R"(fill="white")"},
                                         RecolourCase{R"(fill="#000000")", R"(fill="white")"},
                                         RecolourCase{R"(fill="#000")", R"(fill="white")"},
                                         RecolourCase{R"(fill="#000" stroke="black")",
                                                      R"(fill="white" stroke="white")"},
                                         RecolourCase{R"(fill='black')", R"(fill='black')"},
                                         RecolourCase{R"(style="fill:black")", R"(style="fill:black")"},
                                         RecolourCase{R"(fill="Black")", R"(fill="Black")"},
                                         RecolourCase{R"(fill="#111111")", R"(fill="#111111")"},
                                         RecolourCase{R"(fill="#0000")", R"(fill="#0000")"}));

std::string SquareSvg(const std::string& fill) {
    return R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">)"
           R"(<rect x="0" y="0" width="16" height="16" fill=")" +
           fill + R"("/></svg>)";
}

wxColour CentreOf(const wxBitmapBundle& bundle) {
    const wxImage image = bundle.GetBitmap(wxSize(16, 16)).ConvertToImage();
    return wxColour(image.GetRed(8, 8), image.GetGreen(8, 8), image.GetBlue(8, 8));
}

TEST(LoadSvgIcon, DrawsQuotedBlackWhiteAndKeepsOtherDarkShades) {
    test::TempFolder folder;
    test::WriteFile(folder.File("black.svg"), SquareSvg("#000000"));
    test::WriteFile(folder.File("grey.svg"), SquareSvg("#222222"));

    EXPECT_EQ(CentreOf(LoadSvgIcon(folder.File("black.svg"), wxSize(16, 16), true)), *wxWHITE);
    EXPECT_EQ(CentreOf(LoadSvgIcon(folder.File("black.svg"), wxSize(16, 16), false)), *wxBLACK);
    EXPECT_EQ(CentreOf(LoadSvgIcon(folder.File("grey.svg"), wxSize(16, 16), true)), wxColour(0x22, 0x22, 0x22));
}

TEST(LoadSvgIcon, ReadsFilesWithAByteOrderMark) {
    test::TempFolder folder;
    test::WriteFile(folder.File("bom.svg"), "\xEF\xBB\xBF" + SquareSvg("black"));
    EXPECT_EQ(CentreOf(LoadSvgIcon(folder.File("bom.svg"), wxSize(16, 16), true)), *wxWHITE);
}

// Counts what reaches the toolkit's log, where the application would show a message box.
class CountingLog : public wxLog {
public:
    int records = 0;

protected:
    void DoLogRecord(wxLogLevel, const wxString&, const wxLogRecordInfo&) override { ++records; }
};

TEST(LoadSvgIcon, MissingOrEmptyPathGivesAnEmptyBundleSilently) {
    test::TempFolder folder;
    auto* counting = new CountingLog;
    wxLog* previous = wxLog::SetActiveTarget(counting);
    EXPECT_FALSE(LoadSvgIcon("", wxSize(18, 18), true).IsOk());
    EXPECT_FALSE(LoadSvgIcon(folder.File("absent.svg"), wxSize(18, 18), true).IsOk());
    EXPECT_FALSE(LoadSvgIcon("res/icons/absent.svg", wxSize(18, 18), true).IsOk());
    EXPECT_FALSE(LoadSvgIcon(folder.Path().string(), wxSize(18, 18), true).IsOk());
    wxLog::FlushActive();
    EXPECT_EQ(counting->records, 0);
    delete wxLog::SetActiveTarget(previous);
}

TEST(LoadSvgIcon, RelativePathsAreTakenBesideTheExecutableNotTheWorkingFolder) {
    test::TempFolder elsewhere;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(elsewhere.Path());
    const wxBitmapBundle icon = LoadToolIcon("res/icons/arrows-move.svg");
    std::filesystem::current_path(previous);

    ASSERT_TRUE(icon.IsOk()) << "icons are copied to " << (ExecutableFolder() / "res").string();
    EXPECT_EQ(icon.GetDefaultSize(), wxSize(18, 18));
}

class InstalledIconTest : public testing::TestWithParam<const char*> {};

// Every icon the windows load is installed, and the recoloured line art is white on transparent.
TEST_P(InstalledIconTest, LoadsAndDrawsNoBlack) {
    const bool recolour = std::string(GetParam()).find("logos/") == std::string::npos;
    const wxBitmapBundle icon = LoadSvgIcon(GetParam(), wxSize(18, 18), recolour);
    ASSERT_TRUE(icon.IsOk());
    if (!recolour) return;
    const wxImage image = icon.GetBitmap(wxSize(36, 36)).ConvertToImage();
    ASSERT_TRUE(image.HasAlpha());
    int drawn = 0;
    int dark = 0;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            if (image.GetAlpha(x, y) < 200) continue;
            ++drawn;
            if (image.GetRed(x, y) < 200 || image.GetGreen(x, y) < 200 || image.GetBlue(x, y) < 200) ++dark;
        }
    }
    EXPECT_GT(drawn, 10);
    EXPECT_EQ(dark, 0);
}

INSTANTIATE_TEST_SUITE_P(Icons, InstalledIconTest,
                         testing::Values("res/icons/arrows-move.svg", "res/icons/rotate-2.svg", "res/icons/resize.svg",
                                         "res/icons/focus-centered.svg", "res/icons/align-face.svg",
                                         "res/icons/pattern.svg", "res/icons/align-midplane.svg",
                                         "res/icons/chevron-right.svg", "res/icons/chevron-down.svg",
                                         "res/logos/logo-icon-nobackground.svg"));

} // namespace
} // namespace tavrel
