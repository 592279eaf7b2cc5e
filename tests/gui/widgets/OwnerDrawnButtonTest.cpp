#include "widgets/PerspectiveButton.h"
#include "widgets/RoundedButton.h"
#include "widgets/Theme.h"
#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include <cstdlib>

namespace tavrel {
namespace {

struct ColourCase {
    const char* name;
    wxColour background;
    bool enabled, pressed, hover;
    wxColour body;
    wxColour text;
    wxColour ring;
};

void PrintTo(const ColourCase& c, std::ostream* out) { *out << c.name; }

class RoundedButtonColoursTest : public testing::TestWithParam<ColourCase> {};

TEST_P(RoundedButtonColoursTest, FollowsTheStateRules) {
    const ColourCase& c = GetParam();
    const RoundedButtonColours colours = ComputeRoundedButtonColours(
        c.background, wxColour(255, 255, 255), wxColour(54, 64, 83), c.enabled, c.pressed, c.hover);
    EXPECT_EQ(colours.body, c.body) << c.name;
    EXPECT_EQ(colours.text, c.text) << c.name;
    EXPECT_EQ(colours.focusRing, c.ring) << c.name;
}

const wxColour White(255, 255, 255);

INSTANTIATE_TEST_SUITE_P(
    States, RoundedButtonColoursTest,
    testing::Values(
        ColourCase{"idle", {100, 150, 200}, true, false, false, {100, 150, 200}, White, {135, 185, 235}},
        ColourCase{"hover", {100, 150, 200}, true, false, true, {112, 162, 212}, White, {147, 197, 247}},
        ColourCase{"hover caps at 255", {250, 10, 244}, true, false, true, {255, 22, 255}, White, {255, 57, 255}},
        ColourCase{"pressed inside", {10, 20, 100}, true, true, true, {0, 4, 84}, White, {35, 39, 119}},
        ColourCase{"pressed outside", {10, 20, 100}, true, true, false, {10, 20, 100}, White, {45, 55, 135}},
        // 0.45 * own + 0.55 * parent, truncated: 74.7 -> 74, 102.7 -> 102, 135.65 -> 135.
        ColourCase{"disabled", {100, 150, 200}, false, false, true, {74, 102, 135}, {144, 149, 160}, {109, 137, 170}}),
    [](const testing::TestParamInfo<ColourCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(RoundedButtonColours, KeepsTheAlphaOfTheBodyUnderHover) {
    const RoundedButtonColours colours =
        ComputeRoundedButtonColours(wxColour(10, 10, 10, 128), *wxWHITE, wxColour(0, 0, 0), true, false, true);
    EXPECT_EQ(colours.body.Alpha(), 128);
}

bool Near(const wxColour& a, const wxColour& b, int tolerance = 3) {
    return std::abs(a.Red() - b.Red()) <= tolerance && std::abs(a.Green() - b.Green()) <= tolerance &&
           std::abs(a.Blue() - b.Blue()) <= tolerance;
}

wxColour PixelAt(const wxImage& image, int x, int y) {
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// A frame with a panel in the window background holding the control under test.
class ButtonFixture : public testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "buttons", wxPoint(40, 40), wxSize(320, 200));
        panel = new wxPanel(frame);
        panel->SetBackgroundColour(WindowBackground);
        panel->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
            ++clicks;
            lastId = event.GetId();
        });
    }
    void TearDown() override {
        frame->Destroy();
        test::PumpEvents();
    }

    void Mouse(wxWindow* window, wxEventType type, int x, int y) {
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(x, y));
        event.SetEventObject(window);
        event.SetId(window->GetId());
        window->GetEventHandler()->ProcessEvent(event);
    }
    void Key(wxWindow* window, int code) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    int clicks = 0;
    int lastId = 0;
};

using RoundedButtonTest = ButtonFixture;

TEST_F(RoundedButtonTest, PaintsItsBodyOverTheParentAndBlendsWhenDisabled) {
    auto* button = new RoundedButton(panel, 7001, "", wxPoint(20, 20), wxSize(100, 40));
    button->SetBackgroundColour(wxColour(200, 40, 40));
    test::ShowAndSettle(frame);

    wxImage image = test::GrabWindow(button);
    EXPECT_TRUE(Near(PixelAt(image, 50, 20), wxColour(200, 40, 40))) << PixelAt(image, 50, 20).GetAsString();
    // The rounded corner leaves the parent's colour in the outermost pixel.
    EXPECT_TRUE(Near(PixelAt(image, 0, 0), WindowBackground, 40)) << PixelAt(image, 0, 0).GetAsString();

    button->Disable();
    image = test::GrabWindow(button);
    EXPECT_TRUE(Near(PixelAt(image, 50, 20), wxColour(119, 53, 63))) << PixelAt(image, 50, 20).GetAsString();
}

