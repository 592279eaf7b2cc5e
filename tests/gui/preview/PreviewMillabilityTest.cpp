#include "gui/preview/PreviewScenario.h"

#include "gl/GLCanvas.h"
#include "support/GuiTestSupport.h"
#include "widgets/RoundedButton.h"

#include "analysis/AnalysisReports.h"
#include "analysis/MillabilityText.h"
#include "document/FeedParameters.h"
#include "document/ProjectFile.h"
#include "scene/ProjectSnapshot.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>
#include <vector>

namespace tavrel::test {
namespace {

// The violet of what lies deeper than the flutes, drawn unlit: (0.45, 0.25, 0.95).
const glm::ivec3 kDeepBytes{115, 64, 242};

class PreviewMillabilityTest : public PreviewScenario {
protected:
    // The demo project in the scene in place of the box part, as the batch tool loads it.
    void LoadDemo() {
        ProjectData data;
        std::string error;
        ASSERT_TRUE(ReadProjectFile(std::string(TAVREL_SOURCE_DIR) + "/examples/demo.tvp", data, error)) << error;
        HeadlessProjectHost host;
        ApplyProjectData(scene, data, host, prompts);
        dimensions = std::make_unique<FixedFeedParameters>(host.parameters);
        scene.SetFeedParameters(dimensions.get());
    }

    // Pixels of the frame drawn in exactly this colour.
    size_t PixelsOf(const glm::ivec3& colour) {
        const FramePixels frame = RenderCanvas();
        size_t count = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                count += frame.At(x, y) == colour ? 1 : 0;
        return count;
    }

    std::unique_ptr<FixedFeedParameters> dimensions;
};

TEST_F(PreviewMillabilityTest, TheDemosIssuesAreListedCountedAndColouredOnItsHalves) {
    Click(panel->MillabilityStartButton());
    EXPECT_EQ(LastMessage(), "message Information|Millability|There are no mould halves to check.");
    EXPECT_FALSE(panel->MillabilityList()->IsShown());

    LoadDemo();
    GenerateAndShow();
    ASSERT_EQ(canvas->PreviewBodies().size(), 3u) << "two halves and the shot";
    EXPECT_EQ(panel->CurrentMillingTool(), MillingTool{});
    Click(panel->MillabilityStartButton());
    EXPECT_TRUE(prompts.Messages().empty()) << "the list is the report";

    const std::vector<MillabilityReport>& reports = panel->MillabilityReports();
    ASSERT_EQ(reports.size(), 2u);
    std::vector<std::string> lines;
    for (size_t i = 0; i < reports.size(); ++i) {
        ASSERT_TRUE(reports[i].analysed) << reports[i].failure;
        EXPECT_EQ(reports[i].Count(MillIssueKind::Hidden), 0u) << "nothing of the parting face is out of sight";
        for (const MillIssue& issue : reports[i].issues)
            lines.push_back(PreviewHalfName(i) + ": " + MillIssueLine(issue));
    }
    EXPECT_EQ(reports[0].toolSide[1], -1.0) << "Half A lies above the parting plane";
    EXPECT_GT(reports[1].Count(MillIssueKind::Deep), 0u) << "Half B's cavities are deeper than the 10 mm flutes";
    wxListBox* list = panel->MillabilityList();
    ASSERT_TRUE(list->IsShown());
    ASSERT_EQ(list->GetCount(), lines.size());
    for (unsigned int k = 0; k < list->GetCount(); ++k)
        EXPECT_EQ(list->GetString(k).utf8_string(), lines[k]);
    EXPECT_EQ(panel->MillabilityCountLabel()->GetLabel(), std::to_string(lines.size()) + " issues");

    // The overlay comes on with the list: each half in its groups, every triangle once.
    EXPECT_TRUE(panel->MillabilityOverlayCheck()->GetValue());
    ASSERT_EQ(canvas->MillabilityOverlays().size(), 2u);
    for (const DraftOverlayState& overlay : canvas->MillabilityOverlays()) {
        ASSERT_GE(overlay.bodyIndex, 0);
        GLsizei drawn = 0;
        for (const DraftOverlayBatch& batch : overlay.batches)
            drawn += batch.indexCount;
        EXPECT_EQ(static_cast<uint32_t>(drawn), canvas->PreviewBodies()[overlay.bodyIndex].indexCount);
    }
    // The shot fills the cavities: hidden, they show.
    ASSERT_EQ(panel->VisibilityChecks().size(), 3u);
    SetCheck(panel->VisibilityChecks()[2], false);
    EXPECT_GT(PixelsOf(kDeepBytes), 50u) << "the deep pockets of half B show in violet";
    ASSERT_TRUE(SaveGrab(frame, "preview_page_millability.png"));
    SetCheck(panel->MillabilityOverlayCheck(), false);
    EXPECT_TRUE(canvas->MillabilityOverlays().empty());
    EXPECT_EQ(PixelsOf(kDeepBytes), 0u);

    // A wider tool no longer fits the 2 mm vents and gates.
    panel->ToolRadiusField()->ChangeValue("1.5");
    Click(panel->MillabilityStartButton());
    EXPECT_EQ(panel->CurrentMillingTool().radius, 1.5f);
    EXPECT_GT(panel->MillabilityReports()[0].Count(MillIssueKind::Gap), 0u);
    EXPECT_GT(panel->MillabilityList()->GetCount(), lines.size());

    // New results clear the list and its overlay.
    GenerateAndShow();
    EXPECT_TRUE(panel->MillabilityReports().empty());
    EXPECT_FALSE(panel->MillabilityList()->IsShown());
    EXPECT_FALSE(panel->MillabilityCountLabel()->IsShown());
    EXPECT_TRUE(canvas->MillabilityOverlays().empty());
}

TEST_F(PreviewMillabilityTest, TheToolFieldsAreTheDesignsAndTakeTheNearestValueInRange) {
    int changes = 0;
    panel->onMillingToolChanged = [&] { ++changes; };
    panel->SetMillingTool(MillingTool{0.5f, 22.0f, EndMill::Ball});
    EXPECT_EQ(changes, 0) << "showing the design's tool is no edit";
    EXPECT_EQ(panel->ToolRadiusField()->GetValue(), "0.5");
    EXPECT_EQ(panel->FluteLengthField()->GetValue(), "22");
    EXPECT_EQ(panel->EndMillChoice()->GetStringSelection(), "Ball");
    EXPECT_EQ(panel->CurrentMillingTool(), (MillingTool{0.5f, 22.0f, EndMill::Ball}));

    panel->ToolRadiusField()->SetValue("40");
    panel->FluteLengthField()->SetValue("none");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(panel->CurrentMillingTool(), (MillingTool{25.0f, 10.0f, EndMill::Ball}));
    panel->ToolRadiusField()->SetValue("-2");
    panel->FluteLengthField()->SetValue("0");
    EXPECT_EQ(panel->CurrentMillingTool(), (MillingTool{0.0f, 0.1f, EndMill::Ball}));
}

} // namespace
} // namespace tavrel::test
