// The pictures of the guide's walk from the first start to the exported halves: the demo's
// two parts designed in the real main window, step by step, through the window's own
// commands and clicks in its viewport.
#include "analysis/MillabilityText.h"
#include "app/MainFrameIds.h"
#include "app/ShrinkageCard.h"
#include "app/StartupDialog.h"
#include "gl/GLCanvas.h"
#include "gui/app/MainFrameTestSupport.h"
#include "gui/docs/GuideShots.h"
#include "preview/PreviewPanel.h"
#include "preview/SimulationEntry.h"
#include "support/GuiTestSupport.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <filesystem>

namespace tavrel::test {
namespace {

namespace fs = std::filesystem;

// The cards of the mould tool settings, in column order.
enum Card : size_t { Sprues, Runners, Gates, Vents, Ejectors };

// Closer than the whole fixture and from the front, the cup on the left and the knob on the
// right, so that the parts and the feed system between them show.
void FrameTheParts(Camera& camera) {
    camera.target = glm::vec3(0.0f);
    camera.distance = 150.0f;
    camera.yaw = -70.0f;
    camera.pitch = -40.0f;
}

class GuideWalk : public MainFrameTest {
protected:
    GLCanvas& Viewport() { return *frame->Viewport(); }

    // Imports the example as Import Model does, selects it with a click and moves it along X.
    void ImportAndPlace(const std::string& example, float x) {
        dialogs.file = ExampleFile(example).string();
        const size_t before = SceneOf().parts.size();
        Click(FrameId::ImportModel);
        ASSERT_EQ(SceneOf().parts.size(), before + 1) << example;
        ASSERT_TRUE(ClickViewportAt(Viewport(), glm::vec3(0.0f)));
        ASSERT_EQ(SceneOf().selection, std::vector<int32_t>{static_cast<int32_t>(before)});
        dialogs.vector = std::array<float, 3>{x, 0.0f, 0.0f};
        frame->OnMove();
        ASSERT_EQ(SceneOf().parts.back().posX, x);
    }

    // Turns the card's placing tool on and clicks the viewport at each point.
    template <typename List>
    void PlaceWithTool(int button, const List& placed, std::initializer_list<glm::vec3> points) {
        Click(button);
        const size_t before = placed.size();
        for (const glm::vec3& point : points)
            ASSERT_TRUE(ClickViewportAt(Viewport(), point));
        ASSERT_EQ(placed.size(), before + points.size());
    }

    void ChooseMaterial(const std::string& item) {
        wxChoice* choice = frame->GetShrinkageCard()->MaterialChoice();
        const int index = choice->FindString(wxString::FromUTF8(item));
        ASSERT_NE(index, wxNOT_FOUND) << item;
        choice->SetSelection(index);
        wxCommandEvent chosen(wxEVT_CHOICE, choice->GetId());
        chosen.SetEventObject(choice);
        choice->GetEventHandler()->ProcessEvent(chosen);
    }

