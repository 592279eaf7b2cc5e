#include "gui/app/MainFrameTestSupport.h"

#include "analysis/FaceClassStyle.h"
#include "analysis/PartMouldability.h"
#include "analysis/ThicknessOverlay.h"
#include "app/MainFrameIds.h"
#include "app/ShrinkageCard.h"
#include "preview/PreviewPanel.h"
#include "support/GuiTestSupport.h"
#include "support/TestShapes.h"
#include "widgets/ColourLegend.h"
#include "widgets/ToolTile.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>

#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cctype>

namespace tavrel::test {
namespace {

constexpr double kVerticalBelowDeg = 1.0; // the draft check's default fail threshold

class MainFrameMouldability : public MainFrameTest {
protected:
    // A 30 x 20 x 20 mm block with a groove 6 mm high cut 10 mm into its +X side along Z:
    // pulled along Y the groove locks it in the mould, pulled along X nothing does.
    std::string WriteGroovedBlock() {
        const TopoDS_Shape block = Box(gp_Pnt(-15, -10, -10), 30, 20, 20);
        const TopoDS_Shape groove = Box(gp_Pnt(5, -3, -11), 11, 6, 22);
        const std::string path = (temp.Path() / "grooved.step").string();
        EXPECT_TRUE(WriteStepFile(BRepAlgoAPI_Cut(block, groove).Shape(), path));
        return path;
    }

    // A 40 x 30 mm plate 2 mm thick (Y from 0 to 2) with a 1 mm rib 8 mm high along Z.
    std::string WritePlateWithRib() {
        const TopoDS_Shape plate = Box(gp_Pnt(0, 0, 0), 40, 2, 30);
        const TopoDS_Shape rib = Box(gp_Pnt(19.5, 2, 0), 1, 8, 30);
        const std::string path = (temp.Path() / "ribbed.step").string();
        EXPECT_TRUE(WriteStepFile(BRepAlgoAPI_Fuse(plate, rib).Shape(), path));
        return path;
    }

    // Entries read "ABS (0.5 %)".
    void ChooseMaterial(const std::string& name) {
        wxChoice* choice = frame->GetShrinkageCard()->MaterialChoice();
        for (unsigned int item = 0; item < choice->GetCount(); ++item)
            if (choice->GetString(item).utf8_string().rfind(name + " (", 0) == 0) choice->SetSelection(int(item));
        ASSERT_NE(choice->GetSelection(), 0) << name;
        wxCommandEvent chosen(wxEVT_CHOICE, choice->GetId());
        chosen.SetEventObject(choice);
        choice->GetEventHandler()->ProcessEvent(chosen);
    }

    SceneObject& ImportSelected(const std::string& path) {
        MakeFrame();
        SceneOf().ImportModel(path);
        EXPECT_EQ(SceneOf().parts.size(), 1u) << ::testing::PrintToString(prompts.Messages());
        SceneOf().selection = {0};
        return SceneOf().parts[0];
    }

    void Check(int id, bool on) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetInt(on ? 1 : 0);
        frame->GetEventHandler()->ProcessEvent(event);
    }

