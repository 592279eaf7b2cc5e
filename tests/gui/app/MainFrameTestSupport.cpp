#include "gui/app/MainFrameTestSupport.h"

#include "document/FixtureFile.h"
#include "gl/GLCanvas.h"
#include "import/MeshImportQuality.h"
#include "support/GuiTestSupport.h"
#include "support/TestShapes.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <gp_Pnt.hxx>

namespace tavrel::test {

std::optional<std::string> ScriptedDialogs::ChooseFile(const FileChoice& request) {
    calls.push_back(std::string("file ") + (request.mode == FileChoice::Mode::Open ? "Open|" : "Save|") +
                    request.title + "|" + request.defaultFolder + "|" + request.defaultName);
    return file;
}

std::optional<FixtureDefinition> ScriptedDialogs::ChooseFixture(const std::string& preselectPath) {
    calls.push_back("fixture " + preselectPath);
    return fixture;
}

std::optional<std::array<float, 3>> ScriptedDialogs::AskTranslation() {
    calls.push_back("translate");
    return vector;
}

std::optional<std::array<float, 3>> ScriptedDialogs::AskRotation() {
    calls.push_back("rotate");
    return vector;
}

std::optional<double> ScriptedDialogs::AskScale() {
    calls.push_back("scale");
    return scale;
}

std::optional<PatternSettings> ScriptedDialogs::AskPattern() {
    calls.push_back("pattern");
    return pattern;
}

std::vector<std::optional<std::string>> ScriptedDialogs::LocateFiles(const std::string& heading,
                                                                     const std::vector<std::string>& files) {
    std::string listed = "locate " + heading;
    for (const std::string& file : files)
        listed += "\n" + file;
    calls.push_back(listed);
    std::vector<std::optional<std::string>> answers = located;
    answers.resize(files.size());
    return answers;
}

FixtureDefinition WriteBoxFixture(const std::filesystem::path& folder, const std::string& name, int injectionPoints) {
    FixtureDefinition definition;
    definition.modelA = (folder / (name + "_a.step")).string();
    definition.modelB = (folder / (name + "_b.step")).string();
    EXPECT_TRUE(WriteStepFile(BRepPrimAPI_MakeBox(gp_Pnt(-60, 0, -50), 120, 30, 100).Shape(), definition.modelA));
    EXPECT_TRUE(WriteStepFile(BRepPrimAPI_MakeBox(gp_Pnt(-60, -30, -50), 120, 30, 100).Shape(), definition.modelB));
    for (int i = 0; i < injectionPoints; ++i)
        definition.injectionPoints.push_back(
            InjectionPoint{"IP" + std::to_string(i + 1), 0.0f, 30.0f, 10.0f * i, InjectionType::Axial});
    const std::string path = (folder / (name + ".fixture")).string();
    std::string error;
    EXPECT_TRUE(WriteFixtureFile(path, definition, error)) << error;
    FixtureDefinition loaded;
    EXPECT_TRUE(ReadFixtureFile(path, loaded, error)) << error;
    return loaded;
}

std::string WriteBoxPart(const std::filesystem::path& folder, const std::string& name) {
    const std::string path = (folder / name).string();
    EXPECT_TRUE(WriteStepFile(BRepPrimAPI_MakeBox(gp_Pnt(-10, -5, -10), 20, 10, 20).Shape(), path));
    return path;
}

void MainFrameTest::SetUp() {
    // The simplification level is cached per process; each test reads its own settings.
    ForgetMeshImportQuality();
}

void MainFrameTest::TearDown() {
    if (frame) {
        frame->Destroy();
        PumpEvents();
    }
    ForgetMeshImportQuality();
}

MainFrame* MainFrameTest::MakeFrame(const FixtureDefinition& fixture,
                                    const std::function<void(MainFrameServices&)>& adjust) {
    MainFrameServices services;
    services.prompts = &prompts;
    services.dialogs = &dialogs;
    services.settingsFile = SettingsFile();
    services.fixturesFolder = temp.Path() / "fixtures";
    services.recoveryFolder = RecoveryFolder();
    if (adjust) adjust(services);
    frame = new MainFrame(fixture, services);
    ShowAndSettle(frame);
    return frame;
}

void MainFrameTest::Click(int id, wxEventType type) {
    wxCommandEvent event(type, id);
    frame->GetEventHandler()->ProcessEvent(event);
}

} // namespace tavrel::test
