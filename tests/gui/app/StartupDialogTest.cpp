#include "app/StartupDialog.h"
#include "support/TestFiles.h"
#include "document/AppLocations.h"
#include "widgets/RoundedButton.h"
#include "widgets/Theme.h"
#include "document/FixtureFile.h"
#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace tavrel {
namespace {

void WriteFixture(const fs::path& file, const std::string& modelA, const std::string& modelB) {
    fs::create_directories(file.parent_path());
    FixtureDefinition definition;
    definition.modelA = (file.parent_path() / modelA).string();
    definition.modelB = (file.parent_path() / modelB).string();
    std::string error;
    ASSERT_TRUE(WriteFixtureFile(file.string(), definition, error)) << error;
}

std::vector<std::string> Column(wxListCtrl* list, int column) {
    std::vector<std::string> texts;
    for (int row = 0; row < list->GetItemCount(); ++row)
        texts.push_back(list->GetItemText(row, column).utf8_string());
    return texts;
}

class StartupDialogTest : public testing::Test {
protected:
    void SetUp() override { frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(20, 20), wxSize(400, 300)); }
    void TearDown() override {
        frame->Destroy();
        test::PumpEvents();
    }
    StartupDialogOptions Options() const { return {fixtures.Path() / "fixtures", {}, {}}; }
    fs::path FixtureFile(const std::string& name) const { return fixtures.Path() / "fixtures" / name; }
    long RowOf(const StartupDialog& dialog, const fs::path& file) const {
        const auto& paths = dialog.FixturePaths();
        const auto at = std::find(paths.begin(), paths.end(), file.string());
        return at == paths.end() ? -1 : static_cast<long>(at - paths.begin());
    }

    test::TempFolder fixtures;
    wxFrame* frame = nullptr;
};

TEST_F(StartupDialogTest, ListsFixturesInSubFoldersByFileNameOnly) {
    WriteFixture(FixtureFile("one.fixture"), "a1.step", "b1.step");
    WriteFixture(FixtureFile("deep/twin.fixture"), "halves/a2.step", "b2.stp");
    WriteFixture(FixtureFile("other/twin.fixture"), "a3.step", "b3.step");
    WriteFixture(FixtureFile("shouting.FIXTURE"), "a4.step", "b4.step");
    test::WriteFile(FixtureFile("broken.fixture").string(), "[fixture]\nname=nothing\n");
    test::WriteFile(FixtureFile("notes.txt").string(), "modelA=a.step\nmodelB=b.step\n");

    StartupDialog dialog(frame, Options());
    wxListCtrl* list = dialog.FixtureList();
    ASSERT_EQ(list->GetItemCount(), 3);
    ASSERT_EQ(dialog.FixturePaths().size(), 3u);
    EXPECT_EQ(list->GetColumnCount(), 3);

    std::vector<std::string> names = Column(list, 0);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"one.fixture", "twin.fixture", "twin.fixture"}));
    const long deep = RowOf(dialog, FixtureFile("deep/twin.fixture"));
    ASSERT_GE(deep, 0);
    EXPECT_EQ(list->GetItemText(deep, 1), "a2.step");
    EXPECT_EQ(list->GetItemText(deep, 2), "b2.stp");
    EXPECT_FALSE(dialog.HasValidSelection());
    EXPECT_EQ(dialog.HalfALine(), wxString::FromUTF8("Mould Half A: \u2014"));
    EXPECT_EQ(dialog.HalfBLine(), wxString::FromUTF8("Mould Half B: \u2014"));
}

TEST_F(StartupDialogTest, SaysWhenTheFolderIsMissingOrHoldsNoFixtures) {
    {
        StartupDialog dialog(frame, Options());
        EXPECT_EQ(dialog.FixtureList()->GetItemCount(), 0);
        EXPECT_EQ(dialog.HalfALine(), "Mould Half A: (fixtures folder not found)");
    }
    fs::create_directories(FixtureFile("empty"));
    test::WriteFile(FixtureFile("readme.txt").string(), "nothing here");
    StartupDialog dialog(frame, Options());
    EXPECT_EQ(dialog.HalfALine(), "Mould Half A: (no fixtures found)");
}

