#include "gui/app/MainFrameTestSupport.h"

#include "app/MainFrameIds.h"
#include "app/ShrinkageCard.h"
#include "preview/PreviewPanel.h"
#include "scene/ProjectSnapshot.h"
#include "support/GuiTestSupport.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <functional>

namespace tavrel::test {
namespace {

class MainFrameEditSteps : public MainFrameTest {
protected:
    // A fixture, a part and an ejector.
    void BuildDesign() {
        fixture = WriteBoxFixture(temp.Path(), "fixture");
        MakeFrame(fixture);
        SceneOf().ImportModel(WriteBoxPart(temp.Path()));
        ASSERT_EQ(SceneOf().parts.size(), 1u);
        SceneOf().PlaceEjector({0, 5, 0});
        ASSERT_EQ(SceneOf().ejectors.size(), 1u);
    }

    void Generate() {
        Click(FrameId::GenerateMould);
        ASSERT_EQ(frame->GetMouldState(), MouldState::Generated) << ::testing::PrintToString(prompts.Messages());
        Click(FrameId::PrepareTab);
    }

    // Leaves a step to redo, which the edit under test must clear.
    void LeaveARedoStep() {
        frame->ParameterField(ParameterId::EjectorLength)->SetValue("33");
        Click(wxID_UNDO, wxEVT_MENU);
        ASSERT_TRUE(frame->History().CanRedo());
    }

    ProjectData Snapshot() { return BuildProjectData(SceneOf(), frame->Current(), fixture.fixturePath); }

    void Choose(wxChoice* choice, int item) {
        choice->SetSelection(item);
        wxCommandEvent chosen(wxEVT_CHOICE, choice->GetId());
        chosen.SetEventObject(choice);
        choice->GetEventHandler()->ProcessEvent(chosen);
    }

    void Tick(wxCheckBox* box) {
        box->SetValue(!box->GetValue());
        wxCommandEvent ticked(wxEVT_CHECKBOX, box->GetId());
        ticked.SetEventObject(box);
        ticked.SetInt(box->GetValue());
        box->GetEventHandler()->ProcessEvent(ticked);
    }

    // A left drag in the viewport between the pixels of two world points.
    void Drag(const glm::vec3& from, const glm::vec3& to) {
        GLCanvas& canvas = *frame->Viewport();
        const wxSize size = canvas.GetClientSize();
        const auto a = canvas.GetCamera().WorldToScreen(from, size.x, size.y);
        const auto b = canvas.GetCamera().WorldToScreen(to, size.x, size.y);
        ASSERT_TRUE(a && b);
        ViewportInteraction& view = canvas.Interaction();
        view.ButtonDown(MouseButton::Left, int(a->x), int(a->y), {});
        for (int i = 1; i <= 4; ++i) {
            const glm::vec2 p = *a + (*b - *a) * (float(i) / 4.0f);
            view.Motion(int(p.x), int(p.y), {});
        }
        view.ButtonUp(MouseButton::Left);
    }

    ShrinkageCard& Card() { return *frame->GetShrinkageCard(); }

