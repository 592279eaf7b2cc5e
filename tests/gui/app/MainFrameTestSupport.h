#pragma once

#include "app/FrameDialogs.h"
#include "app/MainFrame.h"
#include "gl/GLCanvas.h"
#include "support/RecordingSeams.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tavrel::test {

// Answers the main window's dialogs as scripted and records each request as one line,
// e.g. "file Open|Open Project||" or "fixture <preselected path>".
class ScriptedDialogs : public FrameDialogs {
public:
    std::vector<std::string> calls;
    std::optional<std::string> file;
    std::optional<FixtureDefinition> fixture;
    std::optional<std::array<float, 3>> vector;
    std::optional<double> scale;
    std::optional<PatternSettings> pattern;

    std::optional<std::string> ChooseFile(const FileChoice& request) override;
    std::optional<FixtureDefinition> ChooseFixture(const std::string& preselectPath) override;
    std::optional<std::array<float, 3>> AskTranslation() override;
    std::optional<std::array<float, 3>> AskRotation() override;
    std::optional<double> AskScale() override;
    std::optional<PatternSettings> AskPattern() override;
    void CreateFixture() override { calls.push_back("create fixture"); }
    // Records "locate <heading>" and the files, a line each, and answers with `located`
    // (nothing for each file when unset).
    std::vector<std::optional<std::string>> located;
    std::vector<std::optional<std::string>> LocateFiles(const std::string& heading,
                                                        const std::vector<std::string>& files) override;
};

// A fixture of two box halves (120 x 30 x 100 mm above and below the parting plane) written
// into `folder`; read back so that its path is set as the application sees it.
FixtureDefinition WriteBoxFixture(const std::filesystem::path& folder, const std::string& name,
                                  int injectionPoints = 1);

// A 20 x 10 x 20 mm box part across the parting plane, as a STEP file.
std::string WriteBoxPart(const std::filesystem::path& folder, const std::string& name = "part.step");

// A main window with scripted seams and a settings file of its own in a temp folder.
class MainFrameTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // `adjust` may change the test's seams and folders before the window is made.
    MainFrame* MakeFrame(const FixtureDefinition& fixture = {},
                         const std::function<void(MainFrameServices&)>& adjust = nullptr);
    Scene& SceneOf() { return frame->Viewport()->GetScene(); }
    // Sends a button, toggle or menu event with the identifier as a click would.
    void Click(int id, wxEventType type = wxEVT_BUTTON);
    std::filesystem::path SettingsFile() const { return temp.Path() / "tavrel.cfg"; }
    std::filesystem::path RecoveryFolder() const { return temp.Path() / "recovery"; }

    TempFolder temp;
    RecordingPrompts prompts;
    ScriptedDialogs dialogs;
    MainFrame* frame = nullptr;
};

} // namespace tavrel::test
