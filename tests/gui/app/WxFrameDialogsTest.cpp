#include "gui/app/MainFrameTestSupport.h"

#include "app/MainFrameIds.h"
#include "app/MissingFilesDialog.h"
#include "app/StartupDialog.h"
#include "document/AppLocations.h"
#include "document/ProjectFile.h"
#include "document/Settings.h"
#include "scene/MissingParts.h"
#include "support/GuiTestSupport.h"

#include <wx/filedlg.h>
#include <wx/tglbtn.h>

namespace tavrel::test {
namespace {

// The main window with the toolkit's own dialogs, answered by a modal hook.
class WxFrameDialogsTest : public MainFrameTest {
protected:
    void MakeRealFrame() {
        MainFrameServices services;
        services.prompts = &prompts;
        services.settingsFile = SettingsFile();
        services.fixturesFolder = ExecutableFolder() / "fixtures";
        frame = new MainFrame(FixtureDefinition{}, services);
        ShowAndSettle(frame);
    }
    ModalAnswerer answerer;
};

TEST_F(WxFrameDialogsTest, StartUpChooserLoadsTheDemoFixture) {
    MakeRealFrame();
    std::string listed;
    answerer.otherAnswer = wxID_OK;
    answerer.onOther = [&](wxDialog* dialog) {
        auto* chooser = dynamic_cast<StartupDialog*>(dialog);
        ASSERT_NE(chooser, nullptr);
        ASSERT_FALSE(chooser->FixturePaths().empty());
        listed = chooser->FixturePaths().front();
        chooser->OnFixtureSelected(0);
    };
    frame->EnsureFixtureChosen();
    EXPECT_EQ(answerer.otherDialogs, 1);
    EXPECT_EQ(frame->CurrentFixture().fixturePath, listed);
    EXPECT_EQ(GetLastFixture(SettingsFile()), listed);
    EXPECT_EQ(SceneOf().fixtureHalves.size(), 2u);
}

TEST_F(WxFrameDialogsTest, CancelledDialogsChangeNothing) {
    MakeRealFrame();
    std::vector<std::string> titles;
    answerer.onOther = [&](wxDialog* dialog) {
        auto* files = dynamic_cast<wxFileDialog*>(dialog);
        titles.push_back(files ? files->GetMessage().utf8_string() : "other");
    };
    Click(FrameId::OpenProject, wxEVT_MENU);
    Click(FrameId::ImportModel, wxEVT_MENU);
    Click(FrameId::ChangeFixture, wxEVT_MENU);
    Click(FrameId::Pattern, wxEVT_TOGGLEBUTTON);
    EXPECT_EQ(titles, (std::vector<std::string>{"Open Project", "Import Model", "other", "other"}));
    EXPECT_TRUE(prompts.events.empty());
    EXPECT_TRUE(SceneOf().fixtureHalves.empty());
    EXPECT_TRUE(SceneOf().parts.empty());
    EXPECT_EQ(frame->GetTitle(), "Tavrel - New Project");
}

// The toolkit's missing-files dialog: each file's row locates it, and the window relinks it.
TEST_F(WxFrameDialogsTest, MissingPartFilesAreListedAndLocated) {
    MakeRealFrame();
    const FixtureDefinition fixture = WriteBoxFixture(temp.Path(), "fixture");
    ProjectData data;
    data.fixture = fixture.fixturePath;
    data.objects.push_back(ProjectObjectEntry{(temp.Path() / "gone.step").string(), 4.0f});
    const std::string path = (temp.Path() / "design.tvp").string();
    std::string error;
    ASSERT_TRUE(WriteProjectFile(path, data, error)) << error;
    const std::string found = WriteBoxPart(temp.Path(), "found.step");

    std::vector<std::string> rows;
    answerer.otherAnswer = wxID_OK;
    answerer.onOther = [&](wxDialog* dialog) {
        auto* missing = dynamic_cast<MissingFilesDialog*>(dialog);
        ASSERT_NE(missing, nullptr);
        rows.push_back(missing->GetTitle().utf8_string());
        missing->Locate(0, found);
    };
    ASSERT_TRUE(frame->OpenProjectFile(path));
    EXPECT_EQ(rows, (std::vector<std::string>{"Missing Files"}));
    ASSERT_EQ(SceneOf().parts.size(), 1u);
    EXPECT_FALSE(SceneOf().parts[0].fileMissing);
    EXPECT_EQ(SceneOf().parts[0].posX, 4.0f);
    EXPECT_TRUE(frame->IsModified());

    auto* shown = new MissingFilesDialog(frame, MissingPartsText({}), {path, found});
    shown->Locate(1, found);
    shown->Show();
    PumpEvents(std::chrono::milliseconds(200));
    GrabWindow(shown).SaveFile((ArtefactFolder() / "missing-files-dialog.png").string());
    shown->Destroy();
}

} // namespace
} // namespace tavrel::test