TEST_F(StartupDialogTest, SelectingARowShowsTheFullModelPathsAndSelectEndsWithOk) {
    WriteFixture(FixtureFile("one.fixture"), "a1.step", "b1.step");
    StartupDialog dialog(frame, Options());
    dialog.OnFixtureSelected(5);
    dialog.OnFixtureSelected(-1);
    EXPECT_FALSE(dialog.HasValidSelection());

    dialog.OnFixtureSelected(0);
    ASSERT_TRUE(dialog.HasValidSelection());
    EXPECT_EQ(dialog.SelectedFixture().fixturePath, FixtureFile("one.fixture").string());
    // The lines show the model paths as the fixture stores them.
    EXPECT_EQ(dialog.HalfALine(), "Mould Half A: " + dialog.SelectedFixture().modelA);
    EXPECT_EQ(dialog.HalfBLine(), "Mould Half B: " + dialog.SelectedFixture().modelB);
    EXPECT_EQ(dialog.SelectedFixture().modelA, "a1.step");

    test::ModalAnswerer answerer;
    dialog.OnSelect();
    EXPECT_TRUE(answerer.messages.empty());
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
}

TEST_F(StartupDialogTest, SelectWithoutAFixtureWarnsAndStaysOpen) {
    WriteFixture(FixtureFile("one.fixture"), "a1.step", "b1.step");
    StartupDialog dialog(frame, Options());
    test::ShowAndSettle(&dialog);
    test::ModalAnswerer answerer;
    dialog.OnSelect();
    ASSERT_EQ(answerer.messages.size(), 1u);
    EXPECT_EQ(answerer.messages[0].caption, "No Fixture Selected");
    EXPECT_EQ(answerer.messages[0].text, "Please select a fixture before continuing.");
    EXPECT_TRUE(answerer.messages[0].style & wxICON_WARNING);
    EXPECT_TRUE(dialog.IsShown());
    EXPECT_NE(dialog.GetReturnCode(), wxID_OK);
}

TEST_F(StartupDialogTest, ActivatingAnUnreadableRowReportsTheReaderErrorAndStaysOpen) {
    WriteFixture(FixtureFile("one.fixture"), "a1.step", "b1.step");
    WriteFixture(FixtureFile("two.fixture"), "a2.step", "b2.step");
    StartupDialog dialog(frame, Options());
    test::ShowAndSettle(&dialog);
    const long gone = RowOf(dialog, FixtureFile("two.fixture"));
    fs::remove(FixtureFile("two.fixture"));

    test::ModalAnswerer answerer;
    dialog.OnFixtureActivated(gone);
    ASSERT_EQ(answerer.messages.size(), 1u);
    EXPECT_EQ(answerer.messages[0].caption, "Load Error");
    EXPECT_EQ(answerer.messages[0].text, "Could not open file: " + FixtureFile("two.fixture").string());
    EXPECT_TRUE(answerer.messages[0].style & wxICON_ERROR);
    EXPECT_TRUE(dialog.IsShown());
    EXPECT_FALSE(dialog.HasValidSelection());

    dialog.OnFixtureActivated(RowOf(dialog, FixtureFile("one.fixture")));
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
    EXPECT_FALSE(dialog.IsShown());
}

TEST_F(StartupDialogTest, PreselectMatchesTheStoredPathExactly) {
    WriteFixture(FixtureFile("One.fixture"), "a1.step", "b1.step");
    WriteFixture(FixtureFile("two.fixture"), "a2.step", "b2.step");
    StartupDialog dialog(frame, Options());

    for (const std::string& near :
         {std::string(), FixtureFile("one.fixture").string(), (fixtures.Path() / "fixtures/./two.fixture").string()}) {
        dialog.PreselectFixture(near);
        EXPECT_FALSE(dialog.HasValidSelection()) << near;
        EXPECT_EQ(dialog.FixtureList()->GetSelectedItemCount(), 0) << near;
    }

    const long row = RowOf(dialog, FixtureFile("two.fixture"));
    dialog.PreselectFixture(FixtureFile("two.fixture").string());
    EXPECT_TRUE(dialog.HasValidSelection());
    EXPECT_EQ(dialog.FixtureList()->GetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED),
              wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    EXPECT_EQ(dialog.HalfBLine(), "Mould Half B: b2.step");
}

TEST_F(StartupDialogTest, CancelAndCloseEndWithCancelInAnyState) {
    WriteFixture(FixtureFile("one.fixture"), "a1.step", "b1.step");
    for (int id : {StartupDialog::CancelId, static_cast<int>(wxID_CANCEL)}) {
        StartupDialog dialog(frame, Options());
        dialog.OnFixtureSelected(0);
        test::ShowAndSettle(&dialog);
        auto* button = dynamic_cast<RoundedButton*>(dialog.FindWindow(id));
        ASSERT_NE(button, nullptr) << id;
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
        EXPECT_EQ(dialog.GetReturnCode(), wxID_CANCEL) << id;
        EXPECT_FALSE(dialog.IsShown());
    }
}

