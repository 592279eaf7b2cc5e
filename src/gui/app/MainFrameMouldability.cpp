#include "app/MainFrame.h"

#include "analysis/PartMouldability.h"
#include "app/MainFrameIds.h"
#include "gl/GLCanvas.h"
#include "preview/PreviewPanel.h"
#include "widgets/ColourLegend.h"
#include "widgets/ToolTile.h"

#include <wx/menu.h>
#include <wx/utils.h>

namespace tavrel {
namespace {

constexpr const char* kPlaceCaption = "Place on Parting Plane";
constexpr const char* kOrientCaption = "Orient for Moulding";
constexpr const char* kSelectAPart = "Select a part first.";

std::string ObjectName(size_t index) { return "Object " + std::to_string(index + 1); }

} // namespace

std::vector<size_t> MainFrame::SelectedPartsWithGeometry() const {
    const Scene& scene = viewport->GetScene();
    std::vector<size_t> chosen;
    for (const int32_t index : scene.selection) {
        if (index < 0 || static_cast<size_t>(index) >= scene.parts.size()) continue;
        const SceneObject& part = scene.parts[static_cast<size_t>(index)];
        if (!part.fileMissing && !part.indices.empty()) chosen.push_back(static_cast<size_t>(index));
    }
    return chosen;
}

double MainFrame::VerticalBelowDeg() const { return previewPage->CurrentDraftSettings().failBelowDeg; }

void MainFrame::OnPlaceOnPartingPlane() {
    const std::vector<size_t> chosen = SelectedPartsWithGeometry();
    if (chosen.empty()) {
        prompts->ShowMessage(kSelectAPart, kPlaceCaption, MessageStyle::Information);
        return;
    }
    Scene& scene = viewport->GetScene();
    std::vector<int32_t> moved;
    std::vector<std::string> refusals;
    {
        wxBusyCursor busy;
        for (const size_t index : chosen) {
            SceneObject& part = scene.parts[index];
            const PartingLine line = AnalysePart(part, VerticalBelowDeg()).partingLine;
            if (const std::optional<float> shift = PartingPlaneShift(line)) {
                part.posY += *shift;
                moved.push_back(static_cast<int32_t>(index));
            } else {
                refusals.push_back(line.found ? SteppedPartingLineMessage(index + 1, line)
                                              : ObjectName(index) + " has no parting line: no face of it "
                                                                    "meets both halves.");
            }
        }
    }
    if (!moved.empty()) {
        scene.FollowParents(moved);
        viewport->RequestRepaint();
        CommitStep(kPlaceCaption);
    }
    for (const std::string& text : refusals)
        prompts->ShowMessage(text, kPlaceCaption, MessageStyle::Warning);
}

void MainFrame::OnOrientForMoulding() {
    const std::vector<size_t> chosen = SelectedPartsWithGeometry();
    if (chosen.empty()) {
        prompts->ShowMessage(kSelectAPart, kOrientCaption, MessageStyle::Information);
        return;
    }
    Scene& scene = viewport->GetScene();
    std::string report;
    {
        wxBusyCursor busy;
        for (const size_t index : chosen) {
            SceneObject& part = scene.parts[index];
            const PullAdvice advice = FindPullDirection(WorldTriangles(part), VerticalBelowDeg());
            const std::array<float, 3> rotation = TurnedRotation(part, advice.direction);
            // Both read the placement the search saw.
            const float posY = TurnedPositionY(part, advice);
            part.yaw = rotation[0];
            part.pitch = rotation[1];
            part.roll = rotation[2];
            part.posY = posY;
            if (!report.empty()) report += "\n";
            report += chosen.size() > 1 ? ObjectName(index) + ": " + OrientMessage(advice) : OrientMessage(advice);
        }
    }
    scene.FollowParents(std::vector<int32_t>(chosen.begin(), chosen.end()));
    viewport->RequestRepaint();
    CommitStep(kOrientCaption);
    prompts->ShowMessage(report, kOrientCaption, MessageStyle::Information);
}

void MainFrame::OnCheckMouldability(bool on) {
    if (on && viewport->WallThicknessShown()) OnWallThickness(false);
    mouldabilityTile->SetActive(on);
    prepareMenuBar->Check(FrameId::CheckMouldability, on);
    mouldabilityLegend->Show(on);
    leftPanel->Layout();
    viewport->ShowMouldability(on, VerticalBelowDeg());
}

} // namespace tavrel