TEST_F(RoundedButtonTest, DrawsTheFocusRingOnlyWithFocusWhileEnabled) {
    auto* button = new RoundedButton(panel, 7001, "", wxPoint(20, 20), wxSize(100, 40));
    button->SetBackgroundColour(wxColour(100, 40, 40));
    auto* other = new RoundedButton(panel, 7002, "", wxPoint(150, 20), wxSize(100, 40));
    test::ShowAndSettle(frame);
    other->SetFocus();
    test::PumpEvents();
    EXPECT_TRUE(Near(PixelAt(test::GrabWindow(button), 0, 20), wxColour(100, 40, 40)))
        << PixelAt(test::GrabWindow(button), 0, 20).GetAsString();

    button->SetFocus();
    test::PumpEvents();
    ASSERT_TRUE(button->HasFocus());
    EXPECT_TRUE(Near(PixelAt(test::GrabWindow(button), 0, 20), wxColour(135, 75, 75), 12))
        << PixelAt(test::GrabWindow(button), 0, 20).GetAsString();
}

TEST_F(RoundedButtonTest, ClicksOnlyWhenReleasedInsideAfterPressingIt) {
    auto* button = new RoundedButton(panel, 7001, "Go", wxPoint(20, 20), wxSize(100, 40));
    test::ShowAndSettle(frame);

    Mouse(button, wxEVT_LEFT_DOWN, 10, 10);
    EXPECT_TRUE(button->IsPressed());
    Mouse(button, wxEVT_LEFT_UP, 10, 10);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(lastId, 7001);
    EXPECT_FALSE(button->IsPressed());

    Mouse(button, wxEVT_LEFT_DOWN, 10, 10);
    Mouse(button, wxEVT_LEAVE_WINDOW, 150, 10);
    Mouse(button, wxEVT_LEFT_UP, 150, 10);
    EXPECT_EQ(clicks, 1) << "released outside";

    Mouse(button, wxEVT_LEFT_DOWN, 10, 10);
    Mouse(button, wxEVT_LEAVE_WINDOW, 150, 10);
    Mouse(button, wxEVT_ENTER_WINDOW, 99, 39);
    Mouse(button, wxEVT_LEFT_UP, 99, 39);
    EXPECT_EQ(clicks, 2) << "dragged back in";

    Mouse(button, wxEVT_LEFT_UP, 10, 10);
    EXPECT_EQ(clicks, 2) << "release without press";

    Mouse(button, wxEVT_LEFT_DOWN, 10, 10);
    wxMouseCaptureLostEvent lost(button->GetId());
    button->GetEventHandler()->ProcessEvent(lost);
    EXPECT_FALSE(button->IsPressed());
    Mouse(button, wxEVT_LEFT_UP, 10, 10);
    EXPECT_EQ(clicks, 2) << "capture lost";
}

TEST_F(RoundedButtonTest, ActivationKeysClickAndDisabledButtonsIgnoreEverything) {
    auto* button = new RoundedButton(panel, 7001, "Go", wxPoint(20, 20), wxSize(100, 40));
    test::ShowAndSettle(frame);
    for (int key : {WXK_RETURN, WXK_SPACE, WXK_NUMPAD_ENTER})
        Key(button, key);
    EXPECT_EQ(clicks, 3);
    Key(button, 'A');
    Key(button, WXK_ESCAPE);
    EXPECT_EQ(clicks, 3);

    button->Disable();
    EXPECT_FALSE(button->AcceptsFocus());
    Key(button, WXK_RETURN);
    Mouse(button, wxEVT_LEFT_DOWN, 10, 10);
    EXPECT_FALSE(button->IsPressed());
    Mouse(button, wxEVT_LEFT_UP, 10, 10);
    EXPECT_EQ(clicks, 3);
}