TEST_F(StartupDialogTest, NewFixtureHandsTheDialogToTheAuthoringWindows) {
    StartupDialogOptions options = Options();
    wxWindow* owner = nullptr;
    options.newFixture = [&owner](wxWindow* dialog) { owner = dialog; };
    StartupDialog dialog(frame, options);
    auto* button = dialog.FindWindow(StartupDialog::NewFixtureId);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetLabel(), "New Fixture...");
    wxCommandEvent click(wxEVT_BUTTON, StartupDialog::NewFixtureId);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(owner, &dialog);
    EXPECT_NE(dialog.GetReturnCode(), wxID_OK);
}

TEST_F(StartupDialogTest, CloseGlyphBrightensUnderTheMouse) {
    StartupDialog dialog(frame, Options());
    wxWindow* close = dialog.FindWindow(wxID_CANCEL);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetForegroundColour(), TextSecondary);
    wxMouseEvent enter(wxEVT_ENTER_WINDOW);
    close->GetEventHandler()->ProcessEvent(enter);
    EXPECT_EQ(close->GetForegroundColour(), TextPrimary);
    wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
    close->GetEventHandler()->ProcessEvent(leave);
    EXPECT_EQ(close->GetForegroundColour(), TextSecondary);
}

TEST_F(StartupDialogTest, DraggingTheHeaderMovesTheDialog) {
    StartupDialog dialog(frame, Options());
    test::ShowAndSettle(&dialog);
    wxWindow* header = dialog.FindWindow(wxID_CANCEL)->GetParent();
    const wxPoint start = dialog.GetPosition();

    const auto send = [header](wxEventType type, int x, int y) {
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(x, y));
        event.SetEventObject(header);
        header->GetEventHandler()->ProcessEvent(event);
    };
    send(wxEVT_LEFT_DOWN, 100, 10);
    EXPECT_TRUE(dialog.IsDragging());
    send(wxEVT_MOTION, 130, 50);
    test::PumpEvents();
    EXPECT_EQ(dialog.GetPosition(), start + wxPoint(30, 40));
    send(wxEVT_LEFT_UP, 130, 50);
    EXPECT_FALSE(dialog.IsDragging());
    EXPECT_FALSE(header->HasCapture());
    send(wxEVT_MOTION, 200, 200);
    test::PumpEvents();
    EXPECT_EQ(dialog.GetPosition(), start + wxPoint(30, 40));

    send(wxEVT_LEFT_DOWN, 100, 10);
    wxMouseCaptureLostEvent lost(header->GetId());
    lost.SetEventObject(header);
    header->GetEventHandler()->ProcessEvent(lost);
    EXPECT_FALSE(dialog.IsDragging());
    if (header->HasCapture()) header->ReleaseMouse();
}

TEST_F(StartupDialogTest, LooksLikeTheDarkChooserOnTheDemoFixture) {
    const fs::path demo = DefaultFixturesFolder() / "demo.fixture";
    ASSERT_TRUE(fs::exists(demo)) << "the build writes the demo fixture beside the executables";
    StartupDialog dialog(frame);
    EXPECT_EQ(dialog.GetSize(), wxSize(560, 520));
    EXPECT_EQ(dialog.GetBackgroundColour(), wxColour(108, 182, 240));
    EXPECT_EQ(dialog.FixtureList()->GetBackgroundColour(), ListBackground);
    test::ShowAndSettle(&dialog);
    EXPECT_TRUE(test::SaveGrab(&dialog, "startup-dialog-empty-selection.png"));

    dialog.PreselectFixture(demo.string());
    ASSERT_TRUE(dialog.HasValidSelection());
    test::PumpEvents(std::chrono::milliseconds(150));
    EXPECT_TRUE(test::SaveGrab(&dialog, "startup-dialog-demo.png"));

    const wxImage image = test::GrabWindow(&dialog);
    const auto pixel = [&image](int x, int y) {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    };
    EXPECT_EQ(pixel(0, 260), wxColour(108, 182, 240)) << "1-pixel frame";
    EXPECT_EQ(pixel(5, 260), WindowBackground);
}

} // namespace
} // namespace tavrel