    bool HasClass(const PartMouldabilityView& view, FaceClass faceClass) {
        return std::find(view.classes->begin(), view.classes->end(), faceClass) != view.classes->end();
    }
};

TEST_F(MainFrameMouldability, PlaceOnPartingPlaneMovesTheFlatLineToZeroAsOneStep) {
    ImportSelected(WriteBoxPart(temp.Path()));
    SceneOf().TranslateSelection(0.0f, 7.0f, 0.0f);
    const SceneObject before = SceneOf().parts[0];
    const PartingLine line = AnalysePart(before, kVerticalBelowDeg).partingLine;
    ASSERT_TRUE(line.found && line.flat);
    ASSERT_GT(std::abs(line.height), 1.0);

    Click(FrameId::PlaceOnPartingPlane, wxEVT_MENU);
    const SceneObject& placed = SceneOf().parts[0];
    EXPECT_NEAR(placed.posY, before.posY - line.height, 1e-4);
    EXPECT_EQ(placed.posX, before.posX);
    EXPECT_EQ(placed.posZ, before.posZ);
    EXPECT_NEAR(AnalysePart(placed, kVerticalBelowDeg).partingLine.height, 0.0, 0.05);
    EXPECT_EQ(frame->History().UndoName(), "Place on Parting Plane");
    EXPECT_TRUE(frame->IsModified());
    EXPECT_TRUE(prompts.Messages().empty()) << ::testing::PrintToString(prompts.Messages());

    Click(wxID_UNDO, wxEVT_MENU);
    EXPECT_EQ(SceneOf().parts[0].posY, before.posY);
    EXPECT_EQ(frame->History().UndoName(), "Move");
}

TEST_F(MainFrameMouldability, PlaceOnPartingPlaneLeavesASteppedLineAloneAndSaysWhy) {
    ImportSelected(WriteBoxPart(temp.Path()));
    // Stood on a corner, the box's silhouette zigzags up and down.
    SceneOf().RotateSelection(35.0f, 45.0f, 0.0f);
    const SceneObject before = SceneOf().parts[0];
    const PartingLine line = AnalysePart(before, kVerticalBelowDeg).partingLine;
    ASSERT_TRUE(line.found);
    ASSERT_FALSE(line.flat);

    Click(FrameId::PlaceOnPartingPlane);
    EXPECT_EQ(SceneOf().parts[0].posY, before.posY);
    EXPECT_EQ(frame->History().UndoName(), "Rotate");
    EXPECT_EQ(prompts.Messages(), (std::vector<std::string>{"message Warning|Place on Parting Plane|" +
                                                            SteppedPartingLineMessage(1, line)}));
}

TEST_F(MainFrameMouldability, OrientForMouldingTurnsTheUndercutAwayAndUndoTurnsItBack) {
    const SceneObject before = ImportSelected(WriteGroovedBlock());
    ASSERT_GT(AnalysePart(before, kVerticalBelowDeg).undercutArea, 100.0);

    Click(FrameId::OrientForMoulding);
    const SceneObject& turned = SceneOf().parts[0];
    EXPECT_EQ(turned.posX, before.posX);
    EXPECT_EQ(turned.posZ, before.posZ);
    const MouldabilityReport after = AnalysePart(turned, kVerticalBelowDeg);
    EXPECT_LT(after.undercutArea, 1.0);
    EXPECT_TRUE(after.partingLine.found);
    EXPECT_LT(std::max(std::abs(after.partingLine.minY), std::abs(after.partingLine.maxY)), 20.0);
    EXPECT_EQ(frame->History().UndoName(), "Orient for Moulding");
    EXPECT_TRUE(frame->IsModified());
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages()[0].rfind("message Information|Orient for Moulding|Undercut area 0 mm", 0), 0u)
        << prompts.Messages()[0];

    Click(wxID_UNDO, wxEVT_MENU);
    const SceneObject& restored = SceneOf().parts[0];
    EXPECT_EQ(restored.yaw, before.yaw);
    EXPECT_EQ(restored.pitch, before.pitch);
    EXPECT_EQ(restored.roll, before.roll);
    EXPECT_EQ(restored.posY, before.posY);
}

TEST_F(MainFrameMouldability, CheckMouldabilityColoursThePartAndFollowsItsPlacement) {
    ImportSelected(WriteGroovedBlock());
    SceneOf().RotateSelection(0.0f, 60.0f, 0.0f);
    SceneOf().selection.clear(); // none selected: every part is shown
    Check(FrameId::CheckMouldability, true);
    EXPECT_TRUE(frame->MouldabilityTile()->IsActive());
    EXPECT_TRUE(frame->PrepareMenuBar()->IsChecked(FrameId::CheckMouldability));
    EXPECT_TRUE(frame->MouldabilityLegend()->IsShown());
    GLCanvas& canvas = *frame->Viewport();
    canvas.GetCamera().distance = 90.0f;
    canvas.Refresh(false);
    canvas.Update();
    PumpEvents(std::chrono::milliseconds(200));

    ASSERT_EQ(canvas.MouldabilityViews().size(), 1u);
    const PartMouldabilityView first = canvas.MouldabilityViews()[0];
    EXPECT_EQ(first.classes->size(), SceneOf().parts[0].indices.size() / 3);
    for (const FaceClass faceClass : kFaceClasses)
        EXPECT_TRUE(HasClass(first, faceClass)) << FaceClassName(faceClass);
    ASSERT_FALSE(first.partingLines.empty());

    // The undercut's hue, which no other class or the background shares, is on screen.
    const wxImage shot = GrabWindow(&canvas);
    ASSERT_TRUE(SaveGrab(frame, "mouldability-check.png"));
    size_t undercutPixels = 0, upperPixels = 0;
    for (int y = 0; y < shot.GetHeight(); ++y) {
        for (int x = 0; x < shot.GetWidth(); ++x) {
            const int r = shot.GetRed(x, y), g = shot.GetGreen(x, y), b = shot.GetBlue(x, y);
            if (r > g + 80 && b > g + 30) ++undercutPixels;
            if (b > r + 80 && b > g + 40) ++upperPixels;
        }
    }
    EXPECT_GT(undercutPixels, 50u);
    EXPECT_GT(upperPixels, 200u);

    // A move keeps the classes and carries the line along.
    SceneOf().selection = {0};
    SceneOf().TranslateSelection(0.0f, 0.0f, 10.0f);
    canvas.Update();
    PumpEvents();
    const PartMouldabilityView moved = canvas.MouldabilityViews()[0];
    EXPECT_EQ(moved.revision, first.revision);
    ASSERT_EQ(moved.partingLines.size(), first.partingLines.size());
    EXPECT_NEAR(moved.partingLines[2], first.partingLines[2] + 10.0f, 1e-3);
    EXPECT_EQ(moved.partingLines[1], first.partingLines[1]);

    // A quarter turn about X brings the groove's faces round: the classes are worked out again.
    SceneOf().RotateSelection(90.0f, 0.0f, 0.0f);
    canvas.Update();
    PumpEvents();
    EXPECT_NE(canvas.MouldabilityViews()[0].revision, first.revision);

    // The draft check's fail threshold decides what is vertical: a new one takes effect at once.
    const uint64_t turned = canvas.MouldabilityViews()[0].revision;
    frame->PreviewPage()->FailBelowField()->SetValue("45");
    canvas.Update();
    PumpEvents();
    EXPECT_NE(canvas.MouldabilityViews()[0].revision, turned);

    Check(FrameId::CheckMouldability, false);
    EXPECT_FALSE(frame->MouldabilityTile()->IsActive());
    EXPECT_FALSE(frame->MouldabilityLegend()->IsShown());
    EXPECT_TRUE(canvas.MouldabilityViews().empty());
}