TEST_F(RoundedButtonTest, TabMovesTheFocusOnToTheNextButton) {
    auto* first = new RoundedButton(panel, 7001, "One", wxPoint(20, 20), wxSize(100, 40));
    auto* second = new RoundedButton(panel, 7002, "Two", wxPoint(150, 20), wxSize(100, 40));
    test::ShowAndSettle(frame);
    first->SetFocus();
    test::PumpEvents();
    ASSERT_TRUE(first->HasFocus());
    wxUIActionSimulator keyboard;
    keyboard.Char(WXK_TAB);
    test::PumpEvents(std::chrono::milliseconds(100));
    EXPECT_TRUE(second->HasFocus());
    EXPECT_EQ(clicks, 0);
}

TEST_F(RoundedButtonTest, TracksHoverAndSizesToItsLabel) {
    auto* button = new RoundedButton(panel, 7001, "Select");
    auto* empty = new RoundedButton(panel, 7002, "");
    EXPECT_EQ(button->GetForegroundColour(), *wxBLACK);
    EXPECT_EQ(button->GetBackgroundColour(), WindowBackground);
    EXPECT_EQ(button->GetBestSize(), button->GetTextExtent("Select") + wxSize(20, 16));
    EXPECT_EQ(empty->GetBestSize(), empty->GetTextExtent("M") + wxSize(20, 16));
    EXPECT_EQ(button->GetLabel(), "Select");

    Mouse(button, wxEVT_ENTER_WINDOW, 1, 1);
    EXPECT_TRUE(button->IsHovered());
    Mouse(button, wxEVT_LEAVE_WINDOW, -1, -1);
    EXPECT_FALSE(button->IsHovered());
}

using PerspectiveButtonTest = ButtonFixture;

TEST_F(PerspectiveButtonTest, SelectedTabIsFilledAndUnderlinedOthersBlendIntoTheParent) {
    auto* tab = new PerspectiveButton(panel, 7101, "", wxPoint(20, 20), wxSize(120, 40));
    tab->SetBackgroundColour(CardBackground);
    test::ShowAndSettle(frame);

    wxImage image = test::GrabWindow(tab);
    EXPECT_TRUE(Near(PixelAt(image, 60, 20), WindowBackground)) << PixelAt(image, 60, 20).GetAsString();
    EXPECT_TRUE(Near(PixelAt(image, 60, 39), WindowBackground));

    tab->SetSelected(true);
    test::PumpEvents();
    image = test::GrabWindow(tab);
    EXPECT_TRUE(Near(PixelAt(image, 60, 20), CardBackground));
    EXPECT_TRUE(Near(PixelAt(image, 60, 37), PerspectiveAccent));
    EXPECT_TRUE(Near(PixelAt(image, 60, 39), PerspectiveAccent));
    EXPECT_TRUE(Near(PixelAt(image, 60, 36), CardBackground));

    tab->SetSelected(false);
    Mouse(tab, wxEVT_ENTER_WINDOW, 1, 1);
    test::PumpEvents();
    EXPECT_TRUE(Near(PixelAt(test::GrabWindow(tab), 60, 20), wxColour(64, 74, 93)));
}

TEST_F(PerspectiveButtonTest, SetSelectedRepaintsOnlyOnChange) {
    auto* tab = new PerspectiveButton(panel, 7101, "Prepare", wxPoint(20, 20), wxSize(120, 40));
    int paints = 0;
    tab->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    });
    test::ShowAndSettle(frame);

    paints = 0;
    tab->SetSelected(false);
    test::PumpEvents(std::chrono::milliseconds(100));
    EXPECT_EQ(paints, 0);
    tab->SetSelected(true);
    test::PumpEvents(std::chrono::milliseconds(100));
    EXPECT_GE(paints, 1);
    EXPECT_TRUE(tab->IsSelected());
}

TEST_F(PerspectiveButtonTest, ClicksLikeARoundedButtonAndSizesWithWiderPadding) {
    auto* tab = new PerspectiveButton(panel, 7101, "Preview");
    test::ShowAndSettle(frame);
    EXPECT_EQ(tab->GetForegroundColour(), *wxWHITE);
    EXPECT_EQ(tab->GetBestSize(), tab->GetTextExtent("Preview") + wxSize(36, 16));
    Mouse(tab, wxEVT_LEFT_DOWN, 5, 5);
    Mouse(tab, wxEVT_LEFT_UP, 5, 5);
    Key(tab, WXK_SPACE);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(lastId, 7101);
}

} // namespace
} // namespace tavrel
