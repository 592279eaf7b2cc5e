#include "gui/preview/PreviewScenario.h"
#include "mould/GenerateMould.h"

#include "geometry/TessellateShape.h"
#include "gl/GLCanvas.h"
#include "preview/SimulationEntry.h"
#include "support/GuiTestSupport.h"
#include "widgets/RoundedButton.h"
#include "widgets/Theme.h"

#include <BRepPrimAPI_MakeBox.hxx>

#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

namespace tavrel::test {
namespace {

// Pale shades of the mouldability colours of the upper and the lower half.
const glm::vec3 kUpperHalfColour{0.51f, 0.65f, 0.875f};
const glm::vec3 kLowerHalfColour{0.525f, 0.79f, 0.55f};
const glm::vec3 kShotColour{0.85f, 0.5f, 0.2f};

struct CheckView {
    std::string label;
    bool ticked;
    int id;
    std::string tooltip;
    friend bool operator==(const CheckView&, const CheckView&) = default;
};

std::vector<CheckView> ChecksOf(const PreviewPanel& panel) {
    std::vector<CheckView> views;
    for (wxCheckBox* check : panel.VisibilityChecks()) {
        views.push_back({check->GetLabel().utf8_string(), check->GetValue(), check->GetId(),
                         check->GetToolTipText().utf8_string()});
    }
    return views;
}

void PrintTo(const CheckView& v, std::ostream* os) {
    *os << v.label << (v.ticked ? " [x] " : " [ ] ") << v.id << " \"" << v.tooltip << "\"";
}

class PreviewPanelTest : public PreviewScenario {};

TEST_F(PreviewPanelTest, StartsEmptyWithNoShotAndVerdictsNotRun) {
    EXPECT_TRUE(panel->NoBodiesLabel()->IsShown());
    EXPECT_EQ(panel->NoBodiesLabel()->GetLabel(), "No bodies generated");
    EXPECT_TRUE(panel->VisibilityChecks().empty());
    EXPECT_EQ(panel->VolumeMetricLabel()->GetLabel(), "No shot model");
    EXPECT_EQ(panel->VolumeMetricLabel()->GetForegroundColour(), TextSecondary);
    EXPECT_EQ(panel->VolumeImperialLabel()->GetLabel(), "");
    EXPECT_EQ(panel->DraftResultLabel()->GetLabel(), "Not run");
    EXPECT_EQ(panel->SeparationResultLabel()->GetLabel(), "Not run");
    EXPECT_TRUE(canvas->IsPreviewMode());
    EXPECT_EQ(panel->FailBelowField()->GetValue(), "1.0");
    EXPECT_EQ(panel->WarnBelowField()->GetValue(), "3.0");
    EXPECT_EQ(panel->LiftField()->GetValue(), "1.0");
}

TEST_F(PreviewPanelTest, ListsTheGeneratedBodiesWithHalfAHiddenAndDrawsHalfBAndTheShot) {
    GenerateAndShow();
    EXPECT_FALSE(panel->NoBodiesLabel()->IsShown());
    EXPECT_EQ(ChecksOf(*panel), (std::vector<CheckView>{
                                    {"Half A", false, 11000, "Show / hide Half A"},
                                    {"Half B", true, 11001, "Show / hide Half B"},
                                    {"Shot", true, 11002, "Show / hide the shot model (part + feed system)"},
                                }));
    EXPECT_FALSE(panel->IsDirty());
    EXPECT_EQ(panel->ShotBodyIndex(), 2);
    const std::vector<PreviewBody>& bodies = canvas->PreviewBodies();
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_EQ(bodies[0].name, "Half A");
    EXPECT_FALSE(bodies[0].visible);
    EXPECT_EQ(bodies[2].name, "Shot");
    EXPECT_EQ(bodies[2].colour, kShotColour);

    // The shot stands out of half B's cavity; half B's top face shows where half A would cover it.
    const glm::vec3 shotTop{0, 5, 0};
    const glm::vec3 halfBTop{40, 0, 30};
    FramePixels pixels = RenderCanvas();
    EXPECT_TRUE(Near(pixels.At(CanvasPixelOf(shotTop)), LitColour(kShotColour, {0, 1, 0}, shotTop), 3));
    EXPECT_TRUE(Near(pixels.At(CanvasPixelOf(halfBTop)), LitColour(kLowerHalfColour, {0, 1, 0}, halfBTop), 3));

    // Ticking Half A covers both; unticking the shot opens the cavity it stood in.
    SetCheck(panel->VisibilityChecks()[0], true);
    const glm::vec3 halfATop{40, 30, 30};
    pixels = RenderCanvas();
    EXPECT_TRUE(Near(pixels.At(CanvasPixelOf(halfATop)), LitColour(kUpperHalfColour, {0, 1, 0}, halfATop), 3));
    SetCheck(panel->VisibilityChecks()[0], false);
    SetCheck(panel->VisibilityChecks()[2], false);
    const glm::vec3 cavityFloor{0, -5, 0};
    EXPECT_TRUE(
        Near(RenderCanvas().At(CanvasPixelOf(cavityFloor)), LitColour(kLowerHalfColour, {0, 1, 0}, cavityFloor), 3));
    EXPECT_FALSE(canvas->PreviewBodies()[2].visible);
}

TEST_F(PreviewPanelTest, BodiesWaitUntilThePageIsOnScreen) {
    panel->Hide();
    ASSERT_TRUE(GenerateMould(scene));
    panel->SetResults(scene.results.halfMeshes, ShotOfScene(scene), FillInputsOf(scene, BuiltInMaterials(), {}));
    PumpEvents();
    EXPECT_TRUE(panel->IsDirty());
    EXPECT_TRUE(canvas->PreviewBodies().empty());
    EXPECT_EQ(panel->VisibilityChecks().size(), 3u) << "the list is there at once";

    panel->Show();
    frame->Layout();
    PumpEvents();
    panel->FlushIfDirty();
    EXPECT_TRUE(canvas->PreviewBodies().empty()) << "built after the current event, not inside it";
    PumpEvents();
    EXPECT_FALSE(panel->IsDirty());
    ASSERT_EQ(canvas->PreviewBodies().size(), 3u);
    EXPECT_FALSE(canvas->PreviewBodies()[0].visible);
    EXPECT_NE(canvas->PreviewBodies()[1].vertexArray, 0u);
}

TEST_F(PreviewPanelTest, WithoutAShotTheVolumeReadsNoShotModelAndBothChecksSaySo) {
    // 27 halves and no shot: the 27th is numbered, and nothing can be analysed.
    TriangleMesh box;
    TessellateShape(BRepPrimAPI_MakeBox(1, 1, 1).Shape(), box);
    panel->SetResults(std::vector<TriangleMesh>(27, box), std::nullopt, {});
    PumpEvents();
    const std::vector<wxCheckBox*>& checks = panel->VisibilityChecks();
    ASSERT_EQ(checks.size(), 27u);
    EXPECT_EQ(checks[0]->GetLabel(), "Half A");
    EXPECT_EQ(checks[25]->GetLabel(), "Half Z");
    EXPECT_EQ(checks[26]->GetLabel(), "Half 27");
    EXPECT_EQ(checks[26]->GetId(), 11026);
    EXPECT_EQ(canvas->PreviewBodies()[26].name, "Half 27");
    EXPECT_EQ(panel->ShotBodyIndex(), -1);
    EXPECT_FALSE(panel->NoBodiesLabel()->IsShown());
    EXPECT_EQ(panel->VolumeMetricLabel()->GetLabel(), "No shot model");
    EXPECT_EQ(panel->VolumeImperialLabel()->GetLabel(), "");

    Click(panel->DraftStartButton());
    Click(panel->SeparationStartButton());
    EXPECT_EQ(prompts.Messages(), (std::vector<std::string>{
                                      "message Information|Draft Angle Checks|There is no shot model to analyse.",
                                      "message Information|Separation Test|There is no shot model and mould halves "
                                      "to analyse.",
                                  }));
    EXPECT_EQ(panel->DraftResultLabel()->GetLabel(), "Not run");
    SetCheck(panel->DraftOverlayCheck(), true);
    EXPECT_FALSE(canvas->DraftOverlayInfo().enabled);
}

TEST_F(PreviewPanelTest, ShotVolumeIsShownInCubicCentimetresAndInches) {
    GenerateAndShow();
    EXPECT_EQ(panel->VolumeMetricLabel()->GetLabel(), wxString::FromUTF8("4.000 cm³"));
    EXPECT_EQ(panel->VolumeMetricLabel()->GetForegroundColour(), TextPrimary);
    EXPECT_EQ(panel->VolumeImperialLabel()->GetLabel(), wxString::FromUTF8("0.2441 in³"));
}

TEST_F(PreviewPanelTest, SimulationEntriesCollapseAndExpand) {
    const std::vector<SimulationEntry*>& entries = panel->SimulationEntries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0]->Toggle()->GetLabel(), "Draft Angle Checks");
    EXPECT_EQ(entries[1]->Toggle()->GetLabel(), "Separation Test");
    EXPECT_EQ(entries[2]->Toggle()->GetLabel(), "Fill check");
    EXPECT_EQ(entries[3]->Toggle()->GetLabel(), "Millability");
    for (SimulationEntry* entry : entries) {
        EXPECT_TRUE(entry->IsOpen());
        EXPECT_TRUE(entry->Content()->IsShown());
        EXPECT_TRUE(entry->Toggle()->GetBitmap().IsOk()) << "chevron icon";
    }
    const int separationTop = entries[1]->GetPosition().y;

    wxToggleButton* toggle = entries[0]->Toggle();
    toggle->SetValue(false);
    wxCommandEvent event(wxEVT_TOGGLEBUTTON, toggle->GetId());
    event.SetEventObject(toggle);
    event.SetInt(0);
    toggle->ProcessWindowEvent(event);
    PumpEvents();
    EXPECT_FALSE(entries[0]->Content()->IsShown());
    EXPECT_LT(entries[1]->GetPosition().y, separationTop) << "the list closes up";

    entries[0]->SetOpen(true);
    PumpEvents();
    EXPECT_TRUE(entries[0]->Content()->IsShown());
    EXPECT_EQ(entries[1]->GetPosition().y, separationTop);
}

} // namespace
} // namespace tavrel::test
