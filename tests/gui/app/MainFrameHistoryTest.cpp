#include "gui/app/MainFrameTestSupport.h"

#include "app/MainFrameIds.h"
#include "document/RecoveryFile.h"
#include "gl/GLCanvas.h"
#include "gui/gl/CanvasScenario.h"
#include "scene/ProjectSnapshot.h"
#include "support/GuiTestSupport.h"

#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cstdlib>

namespace tavrel::test {
namespace {

class MainFrameHistory : public MainFrameTest {
protected:
    // A fixture and a part; nothing unsaved yet.
    void BuildFrame() {
        fixture = WriteBoxFixture(temp.Path(), "first");
        MakeFrame(fixture);
        SceneOf().ImportModel(WriteBoxPart(temp.Path()));
        ASSERT_EQ(SceneOf().parts.size(), 1u);
    }

    void PlaceGate() {
        Scene& scene = SceneOf();
        const auto hit = scene.PickPartingEdge(glm::vec3(16.0f, 0.0f, 0.0f));
        ASSERT_TRUE(hit);
        scene.PlaceGate(*hit);
    }

    // Sends the window a close request the way the window manager does.
    bool AskToClose() {
        wxCloseEvent close(wxEVT_CLOSE_WINDOW, frame->GetId());
        close.SetEventObject(frame);
        close.SetCanVeto(true);
        frame->GetEventHandler()->ProcessEvent(close);
        return !close.GetVeto();
    }

    std::vector<std::string> Questions() const {
        std::vector<std::string> found;
        for (const std::string& e : prompts.events) {
            if (e.rfind("save question ", 0) == 0) found.push_back(e);
        }
        return found;
    }

