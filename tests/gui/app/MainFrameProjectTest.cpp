#include "gui/app/MainFrameTestSupport.h"

#include "app/MainFrameIds.h"
#include "document/ProjectFile.h"
#include "document/Settings.h"
#include "gl/GLCanvas.h"
#include "scene/ProjectSnapshot.h"
#include "support/GuiTestSupport.h"

#include <wx/menu.h>
#include <wx/textctrl.h>

#include <filesystem>

namespace tavrel::test {
namespace {

class MainFrameProject : public MainFrameTest {
protected:
    // A fixture, a selected part and one of every feature kind.
    void BuildDesign() {
        fixture = WriteBoxFixture(temp.Path(), "first", 2);
        MakeFrame(fixture);
        Scene& scene = SceneOf();
        scene.ImportModel(WriteBoxPart(temp.Path()));
        ASSERT_EQ(scene.parts.size(), 1u);
        scene.parts[0].posX = 4.0f;
        scene.parts[0].yaw = 30.0f;
        scene.selection = {0};
        scene.PlaceSprue();
        scene.PlaceRunner(glm::vec3(30.0f, 0.0f, 0.0f));
        const auto gateHit = scene.PickPartingEdge(glm::vec3(16.0f, 0.0f, 0.0f));
        const auto ventHit = scene.PickPartingEdge(glm::vec3(0.0f, 0.0f, 16.0f));
        ASSERT_TRUE(gateHit && ventHit);
        scene.PlaceGate(*gateHit);
        scene.PlaceVent(*ventHit);
        scene.PlaceEjector(glm::vec3(0.0f, 5.0f, 0.0f));
        frame->ParameterField(ParameterId::RunnerDiameter)->ChangeValue("6.5");
    }