    FixtureDefinition fixture;
};

struct EditCase {
    const char* name;
    std::function<void()> before; // set-up that is not the edit under test
    std::function<void()> edit;
};

// Each edit of the window is one undo step that marks the design modified and the mould
// edited since its generation, and clears what could be redone; undo gives back the exact
// design that was there before i
TEST_F(MainFrameEditSteps, EveryEditIsOneStepThatMovesTheMouldStateAndClearsRedo) {
    const std::vector<EditCase> cases = {
        {"shrinkage percent", nullptr, [this] { Card().PercentField()->SetValue("1.5"); }},
        {"material", nullptr, [this] { Choose(Card().MaterialChoice(), 5); }},
        {"per-axis box", nullptr, [this] { Tick(Card().PerAxisBox()); }},
        {"per-axis value",
         [this] {
             Card().PercentField()->SetValue("0.5");
             Tick(Card().PerAxisBox());
         },
         [this] { Card().AxisField(1)->SetValue("0.8"); }},
        {"paste",
         [this] {
             SceneOf().selection = {0};
             SceneOf().CopySelection();
         },
         [this] { SceneOf().PasteClipboard(); }},
        {"delete", nullptr,
         [this] {
             SceneOf().selection = {0};
             SceneOf().DeleteSelection();
         }},
        {"part drag",
         [this] {
             SceneOf().selection = {0};
             frame->Viewport()->Interaction().pickPart = [](float, float) { return 0; };
         },
         [this] {
             Drag({0, 5, 0}, {8, 5, 4});
         }},
        {"feature drag", [this] { frame->Viewport()->SetMode(InteractionMode::EditEjector); },
         [this] {
             Drag({0, 5, 0}, {5, 5, 5});
         }},
        {"drop import", nullptr, [this] { frame->ImportDroppedFiles({WriteBoxPart(temp.Path(), "dropped.step")}); }},
        {"dimension field", nullptr, [this] { frame->ParameterField(ParameterId::GateDiameter)->SetValue("4"); }},
        {"core and cavity split", nullptr, [this] { Tick(frame->CoreSplitBox()); }},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        BuildDesign();
        if (c.before) c.before();
        LeaveARedoStep();
        const size_t stepsBefore = frame->History().UndoCount();
        Generate();
        const ProjectData before = Snapshot();
        const Shrinkage shrinkageBefore = frame->Current().shrinkage;

        c.edit();
        EXPECT_EQ(frame->History().UndoCount(), stepsBefore + 1);
        EXPECT_TRUE(frame->IsModified());
        EXPECT_EQ(frame->GetTitle().Left(1), "*");
        EXPECT_EQ(frame->GetMouldState(), MouldState::EditedSinceGeneration);
        EXPECT_FALSE(frame->History().CanRedo());
        const ProjectData after = Snapshot();
        EXPECT_NE(after, before);

        Click(wxID_UNDO, wxEVT_MENU);
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(frame->Current().shrinkage, shrinkageBefore);
        Click(wxID_REDO, wxEVT_MENU);
        EXPECT_EQ(Snapshot(), after);

        frame->Destroy();
        frame = nullptr;
        PumpEvents();
    }
}

TEST_F(MainFrameEditSteps, NewDesignsSplitCoreAndCavity) {
    MakeFrame(WriteBoxFixture(temp.Path(), "fixture"));
    EXPECT_TRUE(frame->CoreSplitBox()->GetValue());
    EXPECT_TRUE(frame->Current().coreSplit);
}

TEST_F(MainFrameEditSteps, ExitAfterChoosingAMaterialAsksFirst) {
    MakeFrame(WriteBoxFixture(temp.Path(), "fixture"));
    ASSERT_FALSE(frame->IsModified());
    Choose(Card().MaterialChoice(), 5);
    EXPECT_TRUE(frame->IsModified());
    EXPECT_NE(Card().PercentField()->GetValue(), "0");
    EXPECT_EQ(frame->PrepareMenuBar()->FindItem(wxID_UNDO)->GetItemLabelText(), "Undo Change Shrinkage");
    EXPECT_FALSE(frame->PrepareMenuBar()->IsEnabled(wxID_REDO));

    prompts.saveChoice = SaveChoice::Cancel;
    Click(FrameId::Exit, wxEVT_MENU);
    EXPECT_TRUE(frame->IsShown());
    ASSERT_FALSE(prompts.events.empty());
    EXPECT_EQ(prompts.events.back(), "save question Unsaved Changes|Save changes to New Project before closing?");
}

// The Preview page's milling tool is the design's: an edit, one step for a run of changes,
// saved and undone with it; the halves do not depend on it, so the mould stays as generated.
TEST_F(MainFrameEditSteps, TheMillingToolIsAnEditThatLeavesTheMouldAsGenerated) {
    BuildDesign();
    Generate();
    PreviewPanel& preview = *frame->PreviewPage();
    const size_t stepsBefore = frame->History().UndoCount();
    preview.ToolRadiusField()->SetValue("2");
    preview.FluteLengthField()->SetValue("25");
    Choose(preview.EndMillChoice(), 1);
    EXPECT_EQ(frame->History().UndoCount(), stepsBefore + 1);
    EXPECT_EQ(frame->PrepareMenuBar()->FindItem(wxID_UNDO)->GetItemLabelText(), "Undo Change Milling Tool");
    EXPECT_TRUE(frame->IsModified());
    EXPECT_EQ(frame->GetMouldState(), MouldState::Generated);
    EXPECT_EQ(Snapshot().parameters.millingTool, (MillingTool{2.0f, 25.0f, EndMill::Ball}));

    Click(wxID_UNDO, wxEVT_MENU);
    EXPECT_EQ(frame->Current().millingTool, MillingTool{});
    EXPECT_EQ(preview.ToolRadiusField()->GetValue(), "1");
    Click(wxID_REDO, wxEVT_MENU);
    EXPECT_EQ(preview.CurrentMillingTool(), (MillingTool{2.0f, 25.0f, EndMill::Ball}));

    // A loaded design shows its own tool.
    ProjectData data = Snapshot();
    data.parameters.millingTool = MillingTool{0.5f, 8.0f, EndMill::Flat};
    frame->SetParameterFields(data.parameters);
    EXPECT_EQ(preview.ToolRadiusField()->GetValue(), "0.5");
    EXPECT_EQ(preview.EndMillChoice()->GetStringSelection(), "Flat");
    EXPECT_EQ(frame->Current().millingTool, data.parameters.millingTool);
}

// Generating after an undo cuts with the shrinkage the design now shows.
TEST_F(MainFrameEditSteps, UndoingALaterStepKeepsTheShrinkage) {
    MakeFrame(WriteBoxFixture(temp.Path(), "fixture"));
    Card().PercentField()->SetValue("2");
    frame->ParameterField(ParameterId::GateDiameter)->SetValue("4");
    Click(wxID_UNDO, wxEVT_MENU);
    EXPECT_EQ(frame->Current().shrinkage, Shrinkage{2.0f});
    EXPECT_EQ(Card().PercentField()->GetValue(), "2");
    Click(wxID_UNDO, wxEVT_MENU);
    EXPECT_EQ(frame->Current().shrinkage, Shrinkage{});
}

} // namespace
} // namespace tavrel::test
