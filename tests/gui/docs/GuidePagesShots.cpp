// The pictures of the guide's pages on fixtures and on the checks: a fixture created from
// the demo's two half files, and a part with an undercut that the checks find.
#include "app/MainFrameIds.h"
#include "fixture/CreateFixtureDialog.h"
#include "fixture/FixtureEditor.h"
#include "fixture/NewFixture.h"
#include "gl/GLCanvas.h"
#include "gui/app/MainFrameTestSupport.h"
#include "gui/docs/GuideShots.h"
#include "preview/PreviewPanel.h"
#include "support/GuiTestSupport.h"
#include "support/TestShapes.h"

#include <BRepAlgoAPI_Cut.hxx>

#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

namespace tavrel::test {
namespace {

using GuidePages = MainFrameTest;

void SetField(wxDialog* dialog, const char* name, const char* value) {
    auto* field = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName(name, dialog));
    ASSERT_NE(field, nullptr) << name;
    field->SetValue(value);
}

TEST_F(GuidePages, CreatingAFixtureFromTwoHalfFiles) {
    MakeFrame(DemoFixture());
    PlaceForGuide(frame);

    // What Fixture > Create Fixture... runs: the dialog over the window, which, filled in,
    // loads the halves into the editor.
    ModalAnswerer createAnswer;
    createAnswer.otherAnswer = wxID_NONE;
    createAnswer.onOther = [this](wxDialog* dialog) {
        auto* create = dynamic_cast<CreateFixtureDialog*>(dialog);
        ASSERT_NE(create, nullptr);
        create->CallAfter([this, create] {
            create->NameField()->SetValue("Demo copy");
            create->HalfAField()->SetValue(ExampleFile("fixture/demo_half_a.step").string());
            create->HalfBField()->SetValue(ExampleFile("fixture/demo_half_b.step").string());
            create->CentreOnParent();
            PumpEvents(std::chrono::milliseconds(200));
            SaveGuideShot(frame, "create-fixture.png");
            create->OnCreate();
        });
    };
    wxWeakRef<FixtureEditor> editor = RunCreateFixture(frame, prompts);
    ASSERT_TRUE(editor);
    ShowAndSettle(editor);
    PlaceForGuide(editor);
    ASSERT_EQ(editor->FixtureName(), "Demo copy");

    {
        ModalAnswerer pointAnswer;
        pointAnswer.otherAnswer = wxID_OK;
        pointAnswer.onOther = [](wxDialog* dialog) {
            SetField(dialog, "label", "Centre");
            SetField(dialog, "x", "0");
            SetField(dialog, "y", "40");
            SetField(dialog, "z", "0");
        };
        editor->AddInjectionPoint();
    }
    ASSERT_EQ(editor->InjectionPoints().size(), 1u);
    SaveGuideShot(editor, "fixture-editor.png");
    editor->Destroy();
    PumpEvents();
}

// A block across the parting plane with a slot in one side above it: the slot's floor and
// roof face each other, so neither half can pull away from them.
std::string WriteSlottedBlock(const std::filesystem::path& folder) {
    const TopoDS_Shape block = Box(gp_Pnt(-15, -10, -10), 30, 20, 20);
    const TopoDS_Shape slot = Box(gp_Pnt(3, 2, -11), 13, 5, 22);
    const std::string path = (folder / "slotted.step").string();
    EXPECT_TRUE(WriteStepFile(BRepAlgoAPI_Cut(block, slot).Shape(), path));
    return path;
}

// From the side of the slot, close up.
void LookAtTheSlot(Camera& camera) {
    camera.target = glm::vec3(0.0f);
    camera.distance = 100.0f;
    camera.yaw = 160.0f;
    camera.pitch = -20.0f;
}

TEST_F(GuidePages, AnUndercutThatTheChecksFind) {
    MakeFrame(DemoFixture());
    PlaceForGuide(frame);
    dialogs.file = WriteSlottedBlock(temp.Path());
    Click(FrameId::ImportModel);
    ASSERT_EQ(SceneOf().parts.size(), 1u);
    LookAtTheSlot(frame->Viewport()->GetCamera());

    frame->OnCheckMouldability(true);
    SaveGuideShot(frame, "undercut.png");
    frame->OnCheckMouldability(false);

    Click(FrameId::GenerateMould);
    ASSERT_EQ(frame->CurrentPage(), 1);
    PreviewPanel* preview = frame->PreviewPage();
    PumpEvents(std::chrono::milliseconds(300));
    LookAtTheSlot(preview->PreviewCanvas()->GetCamera());
    // Lifted further than the default, so that the collision is thick enough to see.
    preview->LiftField()->ChangeValue("4");
    preview->RunSeparationCheck();
    ASSERT_EQ(preview->SeparationResultLabel()->GetLabel(), "FAIL");
    SetTicked(preview->SeparationOverlayCheck(), true);
    const std::vector<wxCheckBox*>& bodies = preview->VisibilityChecks();
    ASSERT_FALSE(bodies.empty());
    SetTicked(bodies.back(), false); // the shot, so that the red interference shows
    SaveGuideShot(frame, "separation-fail.png");
}

} // namespace
} // namespace tavrel::test