    FixtureDefinition fixture;
};

TEST_F(MainFrameProject, NewProjectWithAValidLastFixtureAsksNothing) {
    fixture = WriteBoxFixture(temp.Path(), "last");
    SetSetting("lastFixture", fixture.fixturePath, SettingsFile());
    MakeFrame();
    frame->SetTitle("something else");
    Click(FrameId::NewProject, wxEVT_MENU);
    EXPECT_TRUE(dialogs.calls.empty());
    EXPECT_EQ(frame->CurrentFixture(), fixture);
    EXPECT_EQ(SceneOf().fixtureHalves.size(), 2u);
    ASSERT_EQ(SceneOf().injectionPoints.size(), 1u);
    EXPECT_TRUE(SceneOf().hasActiveInjectionPoint);
    EXPECT_EQ(frame->GetTitle(), "Tavrel - New Project");
    EXPECT_TRUE(frame->ProjectPath().empty());
}

TEST_F(MainFrameProject, NewProjectWithoutAValidLastFixtureOffersTheChooser) {
    const std::string missing = (temp.Path() / "gone.fixture").string();
    SetSetting("lastFixture", missing, SettingsFile());
    MakeFrame();
    Click(FrameId::NewProject, wxEVT_MENU); // cancelled: nothing changes
    EXPECT_EQ(dialogs.calls, (std::vector<std::string>{"fixture " + missing}));
    EXPECT_TRUE(SceneOf().fixtureHalves.empty());
    EXPECT_EQ(GetLastFixture(SettingsFile()), missing);

    dialogs.fixture = WriteBoxFixture(temp.Path(), "chosen");
    Click(FrameId::NewProject, wxEVT_MENU);
    EXPECT_EQ(frame->CurrentFixture(), *dialogs.fixture);
    EXPECT_EQ(GetLastFixture(SettingsFile()), dialogs.fixture->fixturePath);
    EXPECT_EQ(SceneOf().fixtureHalves.size(), 2u);
}

TEST_F(MainFrameProject, NewProjectClearsTheDesignAndKeepsTheFields) {
    BuildDesign();
    SetSetting("lastFixture", fixture.fixturePath, SettingsFile());
    Click(FrameId::NewProject, wxEVT_MENU);
    const Scene& scene = SceneOf();
    EXPECT_TRUE(scene.parts.empty());
    EXPECT_TRUE(scene.gates.empty());
    EXPECT_FALSE(scene.sprue.hasSprue);
    EXPECT_EQ(scene.fixtureHalves.size(), 2u);
    EXPECT_EQ(frame->ParameterField(ParameterId::RunnerDiameter)->GetValue(), "6.5");
    EXPECT_EQ(frame->GetMouldState(), MouldState::NotGenerated);
}

TEST_F(MainFrameProject, SaveAndOpenRestoreTheWholeDesign) {
    BuildDesign();
    const std::string path = temp.File("design.tvp");
    dialogs.file = path;
    Click(FrameId::SaveProject, wxEVT_MENU);
    EXPECT_EQ(dialogs.calls.back(), "file Save|Save Project||");
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(frame->GetTitle(), "Tavrel - design");
    EXPECT_EQ(frame->ProjectPath(), path);

    const Scene& before = SceneOf();
    const size_t runners = before.runnerPoints.size(), gates = before.gates.size(), vents = before.vents.size();
    const glm::vec3 sprueEnd = before.sprue.partingPos;
    ASSERT_EQ(before.ejectors.size(), 1u);
    ASSERT_TRUE(before.sprue.hasSprue);
    ASSERT_EQ(vents, 1u);
    ASSERT_EQ(gates, 1u);

    frame->Destroy();
    PumpEvents();
    frame = nullptr;
    MakeFrame();
    frame->OnUnits(UnitSystem::Imperial);
    Click(FrameId::OpenProject, wxEVT_MENU);
    EXPECT_EQ(dialogs.calls.back(), "file Open|Open Project||");
    EXPECT_TRUE(prompts.Messages().empty()) << prompts.Messages().front();

    const Scene& after = SceneOf();
    EXPECT_EQ(frame->CurrentFixture(), fixture);
    EXPECT_EQ(GetLastFixture(SettingsFile()), fixture.fixturePath);
    EXPECT_EQ(after.fixtureHalves.size(), 2u);
    ASSERT_EQ(after.parts.size(), 1u);
    EXPECT_FLOAT_EQ(after.parts[0].posX, 4.0f);
    EXPECT_FLOAT_EQ(after.parts[0].yaw, 30.0f);
    EXPECT_TRUE(after.sprue.hasSprue);
    EXPECT_EQ(after.sprue.partingPos, sprueEnd);
    EXPECT_EQ(after.runnerPoints.size(), runners);
    EXPECT_EQ(after.gates.size(), gates);
    EXPECT_EQ(after.gates[0].parentIndex, 0);
    EXPECT_EQ(after.vents.size(), vents);
    EXPECT_EQ(after.ejectors.size(), 1u);
    // Millimetres from the file, shown in the display units in use.
    EXPECT_EQ(frame->ParameterField(ParameterId::RunnerDiameter)->GetValue(), "0.2559");
    EXPECT_EQ(frame->GetTitle(), "Tavrel - design");
    EXPECT_EQ(frame->ProjectPath(), path);
    EXPECT_EQ(frame->GetMouldState(), MouldState::NotGenerated);

    Click(FrameId::SaveProject, wxEVT_MENU);
    EXPECT_EQ(dialogs.calls.back(), "file Save|Save Project|" + temp.Path().string() + "|design.tvp");
}

TEST_F(MainFrameProject, FailedOpenAndSaveChangeNothing) {
    MakeFrame();
    const std::string missing = temp.File("missing.tvp");
    dialogs.file = missing;
    Click(FrameId::OpenProject, wxEVT_MENU);
    const std::string unwritable = (temp.Path() / "no-such-folder" / "p.tvp").string();
    dialogs.file = unwritable;
    Click(FrameId::SaveProject, wxEVT_MENU);
    EXPECT_EQ(prompts.Messages(),
              (std::vector<std::string>{"message Error|Load Failed|Could not open file: " + missing,
                                        "message Error|Save Failed|Could not write file: " + unwritable}));
    EXPECT_EQ(frame->GetTitle(), "Tavrel - New Project");
    EXPECT_TRUE(frame->ProjectPath().empty());

    dialogs.file.reset(); // cancelled dialogs say nothing
    Click(FrameId::OpenProject, wxEVT_MENU);
    Click(FrameId::SaveProject, wxEVT_MENU);
    EXPECT_EQ(prompts.Messages().size(), 2u);
}

TEST_F(MainFrameProject, ChangeFixtureKeepsPartsAndGatesButRemovesVents) {
    BuildDesign();
    const FixtureDefinition second = WriteBoxFixture(temp.Path(), "second");
    SetSetting("lastFixture", fixture.fixturePath, SettingsFile());
    dialogs.fixture = second;
    frame->SetTitle("Tavrel - kept");
    Click(FrameId::ChangeFixture, wxEVT_MENU);
    EXPECT_EQ(dialogs.calls.back(), "fixture " + fixture.fixturePath);

    const Scene& scene = SceneOf();
    EXPECT_EQ(scene.parts.size(), 1u);
    EXPECT_EQ(scene.gates.size(), 1u);
    EXPECT_EQ(scene.runnerPoints.size(), 1u);
    EXPECT_EQ(scene.ejectors.size(), 1u);
    EXPECT_TRUE(scene.vents.empty());
    EXPECT_TRUE(scene.overlays.ventCentreLines.empty());
    ASSERT_EQ(scene.fixtureHalves.size(), 2u);
    EXPECT_EQ(scene.fixtureHalves[0].sourcePath, second.modelA);
    EXPECT_FALSE(scene.mouldOutline.empty());
    EXPECT_EQ(frame->CurrentFixture(), second);
    EXPECT_EQ(GetLastFixture(SettingsFile()), second.fixturePath);
    // The project keeps its name; the change is unsaved.
    EXPECT_EQ(frame->GetTitle(), "*Tavrel - New Project");
    EXPECT_EQ(frame->GetMouldState(), MouldState::NotGenerated);
}

TEST_F(MainFrameProject, StartUpChooserRunsOnlyWithoutAFixture) {
    fixture = WriteBoxFixture(temp.Path(), "start");
    MakeFrame(fixture);
    EXPECT_EQ(SceneOf().fixtureHalves.size(), 2u); // loaded by the constructor
    frame->EnsureFixtureChosen();
    EXPECT_TRUE(dialogs.calls.empty());
    frame->Destroy();
    PumpEvents();

    SetSetting("lastFixture", "/elsewhere/x.fixture", SettingsFile());
    MakeFrame();
    frame->EnsureFixtureChosen(); // cancelled: the window stays empty
    EXPECT_EQ(dialogs.calls, (std::vector<std::string>{"fixture /elsewhere/x.fixture"}));
    EXPECT_TRUE(SceneOf().fixtureHalves.empty());

    dialogs.fixture = fixture;
    frame->EnsureFixtureChosen();
    EXPECT_EQ(frame->CurrentFixture(), fixture);
    EXPECT_EQ(GetLastFixture(SettingsFile()), fixture.fixturePath);
    EXPECT_EQ(SceneOf().fixtureHalves.size(), 2u);
}

TEST_F(MainFrameProject, CreateFixtureLeavesTheSceneAlone) {
    fixture = WriteBoxFixture(temp.Path(), "kept");
    MakeFrame(fixture);
    Click(FrameId::CreateFixture, wxEVT_MENU);
    EXPECT_EQ(dialogs.calls, (std::vector<std::string>{"create fixture"}));
    EXPECT_EQ(SceneOf().fixtureHalves.size(), 2u);
}

// Saves the design with a second part whose file then goes away.
std::string SaveWithAPartThatGoes(MainFrame& frame, const std::filesystem::path& folder) {
    const std::string second = WriteBoxPart(folder, "second.step");
    Scene& scene = frame.Viewport()->GetScene();
    scene.ImportModel(second);
    scene.parts.back().posX = -20.0f;
    const std::string path = (folder / "design.tvp").string();
    std::string error;
    EXPECT_TRUE(
        WriteProjectFile(path, BuildProjectData(scene, frame.Current(), frame.CurrentFixture().fixturePath), error));
    std::filesystem::rename(second, folder / "moved.step");
    return path;
}

TEST_F(MainFrameProject, AMissingPartFileIsListedKeptAndCanBeLocated) {
    BuildDesign();
    const std::string path = SaveWithAPartThatGoes(*frame, temp.Path());
    const std::string saved = ReadFile(path);

    ASSERT_TRUE(frame->OpenProjectFile(path));
    ASSERT_FALSE(dialogs.calls.empty());
    EXPECT_EQ(dialogs.calls.back(),
              "locate These part files could not be found:\n" + (temp.Path() / "second.step").string());
    EXPECT_FALSE(frame->IsModified());
    ASSERT_EQ(SceneOf().parts.size(), 2u);
    EXPECT_TRUE(SceneOf().parts[1].fileMissing);

    // Generating would leave the part out of the halves: refused in words.
    Click(FrameId::GenerateMould);
    EXPECT_EQ(frame->GetMouldState(), MouldState::NotGenerated);
    EXPECT_NE(prompts.Messages().back().find("These part files could not be found:"), std::string::npos);

    // Saved again, the entry is written back as it was.
    dialogs.file = path;
    Click(FrameId::SaveProject, wxEVT_MENU);
    EXPECT_EQ(ReadFile(path), saved);

    dialogs.located = {(temp.Path() / "moved.step").string()};
    Click(FrameId::LocateMissingParts, wxEVT_MENU);
    ASSERT_EQ(SceneOf().parts.size(), 2u);
    EXPECT_FALSE(SceneOf().parts[1].fileMissing);
    EXPECT_EQ(SceneOf().parts[1].posX, -20.0f);
    EXPECT_TRUE(frame->IsModified());
    EXPECT_EQ(frame->PrepareMenuBar()->FindItem(wxID_UNDO)->GetItemLabelText(), "Undo Locate Part File");
    Click(FrameId::GenerateMould);
    EXPECT_EQ(frame->GetMouldState(), MouldState::Generated) << ::testing::PrintToString(prompts.Messages());
}

TEST_F(MainFrameProject, OpenRefusesAFileThatIsNoProject) {
    BuildDesign();
    const size_t parts = SceneOf().parts.size();
    dialogs.file = fixture.fixturePath;
    prompts.saveChoice = SaveChoice::DontSave;
    Click(FrameId::OpenProject, wxEVT_MENU);
    EXPECT_EQ(prompts.Messages().back(), "message Error|Load Failed|Not a Tavrel project: " + fixture.fixturePath);
    EXPECT_EQ(SceneOf().parts.size(), parts);
    EXPECT_TRUE(frame->ProjectPath().empty());
}

// The close question's Save of a project that cannot be written where it is asks where to save.
TEST_F(MainFrameProject, SaveOfAProjectThatCannotBeWrittenWhereItIsAsksForAFile) {
    BuildDesign();
    const std::filesystem::path folder = temp.Path() / "examples";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "design.tvp").string();
    dialogs.file = path;
    Click(FrameId::SaveProject, wxEVT_MENU);
    ASSERT_EQ(frame->ProjectPath(), path);
    std::filesystem::remove_all(folder); // out of reach, as an installed example's folder is
    SceneOf().PlaceEjector(glm::vec3(2.0f, 5.0f, 0.0f));
    ASSERT_TRUE(frame->IsModified());

    prompts.saveChoice = SaveChoice::Save;
    const std::string mine = (temp.Path() / "mine.tvp").string();
    dialogs.file = mine;
    dialogs.calls.clear();
    SetSetting("lastFixture", fixture.fixturePath, SettingsFile());
    Click(FrameId::NewProject, wxEVT_MENU);
    EXPECT_EQ(dialogs.calls, (std::vector<std::string>{"file Save|Save Project|" + folder.string() + "|design.tvp"}));
    EXPECT_TRUE(std::filesystem::exists(mine));
}

} // namespace
} // namespace tavrel::test