    // A list of the Preview page that scrolled keeps its old picture until the page is drawn
    // anew (seen under Xvfb); the tabs redraw it as a user's switch would.
    void RedrawPreviewPage() {
        Click(FrameId::PrepareTab);
        Click(FrameId::PreviewTab);
    }
};

TEST_F(GuideWalk, FromTheFirstStartToTheExportedHalves) {
    MakeFrame();
    PlaceForGuide(frame);

    // The start-up dialog over the empty window, the demo fixture chosen.
    {
        StartupDialogOptions options;
        options.fixturesFolder = ExecutableFolder() / "fixtures";
        options.otherFixtureFolders = {};
        StartupDialog chooser(frame, options);
        chooser.PreselectFixture(DemoFixture().fixturePath);
        ASSERT_TRUE(chooser.HasValidSelection());
        chooser.CentreOnParent();
        ShowAndSettle(&chooser);
        SaveGuideShot(frame, "first-start.png");
        dialogs.fixture = chooser.SelectedFixture();
        chooser.Hide();
    }
    frame->EnsureFixtureChosen();
    ASSERT_EQ(SceneOf().fixtureHalves.size(), 2u);

    FrameTheParts(Viewport().GetCamera());
    ImportAndPlace("cup.step", -25.0f);
    ImportAndPlace("knob.stl", 25.0f);
    SaveGuideShot(frame, "import.png");

    ASSERT_TRUE(ClickViewportAt(Viewport(), glm::vec3(0.0f, 0.0f, -40.0f))); // beside the parts
    ASSERT_TRUE(SceneOf().selection.empty());
    frame->OnCheckMouldability(true);
    SaveGuideShot(frame, "mouldability.png");
    frame->OnCheckMouldability(false);
    frame->OnWallThickness(true);
    PumpEvents(std::chrono::milliseconds(300)); // the regions are listed after the first paint
    ASSERT_FALSE(frame->WallThicknessList()->GetLabel().empty());
    SaveGuideShot(frame, "wall-thickness.png");
    frame->OnWallThickness(false);

    ShowToolCard(*frame, Sprues);
    Click(FrameId::PlaceSprue);
    ASSERT_TRUE(SceneOf().sprue.hasSprue);
    SaveGuideShot(frame, "sprue.png");

    ShowToolCard(*frame, Runners);
    PlaceWithTool(FrameId::PlaceRunner, SceneOf().runnerPoints, {{-10.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}});
    SaveGuideShot(frame, "runners.png");
    Click(FrameId::PlaceRunner);

    ShowToolCard(*frame, Gates);
    PlaceWithTool(FrameId::PlaceGate, SceneOf().gates, {{-13.0f, 0.0f, 0.0f}, {16.0f, 0.0f, 0.0f}});
    SaveGuideShot(frame, "gates.png");
    Click(FrameId::PlaceGate);

    ShowToolCard(*frame, Vents);
    PlaceWithTool(FrameId::PlaceVent, SceneOf().vents, {{-25.0f, 0.0f, 13.0f}, {25.0f, 0.0f, -10.0f}});
    SaveGuideShot(frame, "vents.png");
    Click(FrameId::PlaceVent);

    ShowToolCard(*frame, Ejectors);
    PlaceWithTool(FrameId::PlaceEjector, SceneOf().ejectors, {{-25.0f, 4.0f, 0.0f}, {25.0f, 4.0f, 0.0f}});
    SaveGuideShot(frame, "ejectors.png");
    Click(FrameId::PlaceEjector);

    ScrollCardsTo(frame->GetShrinkageCard());
    ChooseMaterial("ABS (0.5 %)");
    ASSERT_EQ(frame->GetShrinkageCard()->PercentField()->GetValue(), "0.5");
    SaveGuideShot(frame, "shrinkage.png");

    ShowToolCard(*frame, Sprues);
    SaveGuideShot(frame, "design.png");

    Click(FrameId::GenerateMould);
    ASSERT_EQ(frame->CurrentPage(), 1) << "a generated mould opens the Preview page";
    ASSERT_EQ(prompts.Messages().back(), "message Information|Generate Mould|Mould generated successfully.");
    PreviewPanel* preview = frame->PreviewPage();
    PumpEvents(std::chrono::milliseconds(300));
    FrameTheParts(preview->PreviewCanvas()->GetCamera());
    SaveGuideShot(frame, "preview.png");

    preview->RunDraftCheck();
    SetTicked(preview->DraftOverlayCheck(), true);
    SaveGuideShot(frame, "draft-check.png");

    SetTicked(preview->DraftOverlayCheck(), false);
    preview->RunSeparationCheck();
    SaveGuideShot(frame, "separation-test.png");

    preview->RunFillCheck();
    ASSERT_TRUE(preview->FillReportArea()->IsShown());
    RedrawPreviewPage();
    SaveGuideShot(frame, "fill-check.png");

    // The other entries folded, as a click on their names does, so that the list shows whole.
    for (SimulationEntry* entry : preview->SimulationEntries())
        entry->SetOpen(entry->Toggle()->GetLabel() == kMillabilityCaption);
    preview->RunMillabilityCheck();
    ASSERT_FALSE(preview->MillabilityReports().empty());
    SetTicked(preview->MillabilityOverlayCheck(), true);
    SetTicked(preview->VisibilityChecks().back(), false); // the shot: the issues are on the halves
    RedrawPreviewPage();
    SaveGuideShot(frame, "millability.png");

    const fs::path halves = temp.Path() / "demo";
    prompts.fileChoice = halves.string() + ".step";
    Click(FrameId::Export);
    EXPECT_TRUE(fs::exists(halves.string() + "_a.step"));
    EXPECT_TRUE(fs::exists(halves.string() + "_b.step"));
}

} // namespace
} // namespace tavrel::test