    FixtureDefinition fixture;
};

TEST_F(MainFrameHistory, TitleAndModifiedFollowEditsSavesAndOpens) {
    BuildFrame();
    EXPECT_TRUE(frame->IsModified()); // the import
    EXPECT_EQ(frame->GetTitle(), "*Tavrel - New Project");

    const std::string path = (temp.Path() / "design.tvp").string();
    dialogs.file = path;
    Click(FrameId::SaveProject, wxEVT_MENU);
    EXPECT_FALSE(frame->IsModified());
    EXPECT_EQ(frame->GetTitle(), "Tavrel - design");

    frame->ParameterField(ParameterId::GateDiameter)->SetValue("4");
    EXPECT_TRUE(frame->IsModified());
    Click(FrameId::Imperial, wxEVT_MENU);
    PlaceGate();
    EXPECT_EQ(frame->History().UndoCount(), 4u);
    EXPECT_EQ(frame->GetTitle(), "*Tavrel - design");

    ASSERT_TRUE(frame->OpenProjectFile(path));
    EXPECT_FALSE(frame->IsModified());
    EXPECT_FALSE(frame->History().CanUndo());
    EXPECT_EQ(frame->GetTitle(), "Tavrel - design");
}

TEST_F(MainFrameHistory, EditMenuNamesTheStepsAndUndoesFieldsAndUnits) {
    BuildFrame();
    wxMenuBar* menus = frame->PrepareMenuBar();
    EXPECT_EQ(menus->GetMenuLabel(1), "&Edit");
    EXPECT_EQ(menus->FindItem(wxID_UNDO)->GetItemLabelText(), "Undo Import Model");
    EXPECT_FALSE(menus->IsEnabled(wxID_REDO));

    wxTextCtrl* field = frame->ParameterField(ParameterId::SprueDiameter);
    const wxString before = field->GetValue();
    field->SetValue("7");
    field->AppendText("5");
    Click(FrameId::Imperial, wxEVT_MENU);
    EXPECT_EQ(menus->FindItem(wxID_UNDO)->GetItemLabelText(), "Undo Change Units");

    Click(wxID_UNDO, wxEVT_MENU);
    EXPECT_EQ(frame->GetUnitSystem(), UnitSystem::Metric);
    EXPECT_EQ(field->GetValue(), "75");
    EXPECT_EQ(frame->UnitLabels().front()->GetLabel(), "mm");
    EXPECT_EQ(menus->FindItem(wxID_REDO)->GetItemLabelText(), "Redo Change Units");
    Click(wxID_UNDO, wxEVT_MENU); // the typing in one field was one step
    EXPECT_EQ(field->GetValue(), before);
    Click(wxID_UNDO, wxEVT_MENU);
    EXPECT_TRUE(SceneOf().parts.empty());
    EXPECT_FALSE(menus->IsEnabled(wxID_UNDO));
    EXPECT_FALSE(frame->IsModified());

    Click(wxID_REDO, wxEVT_MENU);
    EXPECT_EQ(SceneOf().parts.size(), 1u);
}

TEST_F(MainFrameHistory, CtrlZAfterPlacingAGateTakesItOffTheScreen) {
    MakeFrame(); // no mould halves around the part to hide the gate
    SceneOf().ImportModel(WriteBoxPart(temp.Path()));
    SceneOf().SetActiveInjectionPoint({"centre", 30, 40, 0, InjectionType::Axial});
    SceneOf().PlaceSprue(); // a gate is drawn once it has a feed
    GLCanvas& canvas = *frame->Viewport();
    const FramePixels without = RenderCanvasFrame(canvas);
    PlaceGate();
    ASSERT_EQ(SceneOf().gates.size(), 1u);
    const FramePixels with = RenderCanvasFrame(canvas);
    with.SavePng("undo-gate-placed.png");
    ASSERT_NE(with.rgba, without.rgba);

    frame->Raise();
    canvas.SetFocus();
    PumpEvents();
    wxUIActionSimulator keyboard;
    keyboard.Char('z', wxMOD_CONTROL);
    PumpEvents(std::chrono::milliseconds(200));
    EXPECT_TRUE(SceneOf().gates.empty());
    EXPECT_EQ(RenderCanvasFrame(canvas).rgba, without.rgba);

    keyboard.Char('z', wxMOD_CONTROL | wxMOD_SHIFT);
    PumpEvents(std::chrono::milliseconds(200));
    EXPECT_EQ(SceneOf().gates.size(), 1u);
}

TEST_F(MainFrameHistory, ClosingAModifiedWindowAsks) {
    BuildFrame();
    prompts.saveChoice = SaveChoice::Cancel;
    EXPECT_FALSE(AskToClose());
    EXPECT_EQ(Questions(),
              (std::vector<std::string>{"save question Unsaved Changes|Save changes to New Project before closing?"}));
    EXPECT_TRUE(frame->IsShown());

    // Save without a path asks for one; a cancelled dialog keeps the window.
    prompts.saveChoice = SaveChoice::Save;
    dialogs.file.reset();
    EXPECT_FALSE(AskToClose());
    EXPECT_EQ(dialogs.calls.back().rfind("file Save|Save Project", 0), 0u) << dialogs.calls.back();

    const std::string path = (temp.Path() / "closing.tvp").string();
    dialogs.file = path;
    EXPECT_TRUE(AskToClose());
    EXPECT_TRUE(std::filesystem::exists(path));
    frame = nullptr; // closed and gone
    PumpEvents();
}

TEST_F(MainFrameHistory, DontSaveGoesOnAndSavedDesignsAreNotAskedAbout) {
    BuildFrame();
    prompts.saveChoice = SaveChoice::DontSave;
    SetSetting("lastFixture", fixture.fixturePath, SettingsFile());
    Click(FrameId::NewProject, wxEVT_MENU);
    EXPECT_EQ(Questions().size(), 1u);
    EXPECT_EQ(Questions().back(),
              "save question Unsaved Changes|Save changes to New Project before starting a new project?");
    EXPECT_TRUE(SceneOf().parts.empty());
    EXPECT_FALSE(frame->IsModified());

    Click(FrameId::NewProject, wxEVT_MENU); // nothing unsaved: no question
    dialogs.fixture = fixture;
    Click(FrameId::ChangeFixture, wxEVT_MENU);
    EXPECT_EQ(Questions().size(), 1u);
    EXPECT_TRUE(frame->IsModified());

    prompts.saveChoice = SaveChoice::Cancel;
    dialogs.file = (temp.Path() / "other.tvp").string();
    const size_t dialogCalls = dialogs.calls.size();
    Click(FrameId::OpenProject, wxEVT_MENU);
    EXPECT_EQ(Questions().back(),
              "save question Unsaved Changes|Save changes to New Project before opening another project?");
    EXPECT_EQ(dialogs.calls.size(), dialogCalls); // cancelled before the file dialog

    prompts.saveChoice = SaveChoice::DontSave;
    EXPECT_TRUE(AskToClose());
    frame = nullptr;
    PumpEvents();
}

TEST_F(MainFrameHistory, AnUnsavedDesignSurvivesAnUncleanExit) {
    BuildFrame();
    frame->SetRecoveryInterval(std::chrono::seconds(0));
    PlaceGate();
    frame->WriteRecoveryWhenDue();
    const std::filesystem::path copy = frame->RecoveryCopy();
    ASSERT_TRUE(std::filesystem::exists(copy));
    EXPECT_EQ(copy.parent_path(), RecoveryFolder());
    const ProjectData killed = BuildProjectData(SceneOf(), frame->Current(), fixture.fixturePath);
    frame->Destroy(); // gone without closing, as in a crash
    PumpEvents();
    ASSERT_TRUE(std::filesystem::exists(copy));

    prompts.answer = MessageAnswer::Yes;
    MakeFrame();
    ASSERT_TRUE(frame->OfferRecovery());
    ASSERT_FALSE(prompts.Messages().empty());
    EXPECT_EQ(prompts.Messages().back().rfind("message Question|Restore Design|Tavrel did not close normally. "
                                              "Restore the unsaved design \"New Project\" from ",
                                              0),
              0u)
        << prompts.Messages().back();
    const ProjectData restored = BuildProjectData(SceneOf(), frame->Current(), frame->CurrentFixture().fixturePath);
    EXPECT_EQ(restored.objects.size(), killed.objects.size());
    EXPECT_EQ(restored.gates.size(), 1u);
    EXPECT_TRUE(frame->IsModified());
    EXPECT_EQ(frame->GetTitle(), "*Tavrel - New Project");
    // The restored copy is now this window's own.
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_TRUE(std::filesystem::exists(frame->RecoveryCopy()));

    // A normal save takes the copy away.
    dialogs.file = (temp.Path() / "kept.tvp").string();
    Click(FrameId::SaveProject, wxEVT_MENU);
    EXPECT_FALSE(std::filesystem::exists(frame->RecoveryCopy()));
}

TEST_F(MainFrameHistory, DecliningTheRestoreDeletesTheCopy) {
    const std::filesystem::path orphan = RecoveryFolder() / "1-gone.tvp";
    ASSERT_TRUE(WriteRecoveryFile(orphan, ProjectData{}, "/somewhere/design.tvp"));
    BuildFrame();
    prompts.answer = MessageAnswer::No;
    EXPECT_FALSE(frame->OfferRecovery());
    EXPECT_EQ(prompts.Messages().back().rfind("message Question|Restore Design|Tavrel did not close normally. "
                                              "Restore the unsaved design \"design\" from ",
                                              0),
              0u)
        << prompts.Messages().back();
    EXPECT_FALSE(std::filesystem::exists(orphan));
    EXPECT_EQ(SceneOf().parts.size(), 1u);
    EXPECT_FALSE(frame->OfferRecovery()); // nothing left to offer
}

// One configuration folder, several windows: a copy is offered only once the window that
// wrote it is gone, and a window deletes only its own.
TEST_F(MainFrameHistory, EachWindowKeepsItsOwnRecoveryCopy) {
    BuildFrame();
    MainFrame* first = frame;
    first->SetRecoveryInterval(std::chrono::seconds(0));
    PlaceGate();
    first->WriteRecoveryWhenDue();
    const std::filesystem::path firstCopy = first->RecoveryCopy();
    ASSERT_TRUE(std::filesystem::exists(firstCopy));

    MakeFrame();
    MainFrame* second = frame;
    EXPECT_NE(second->RecoveryCopy(), firstCopy);
    prompts.events.clear();
    EXPECT_FALSE(second->OfferRecovery());
    EXPECT_TRUE(prompts.Messages().empty()) << "the first window's live copy is not offered";
    prompts.saveChoice = SaveChoice::DontSave;
    EXPECT_TRUE(AskToClose()); // the second window
    frame = nullptr;
    PumpEvents();
    EXPECT_TRUE(std::filesystem::exists(firstCopy));

    first->Destroy(); // killed
    PumpEvents();
    ASSERT_TRUE(std::filesystem::exists(firstCopy));
    prompts.answer = MessageAnswer::No;
    MakeFrame();
    EXPECT_FALSE(frame->OfferRecovery());
    ASSERT_FALSE(prompts.Messages().empty());
    EXPECT_NE(prompts.Messages().back().find("Restore Design"), std::string::npos);
}

TEST_F(MainFrameHistory, UndoingBackToTheSavedDesignDeletesTheCopyAndAForcedCloseKeepsIt) {
    BuildFrame();
    frame->SetRecoveryInterval(std::chrono::seconds(0));
    dialogs.file = (temp.Path() / "saved.tvp").string();
    Click(FrameId::SaveProject, wxEVT_MENU);
    PlaceGate();
    frame->WriteRecoveryWhenDue();
    const std::filesystem::path copy = frame->RecoveryCopy();
    ASSERT_TRUE(std::filesystem::exists(copy));
    Click(wxID_UNDO, wxEVT_MENU);
    EXPECT_FALSE(frame->IsModified());
    EXPECT_FALSE(std::filesystem::exists(copy));

    Click(wxID_REDO, wxEVT_MENU);
    wxCloseEvent forced(wxEVT_CLOSE_WINDOW, frame->GetId());
    forced.SetEventObject(frame);
    forced.SetCanVeto(false);
    frame->GetEventHandler()->ProcessEvent(forced);
    frame = nullptr;
    PumpEvents();
    EXPECT_TRUE(std::filesystem::exists(copy)) << "written at the forced close and kept";
    EXPECT_EQ(Questions().size(), 0u);
}

TEST_F(MainFrameHistory, WithoutARecoveryFolderTheWindowSaysSoOnce) {
    MakeFrame({}, [](MainFrameServices& services) { services.recoveryFolder.clear(); });
    frame->SetRecoveryInterval(std::chrono::seconds(0));
    frame->ParameterField(ParameterId::GateDiameter)->SetValue("4");
    frame->WriteRecoveryWhenDue();
    frame->ParameterField(ParameterId::GateDiameter)->SetValue("5");
    frame->WriteRecoveryWhenDue();
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages()[0].rfind("message Warning|Recovery|Recovery copies are off: HOME is not set", 0), 0u)
        << prompts.Messages()[0];
    EXPECT_TRUE(frame->RecoveryCopy().empty());
}

TEST_F(MainFrameHistory, ASettingsFileThatCannotBeWrittenIsShownOnce) {
    test::WriteFile((temp.Path() / "blocker").string(), "a file where the settings folder should be");
    MakeFrame({},
              [this](MainFrameServices& services) { services.settingsFile = temp.Path() / "blocker" / "tavrel.cfg"; });
    fixture = WriteBoxFixture(temp.Path(), "first");
    dialogs.fixture = fixture;
    Click(FrameId::ChangeFixture, wxEVT_MENU);
    Click(FrameId::ChangeFixture, wxEVT_MENU);
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages()[0].rfind("message Warning|Settings|Could not write the settings file ", 0), 0u)
        << prompts.Messages()[0];
}

} // namespace
} // namespace tavrel::test