TEST_F(MainFrameMouldability, WallThicknessColoursThePartListsItsThinWallsAndFollowsThePlastic) {
    ImportSelected(WritePlateWithRib());
    SceneOf().selection.clear();
    Check(FrameId::WallThickness, true);
    EXPECT_TRUE(frame->WallThicknessTile()->IsActive());
    EXPECT_TRUE(frame->PrepareMenuBar()->IsChecked(FrameId::WallThickness));
    EXPECT_TRUE(frame->WallThicknessLegend()->IsShown());
    GLCanvas& canvas = *frame->Viewport();
    canvas.GetCamera().distance = 90.0f;
    canvas.Refresh(false);
    canvas.Update();
    PumpEvents(std::chrono::milliseconds(200));

    // No plastic yet: nothing is thin, the rib is thinner than the plate's nominal 2 mm.
    ASSERT_EQ(canvas.WallThicknessViews().size(), 1u);
    const PartThicknessView plain = canvas.WallThicknessViews()[0];
    EXPECT_NEAR(plain.thickness->map.nominal, 2.0, 0.04);
    EXPECT_EQ(plain.bands->size(), SceneOf().parts[0].indices.size() / 3);
    // The list as shown, its wrapping undone.
    const auto listed = [this] {
        std::string text;
        for (const char c : frame->WallThicknessList()->GetLabel().utf8_string())
            if (!std::isspace(static_cast<unsigned char>(c)) || (!text.empty() && text.back() != ' '))
                text += std::isspace(static_cast<unsigned char>(c)) ? ' ' : c;
        return text;
    };
    const auto count = [](const PartThicknessView& view, ThicknessBand band) {
        return std::count(view.bands->begin(), view.bands->end(), static_cast<uint8_t>(band));
    };
    EXPECT_EQ(count(plain, ThicknessBand::Thin), 0);
    EXPECT_GT(count(plain, ThicknessBand::Thinner), 0);
    EXPECT_GT(count(plain, ThicknessBand::Nominal), 0);
    const std::string before = listed();
    EXPECT_NE(before.find("Object 1: nominal 2.00 mm, 1.00 to 2.00 mm no thin or thick regions"), std::string::npos)
        << before;
    EXPECT_NE(before.find("Choose a plastic"), std::string::npos) << before;

    // ABS's thinnest practical wall is 1.15 mm: the rib's two sides turn thin, in red.
    ChooseMaterial("ABS");
    canvas.Refresh(false);
    canvas.Update();
    PumpEvents(std::chrono::milliseconds(200));
    const PartThicknessView abs = canvas.WallThicknessViews()[0];
    EXPECT_NE(abs.revision, plain.revision);
    EXPECT_GT(count(abs, ThicknessBand::Thin), 0);
    const std::string list = listed();
    EXPECT_NE(list.find("thin 1.00 mm, 240 mm² at (19."), std::string::npos) << list;
    EXPECT_EQ(list.find("Choose a plastic"), std::string::npos) << list;
    const wxImage shot = GrabWindow(&canvas);
    ASSERT_TRUE(SaveGrab(frame, "wall-thickness.png"));
    size_t red = 0;
    for (int y = 0; y < shot.GetHeight(); ++y)
        for (int x = 0; x < shot.GetWidth(); ++x)
            if (shot.GetRed(x, y) > shot.GetGreen(x, y) + 80 && shot.GetRed(x, y) > shot.GetBlue(x, y) + 80) ++red;
    EXPECT_GT(red, 20u);

    // One colouring at a time.
    Check(FrameId::CheckMouldability, true);
    EXPECT_FALSE(frame->WallThicknessTile()->IsActive());
    EXPECT_FALSE(frame->PrepareMenuBar()->IsChecked(FrameId::WallThickness));
    EXPECT_FALSE(frame->WallThicknessLegend()->IsShown());
    EXPECT_FALSE(canvas.WallThicknessShown());
    EXPECT_TRUE(canvas.WallThicknessViews().empty());
}

} // namespace
} // namespace tavrel::test
