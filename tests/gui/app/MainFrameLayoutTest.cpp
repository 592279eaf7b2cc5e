#include "gui/app/MainFrameTestSupport.h"

#include "app/MainFrameIds.h"
#include "document/AppLocations.h"
#include "document/FixtureFile.h"
#include "document/Settings.h"
#include "gl/GLCanvas.h"
#include "import/MeshImportQuality.h"
#include "preview/PreviewPanel.h"
#include "support/GuiTestSupport.h"
#include "widgets/PerspectiveButton.h"
#include "widgets/RoundedButton.h"
#include "widgets/ToolTile.h"

#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

namespace tavrel::test {
namespace {

using MainFrameLayout = MainFrameTest;

TEST_F(MainFrameLayout, OpensOnThePreparePageInMetricWithNoToolActive) {
    MakeFrame();
    EXPECT_EQ(frame->GetTitle(), "Tavrel - New Project");
    EXPECT_EQ(frame->GetSize(), wxSize(1200, 800));
    EXPECT_EQ(frame->GetMenuBar(), frame->PrepareMenuBar());
    EXPECT_EQ(frame->CurrentPage(), 0);
    EXPECT_TRUE(frame->GenerateButton()->IsShown());
    EXPECT_FALSE(frame->ExportButton()->IsShown());
    EXPECT_TRUE(frame->PrepareTab()->IsSelected());
    EXPECT_FALSE(frame->PreviewTab()->IsSelected());
    EXPECT_EQ(frame->GetMouldState(), MouldState::NotGenerated);
    EXPECT_EQ(frame->Viewport()->Mode(), InteractionMode::Select);

    EXPECT_TRUE(frame->PrepareMenuBar()->IsChecked(FrameId::Metric));
    ASSERT_EQ(frame->UnitLabels().size(), 14u); // every length field, no degree signs
    for (wxStaticText* label : frame->UnitLabels())
        EXPECT_EQ(label->GetLabel(), "mm");

    for (const int id : {FrameId::Move, FrameId::Rotate, FrameId::Scale, FrameId::Pattern, FrameId::AlignFace,
                         FrameId::AlignMidplane}) {
        auto* tile = dynamic_cast<ToolTile*>(frame->FindWindow(id));
        ASSERT_NE(tile, nullptr) << id;
        EXPECT_FALSE(tile->IsActive()) << id;
    }
    // Tiles that toggle and the four place buttons that are tools; Place Sprue is not one.
    std::vector<int> registered;
    for (const auto& entry : frame->ToolButtonCallbacks())
        registered.push_back(entry.first);
    EXPECT_EQ(registered, (std::vector<int>{FrameId::Move, FrameId::Rotate, FrameId::Scale, FrameId::Pattern,
                                            FrameId::AlignFace, FrameId::AlignMidplane, FrameId::PlaceVent,
                                            FrameId::PlaceRunner, FrameId::PlaceGate, FrameId::PlaceEjector}));
}

TEST_F(MainFrameLayout, ParameterFieldsStartWithTheCardTexts) {
    MakeFrame();
    const std::pair<ParameterId, const char*> expected[] = {
        {ParameterId::VentWidth, "2.0"},          {ParameterId::VentLength, "1.0"},
        {ParameterId::VentOverrunStart, "0.5"},   {ParameterId::VentOverrunEnd, "0.5"},
        {ParameterId::SprueDiameter, "5.0"},      {ParameterId::SprueDraftAngle, "1.0"},
        {ParameterId::SprueColdSlugDepth, "5.0"}, {ParameterId::SprueLength, "20.0"},
        {ParameterId::RunnerDiameter, "4.0"},     {ParameterId::RunnerColdPlugDist, "5.0"},
        {ParameterId::GateDiameter, "3.0"},       {ParameterId::GateDraftAngle, "1.0"},
        {ParameterId::GateOverrun, "0.0"},        {ParameterId::SubRunnerDiameter, "5.0"},
        {ParameterId::EjectorDiameter, "3.0"},    {ParameterId::EjectorLength, "25.0"},
    };
    for (const auto& [id, text] : expected) {
        ASSERT_NE(frame->ParameterField(id), nullptr);
        EXPECT_EQ(frame->ParameterField(id)->GetValue(), text) << static_cast<int>(id);
    }
    const std::pair<FeatureKind, const char*> types[] = {
        {FeatureKind::Vent, "Rectangular"},   {FeatureKind::Sprue, "Cylinder"},
        {FeatureKind::Runner, "Cylindrical"}, {FeatureKind::Gate, "Tapered Cylinder"},
        {FeatureKind::SubRunner, "Cylinder"}, {FeatureKind::Ejector, "Cylindrical"},
    };
    for (const auto& [kind, item] : types)
        EXPECT_EQ(frame->TypeChoice(kind)->GetStringSelection(), item);
}

TEST_F(MainFrameLayout, EveryIdentifierReachesAControlOrMenuItem) {
    MakeFrame();
    for (int id : {FrameId::ImportModel, FrameId::PrepareTab, FrameId::PreviewTab, FrameId::Move, FrameId::Rotate,
                   FrameId::Scale, FrameId::Pattern, FrameId::Center, FrameId::AlignFace, FrameId::AlignMidplane,
                   FrameId::Export, FrameId::GenerateMould, FrameId::PlaceOnPartingPlane, FrameId::OrientForMoulding,
                   FrameId::CheckMouldability})
        EXPECT_NE(frame->FindWindow(id), nullptr) << id;
    for (int id = FrameId::PlaceVent; id <= FrameId::EditEjector; ++id) {
        if (id == 6112 || id == FrameId::CreateFixture || id == FrameId::ChangeFixture)
            continue; // 6112 is unused; the other two are menu items
        EXPECT_NE(frame->FindWindow(id), nullptr) << id;
    }
    wxMenuBar* menus = frame->PrepareMenuBar();
    for (int id :
         {FrameId::Exit, FrameId::ImportModel, FrameId::CreateFixture, FrameId::ChangeFixture, FrameId::SaveProject,
          FrameId::OpenProject, FrameId::NewProject, FrameId::Metric, FrameId::Imperial, 6141, 6142, 6143, 6144,
          FrameId::PlaceOnPartingPlane, FrameId::OrientForMoulding, FrameId::CheckMouldability})
        EXPECT_NE(menus->FindItem(id), nullptr) << id;
    EXPECT_EQ(menus->FindItem(FrameId::NewProject)->GetItemLabel(), "New Project...\tCtrl+N");
    EXPECT_EQ(menus->FindItem(FrameId::ImportModel)->GetItemLabel(), "Import Model...\tCtrl+I");
    EXPECT_EQ(menus->GetMenuCount(), 6u);
    EXPECT_EQ(menus->GetMenuLabel(0), "&File");
    EXPECT_EQ(menus->GetMenuLabel(1), "&Edit");
    EXPECT_EQ(menus->GetMenuLabel(4), "&Import");
    EXPECT_EQ(menus->GetMenuLabel(5), "&Model");
}

TEST_F(MainFrameLayout, PreviewMenuBarHoldsOnlyExit) {
    MakeFrame();
    wxMenuBar* preview = frame->PreviewMenuBar();
    ASSERT_EQ(preview->GetMenuCount(), 1u);
    EXPECT_EQ(preview->GetMenuLabel(0), "&File");
    ASSERT_EQ(preview->GetMenu(0)->GetMenuItemCount(), 1u);
    EXPECT_EQ(preview->GetMenu(0)->FindItemByPosition(0)->GetId(), FrameId::Exit);
    EXPECT_EQ(preview->FindItem(FrameId::NewProject), nullptr);
    EXPECT_EQ(preview->FindItem(FrameId::ImportModel), nullptr);
}

TEST_F(MainFrameLayout, SimplificationMenuShowsTheStoredLevel) {
    const std::pair<const char*, int> cases[] = {{"7", 6143}, {"0", 6141}, {"1", 6142}, {"3", 6144}, {"", 6143}};
    for (const auto& [stored, checked] : cases) {
        ForgetMeshImportQuality();
        SetSetting("meshImportQuality", stored, SettingsFile());
        MakeFrame();
        EXPECT_TRUE(frame->PrepareMenuBar()->IsChecked(checked)) << stored;
        frame->Destroy();
        frame = nullptr;
        PumpEvents();
    }
}

TEST_F(MainFrameLayout, SimplificationCaptionCannotBeChosenAndLevelsAreStored) {
    MakeFrame();
    wxMenuBar* menus = frame->PrepareMenuBar();
    const int caption = menus->FindMenuItem("&Import", "Mesh Simplification (STL/OBJ):");
    ASSERT_NE(caption, wxNOT_FOUND);
    EXPECT_FALSE(menus->IsEnabled(caption));

    Click(6144, wxEVT_MENU);
    EXPECT_EQ(GetIntSetting("meshImportQuality", SettingsFile()), 3);
    EXPECT_EQ(MeshImportQuality(SettingsFile()), 3);
    Click(6141, wxEVT_MENU);
    EXPECT_EQ(GetIntSetting("meshImportQuality", SettingsFile()), 0);
}

TEST_F(MainFrameLayout, ScreenshotOnTheDemoFixture) {
    FixtureDefinition demo;
    std::string error;
    const std::string demoPath = (ExecutableFolder() / "fixtures" / "demo.fixture").string();
    ASSERT_TRUE(ReadFixtureFile(demoPath, demo, error)) << error;
    MakeFrame(demo);
    EXPECT_EQ(SceneOf().fixtureHalves.size(), 2u);
    // Open two cards so the picture shows the settings rows as well.
    for (size_t card : {0u, 2u}) {
        frame->SettingsToggle(card)->SetValue(true);
        wxCommandEvent toggle(wxEVT_TOGGLEBUTTON, frame->SettingsToggle(card)->GetId());
        frame->SettingsToggle(card)->GetEventHandler()->ProcessEvent(toggle);
    }
    PumpEvents(std::chrono::milliseconds(500));
    EXPECT_TRUE(GrabWindow(frame).SaveFile((ArtefactFolder() / "main-window-demo-fixture.png").string()));
}

} // namespace
} // namespace tavrel::test
