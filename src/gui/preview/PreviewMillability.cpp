#include "preview/PreviewPanel.h"

#include "analysis/AnalysisReports.h"
#include "analysis/MillabilityOverlay.h"
#include "analysis/MillabilityText.h"
#include "document/TextFormat.h"
#include "gl/GLCanvas.h"
#include "widgets/FieldText.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace tavrel {

MillingTool PreviewPanel::CurrentMillingTool() const {
    MillingTool tool;
    tool.radius = ToolRadiusFrom(FieldDouble(toolRadiusField->GetValue()));
    tool.fluteLength = FluteLengthFrom(FieldDouble(fluteLengthField->GetValue()));
    tool.shape = endMillChoice->GetSelection() == 1 ? EndMill::Ball : EndMill::Flat;
    return tool;
}

void PreviewPanel::SetMillingTool(const MillingTool& tool) {
    toolRadiusField->ChangeValue(wxString::FromUTF8(FormatFloat(tool.radius)));
    fluteLengthField->ChangeValue(wxString::FromUTF8(FormatFloat(tool.fluteLength)));
    endMillChoice->SetSelection(tool.shape == EndMill::Ball ? 1 : 0);
}

void PreviewPanel::RunMillabilityCheck() {
    if (resultShapes.empty()) {
        prompts.ShowMessage(kNoHalvesToMill, kMillabilityCaption, MessageStyle::Information);
        return;
    }
    const MillingTool tool = CurrentMillingTool();
    {
        wxBusyCursor busy;
        millabilityReports.clear();
        for (const TopoDS_Shape& half : resultShapes)
            millabilityReports.push_back(AnalyseMillability(half, MillingSideOf(half), tool));
    }
    ShowMillabilityReports();
    // The list says what is wrong, the overlay where.
    millabilityOverlayCheck->SetValue(true);
    UpdateMillabilityOverlay();
}

void PreviewPanel::ShowMillabilityReports() {
    millabilityList->Clear();
    size_t issues = 0;
    for (size_t i = 0; i < millabilityReports.size(); ++i) {
        const MillabilityReport& report = millabilityReports[i];
        const std::string half = PreviewHalfName(i) + ": ";
        if (!report.analysed) millabilityList->Append(wxString::FromUTF8(half + MillabilitySummary(report)));
        for (const MillIssue& issue : report.issues)
            millabilityList->Append(wxString::FromUTF8(half + MillIssueLine(issue)));
        issues += report.issues.size();
    }
    const bool ran = !millabilityReports.empty();
    std::string count = issues == 1 ? "1 issue" : std::to_string(issues) + " issues";
    if (issues == 0) count = "No issues";
    millabilityCountLabel->SetLabel(ran ? wxString::FromUTF8(count) : wxString());
    millabilityCountLabel->Show(ran);
    millabilityList->Show(ran && !millabilityList->IsEmpty());
    RelayoutSimPanel();
}

void PreviewPanel::UpdateMillabilityOverlay() {
    previewCanvas->ClearMillabilityOverlays();
    if (!millabilityOverlayCheck->GetValue()) return;
    const std::vector<PreviewBody>& bodies = previewCanvas->PreviewBodies();
    for (size_t i = 0; i < millabilityReports.size() && i < halfIndices.size() && i < bodies.size(); ++i) {
        const glm::vec3& colour = bodies[i].colour;
        const std::vector<DraftOverlayGroup> groups =
            BuildMillabilityOverlay(millabilityReports[i], halfIndices[i], {colour.r, colour.g, colour.b});
        if (!groups.empty()) previewCanvas->SetMillabilityOverlay(i, groups);
    }
}

} // namespace tavrel
