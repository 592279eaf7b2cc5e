#include "widgets/ToolTile.h"
#include "widgets/Theme.h"
#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/tglbtn.h>

namespace tavrel {
namespace {

class ToolTileTest : public testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "tiles", wxPoint(40, 40), wxSize(320, 200));
        panel = new wxPanel(frame);
        panel->SetBackgroundColour(WindowBackground);
        panel->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent& event) {
            events.push_back("toggle " + std::to_string(event.GetId()) + " " + std::to_string(event.GetInt()));
        });
        panel->Bind(wxEVT_BUTTON,
                    [this](wxCommandEvent& event) { events.push_back("button " + std::to_string(event.GetId())); });
    }
    void TearDown() override {
        frame->Destroy();
        test::PumpEvents();
    }
    void Mouse(wxWindow* window, wxEventType type) {
        wxMouseEvent event(type);
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    std::vector<std::string> events;
};

TEST_F(ToolTileTest, ToggleTileFlipsRecoloursAndReportsItsState) {
    auto* tile = new ToolTile(panel, 6104, "Move", true, "res/icons/arrows-move.svg");
    EXPECT_TRUE(tile->HasIcon());
    EXPECT_EQ(tile->GetBackgroundColour(), AccentBackground);
    EXPECT_EQ(tile->GetMinSize().y, 34);

    Mouse(tile, wxEVT_LEFT_UP);
    EXPECT_TRUE(tile->IsActive());
    EXPECT_EQ(tile->GetBackgroundColour(), AccentActive);
    Mouse(tile, wxEVT_LEFT_UP);
    EXPECT_FALSE(tile->IsActive());
    EXPECT_EQ(tile->GetBackgroundColour(), AccentBackground);
    EXPECT_EQ(events, (std::vector<std::string>{"toggle 6104 1", "toggle 6104 0"}));
}

TEST_F(ToolTileTest, ClicksOnTheLabelCountAsClicksOnTheTile) {
    auto* tile = new ToolTile(panel, 6108, "Center", false, "res/icons/focus-centered.svg");
    for (wxWindow* child : tile->GetChildren())
        Mouse(child, wxEVT_LEFT_UP);
    Mouse(tile, wxEVT_LEFT_UP);
    EXPECT_EQ(events, std::vector<std::string>(3, "button 6108"));
    EXPECT_FALSE(tile->IsActive());
}

TEST_F(ToolTileTest, SetActiveFromTheRegistrySendsNothing) {
    auto* tile = new ToolTile(panel, 6105, "Rotate", true, "res/icons/rotate-2.svg");
    tile->SetActive(true);
    EXPECT_TRUE(tile->IsActive());
    EXPECT_EQ(tile->GetBackgroundColour(), AccentActive);
    tile->SetActive(false);
    EXPECT_EQ(tile->GetBackgroundColour(), AccentBackground);
    EXPECT_TRUE(events.empty());
}

TEST_F(ToolTileTest, HoverHighlightsOnlyInactiveTiles) {
    auto* tile = new ToolTile(panel, 6106, "Scale", true, "res/icons/resize.svg");
    test::ShowAndSettle(frame);
    const wxPoint pointer = wxGetMousePosition();
    ASSERT_FALSE(tile->GetScreenRect().Contains(pointer));

    Mouse(tile, wxEVT_ENTER_WINDOW);
    EXPECT_EQ(tile->GetBackgroundColour(), AccentHover);
    Mouse(tile, wxEVT_LEAVE_WINDOW);
    EXPECT_EQ(tile->GetBackgroundColour(), AccentBackground);

    tile->SetActive(true);
    Mouse(tile, wxEVT_ENTER_WINDOW);
    Mouse(tile, wxEVT_LEAVE_WINDOW);
    EXPECT_EQ(tile->GetBackgroundColour(), AccentActive);
}

TEST_F(ToolTileTest, PaintsRoundedTilesInTheirStateColours) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* move = new ToolTile(panel, 6104, "Move", true, "res/icons/arrows-move.svg");
    auto* centre = new ToolTile(panel, 6108, "Center", false, "res/icons/focus-centered.svg");
    row->Add(move, 1, wxALL, 4);
    row->Add(centre, 1, wxALL, 4);
    panel->SetSizer(row);
    move->SetActive(true);
    test::ShowAndSettle(frame);
    frame->Layout();
    ASSERT_TRUE(test::SaveGrab(panel, "tool-tiles.png"));

    const auto pixel = [](ToolTile* tile, int x, int y) {
        const wxImage image = test::GrabWindow(tile);
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    };
    EXPECT_EQ(pixel(move, 3, 17), AccentActive);
    EXPECT_EQ(pixel(centre, 3, 17), AccentBackground);
    EXPECT_EQ(pixel(centre, 0, 0), WindowBackground) << "rounded corner";
}

TEST_F(ToolTileTest, MissingIconLeavesJustTheLabel) {
    auto* tile = new ToolTile(panel, 6107, "Pattern", true, "res/icons/absent.svg");
    EXPECT_FALSE(tile->HasIcon());
    EXPECT_EQ(tile->GetChildren().size(), 1u);
}

} // namespace
} // namespace tavrel
