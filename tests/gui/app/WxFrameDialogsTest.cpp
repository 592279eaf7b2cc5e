#include "gui/app/MainFrameTestSupport.h"

#include "document/AppLocations.h"
#include "app/MainFrameIds.h"
#include "app/StartupDialog.h"
#include "document/Settings.h"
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

} // namespace
} // namespace tavrel::test
