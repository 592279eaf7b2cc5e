#include "support/RecordingSeams.h"
#include "support/TestFiles.h"
#include "app/StartupDialog.h"
#include "gui/fixture/FixtureGuiSupport.h"
#include "fixture/NewFixture.h"
#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <filesystem>
#include <memory>

namespace tavrel {
namespace {

constexpr int A = FixtureHalves::kHalfA;
constexpr int B = FixtureHalves::kHalfB;

void ChooseType(FixtureEditor* editor, DefaultsRecord record) {
    editor->DefaultsChoice(record)->SetSelection(1);
    editor->OnDefaultsChoice(record);
}

// Authors a fixture as a user would: the create dialog, a half moved and one aligned,
// points added, edited and removed, defaults typed in imperial display, and the save.
TEST(FixtureAuthoringFlow, AuthoredFixtureIsWrittenAndListedByTheStartupDialog) {
    test::TempFolder folder;
    const test::HalfFiles files = test::WriteHalfFiles(folder.Path().string());
    const std::filesystem::path fixtures = folder.Path() / "fixtures";
    std::filesystem::create_directories(fixtures);
    test::RecordingPrompts prompts;

    test::ScriptedDialogs dialogs([&](wxDialog* dialog) {
        auto* create = dynamic_cast<CreateFixtureDialog*>(dialog);
        if (!create) return int(wxID_NONE);
        create->CallAfter([create, &files] {
            create->NameField()->SetValue("VK40");
            create->HalfAField()->SetValue(wxString::FromUTF8(files.block));
            create->HalfBField()->SetValue(wxString::FromUTF8(files.plate));
            create->OnCreate();
        });
        return int(wxID_NONE);
    });
    wxWeakRef<FixtureEditor> editor = RunCreateFixture(nullptr, prompts);
    ASSERT_TRUE(editor);
    // A failed assertion must not leave the window behind for the next test.
    const std::unique_ptr<wxWeakRef<FixtureEditor>, void (*)(wxWeakRef<FixtureEditor>*)> cleanup(
        &editor, [](wxWeakRef<FixtureEditor>* window) {
            if (*window) (*window)->Destroy();
        });
    test::ShowAndSettle(editor);
    FixtureCanvas* canvas = editor->Canvas();
    ASSERT_TRUE(canvas->Halves().BothLoaded());
    EXPECT_EQ(editor->FixtureName(), "VK40");

    {
        test::ScriptedDialogs answers(test::AnswerInOrder({
            {{"x", "10"}, {"y", "0"}, {"z", "2.5"}},                      // Move half B
            {{"label", "Gate A"}},                                        // Add at the origin
            {{"y", "12.5"}},                                              // Edit: now axial
            {{"label", "Spare"}, {"x", "1"}, {"y", "2"}, {"z", "3"}},     // Add, removed below
            {{"label", "Side"}, {"x", "30"}, {"y", "0"}, {"z", "-7.25"}}, // Add
        }));
        test::ClickCanvasAt(canvas, test::PlateCornerFacingCamera(canvas));
        ASSERT_EQ(canvas->selectedHalf, 2);
        editor->OnMove();

        editor->SelectTool(FixtureEditor::AlignFaceTool);
        test::ClickCanvasAt(canvas, glm::vec3(0.0f, 25.0f, 0.0f));
        editor->SelectTool(FixtureEditor::kNoTool);

        editor->AddInjectionPoint();
        editor->EditInjectionPoint(0);
        editor->AddInjectionPoint();
        editor->AddInjectionPoint();
        editor->RemoveInjectionPoint(1);
    }

    ChooseType(editor, DefaultsRecord::Sprue);
    ChooseType(editor, DefaultsRecord::Ejector);
    editor->DefaultsField(DefaultsRecord::Gate, 0)->ChangeValue("9"); // left on "No Override"
    editor->SetUnits(UnitSystem::Imperial);
    EXPECT_EQ(editor->DefaultsField(DefaultsRecord::Sprue, 0)->GetValue(), "0.1969");
    editor->DefaultsField(DefaultsRecord::Ejector, 0)->ChangeValue("abc");
    editor->DefaultsField(DefaultsRecord::Ejector, 1)->ChangeValue("1");
    test::PumpEvents(std::chrono::milliseconds(200));
    EXPECT_TRUE(test::SaveGrab(editor, "fixture-editor.png"));

    const std::string saved = (fixtures / "VK40.fixture").string();
    prompts.fileChoice = saved;
    prompts.events.clear();
    editor->OnSaveFixture();
    test::PumpEvents();
    EXPECT_FALSE(editor) << "the editor closes after a successful save";
    EXPECT_TRUE(prompts.Messages().empty());

    EXPECT_EQ(test::ReadFile(saved), "[fixture]\n"
                                     "modelA = ../halfA.step\n"
                                     "modelB = ../halfB.step\n"
                                     "\n"
                                     "[injection_point.0]\n"
                                     "label = Gate A\n"
                                     "type  = axial\n"
                                     "x     = 0\n"
                                     "y     = 12.5\n"
                                     "z     = 0\n"
                                     "\n"
                                     "[injection_point.1]\n"
                                     "label = Side\n"
                                     "type  = radial\n"
                                     "x     = 30\n"
                                     "y     = 0\n"
                                     "z     = -7.25\n"
                                     "\n"
                                     "[sprue_defaults]\n"
                                     "type = Cylinder\n"
                                     "diameter = 5.00126\n"
                                     "draft_angle = 1\n"
                                     "cold_slug_length = 5.00126\n"
                                     "length = 20\n"
                                     "\n"
                                     "[ejector_defaults]\n"
                                     "type = Cylindrical\n"
                                     "length = 25.4\n"
                                     "\n"
                                     "[half_a_transform]\n"
                                     "position_x = 0\n"
                                     "position_y = -25\n"
                                     "position_z = 0\n"
                                     "rotation_x = -0\n" // asin(-0) of the turn-free alignment

                                     "rotation_y = 0\n"
                                     "rotation_z = 0\n"
                                     "scale      = 1\n"
                                     "\n"
                                     "[half_b_transform]\n"
                                     "position_x = 10\n"
                                     "position_y = 0\n"
                                     "position_z = 2.5\n"
                                     "rotation_x = 0\n"
                                     "rotation_y = 0\n"
                                     "rotation_z = 0\n"
                                     "scale      = 1\n");

    StartupDialogOptions options;
    options.fixturesFolder = fixtures;
    StartupDialog chooser(nullptr, options);
    ASSERT_EQ(chooser.FixturePaths().size(), 1u);
    chooser.OnFixtureSelected(0);
    ASSERT_TRUE(chooser.HasValidSelection());
    const FixtureDefinition& chosen = chooser.SelectedFixture();
    EXPECT_EQ(std::filesystem::path(chosen.modelA), std::filesystem::canonical(files.block));
    EXPECT_EQ(std::filesystem::path(chosen.modelB), std::filesystem::canonical(files.plate));
    ASSERT_EQ(chosen.injectionPoints.size(), 2u);
    EXPECT_EQ(chosen.injectionPoints[0], (InjectionPoint{"Gate A", 0.0f, 12.5f, 0.0f, InjectionType::Axial}));
    EXPECT_EQ(chosen.sprueDefaults.diameter, 5.00126f);
    EXPECT_FALSE(chosen.runnerDefaults.type.has_value());
    EXPECT_EQ(chosen.halfBTransform.position_x, 10.0);
}

TEST(FixtureAuthoringFlow, CancelledCreateDialogDestroysTheHiddenEditor) {
    test::RecordingPrompts prompts;
    test::ScriptedDialogs dialogs([](wxDialog* dialog) {
        dialog->CallAfter([dialog] { dialog->EndModal(wxID_CANCEL); });
        return int(wxID_NONE);
    });
    const auto editors = [] {
        int count = 0;
        for (wxWindow* window : wxTopLevelWindows)
            count += dynamic_cast<FixtureEditor*>(window) != nullptr && !window->IsBeingDeleted();
        return count;
    };
    const int before = editors();
    EXPECT_EQ(RunCreateFixture(nullptr, prompts), nullptr);
    test::PumpEvents();
    EXPECT_EQ(editors(), before);
}

} // namespace
} // namespace tavrel
