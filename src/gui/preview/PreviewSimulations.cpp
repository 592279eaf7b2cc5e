#include "preview/PreviewPanel.h"

#include "analysis/AnalysisReports.h"
#include "analysis/SeparationTest.h"
#include "analysis/UndercutSummary.h"
#include "geometry/TessellateShape.h"
#include "gl/GLCanvas.h"
#include "preview/SimulationEntry.h"
#include "widgets/FieldText.h"

#include <wx/checkbox.h>
#include <wx/scrolwin.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

namespace tavrel {
namespace {

void ShowVerdict(wxStaticText* label, const Verdict& verdict) {
    label->SetLabel(verdict.word);
    label->SetForegroundColour(wxColour(verdict.colour.red, verdict.colour.green, verdict.colour.blue));
}

// Coloured as the draft check's pass, warning and fail, so that the page reads alike.
Verdict FillVerdictStyle(FillVerdict verdict) {
    Verdict style = DraftVerdict(static_cast<int32_t>(verdict));
    style.word = VerdictWord(verdict);
    return style;
}

} // namespace

DraftSettings PreviewPanel::CurrentDraftSettings() const {
    return PreviewDraftSettings(FieldDouble(failBelowField->GetValue()), FieldDouble(warnBelowField->GetValue()));
}

void PreviewPanel::RunDraftCheck() {
    if (!hasShot || shotShape.IsNull()) {
        prompts.ShowMessage(kNoShotToAnalyse, kDraftCaption, MessageStyle::Information);
        return;
    }
    {
        wxBusyCursor busy;
        draftResult = RunDraftAnalysis(shotShape, CurrentDraftSettings());
    }
    hasDraftResult = true;
    const Verdict verdict = DraftVerdict(draftResult.status);
    ShowVerdict(draftResultLabel, verdict);
    infoPanel->Layout();
    UpdateDraftOverlay(&draftResult);
    prompts.ShowMessage(DraftReportText(draftResult), kDraftCaption, verdict.icon);
}

void PreviewPanel::UpdateDraftOverlay(const DraftResult* fresh) {
    const bool shotShown =
        shotBodyIndex >= 0 && static_cast<size_t>(shotBodyIndex) < previewCanvas->PreviewBodies().size();
    if (!draftOverlayCheck->GetValue() || !shotShown || !hasShot || shotShape.IsNull()) {
        previewCanvas->DisableDraftOverlay();
        return;
    }
    // A check that has just run used the current thresholds; only a toggle needs a new run.
    DraftResult result;
    if (fresh) {
        result = *fresh;
    } else {
        wxBusyCursor busy;
        result = RunDraftAnalysis(shotShape, CurrentDraftSettings());
    }
    previewCanvas->SetDraftOverlay(shotBodyIndex, BuildDraftOverlay(result, shotMesh.indices, shotFaceNumbers));
}

void PreviewPanel::RunSeparationCheck() {
    if (!hasShot || shotShape.IsNull() || resultShapes.empty()) {
        prompts.ShowMessage(kNoShotAndHalvesToAnalyse, kSeparationCaption, MessageStyle::Information);
        return;
    }
    const SeparationSettings settings = PreviewSeparationSettings(FieldDouble(liftField->GetValue()));
    SeparationResult result;
    TriangleMesh overlapMesh;
    {
        wxBusyCursor busy;
        TopoDS_Shape overlap;
        result = RunSeparationTest(shotShape, resultShapes, settings, &overlap);
        hasOverlap = !overlap.IsNull();
        if (hasOverlap) TessellateShape(overlap, overlapMesh);
    }
    previewCanvas->SetInterferenceMesh(overlapMesh);
    UpdateInterferenceOverlay();

    ShowUndercutsBehind(result);
    const Verdict verdict = SeparationVerdict(result.status);
    ShowVerdict(separationResultLabel, verdict);
    infoPanel->Layout();
    prompts.ShowMessage(SeparationReportText(result, settings.lift), kSeparationCaption, verdict.icon);
}

void PreviewPanel::RunFillCheck() {
    if (!fillInputs) {
        prompts.ShowMessage(kNoDesignToFillCheck, kFillCaption, MessageStyle::Information);
        return;
    }
    FillReport report;
    {
        wxBusyCursor busy;
        report = tavrel::RunFillCheck(*fillInputs);
    }
    ShowVerdict(fillResultLabel, FillVerdictStyle(report.overall));
    infoPanel->Layout();
    fillReportArea->ChangeValue(wxString::FromUTF8(FillReportText(report)));
    fillReportArea->ShowPosition(0);
    fillReportArea->Show();
    RelayoutSimPanel();
    // The report opens below the button, at the foot of the list: brought into view.
    int unitY = 1;
    simulationList->GetScrollPixelsPerUnit(nullptr, &unitY);
    const wxPoint top = simulationList->CalcUnscrolledPosition(fillEntry->GetPosition());
    simulationList->Scroll(-1, top.y / std::max(1, unitY));
    // Scrolling moves the children but leaves GTK's picture of the list as it was.
    simulationList->Refresh();
}

void PreviewPanel::ShowUndercutsBehind(const SeparationResult& result) {
    std::string text;
    if (result.status == 2) {
        wxBusyCursor busy;
        std::vector<PartUndercuts> undercuts;
        for (size_t i = 0; i < parts.size(); ++i) {
            if (parts[i].triangles.empty()) continue;
            const MouldabilityReport report =
                MouldabilityProbe(parts[i]).Analyse({0.0, 1.0, 0.0}, CurrentDraftSettings().failBelowDeg);
            undercuts.push_back(UndercutsOf(i + 1, report));
        }
        text = UndercutSummary(undercuts);
    }
    separationUndercutLabel->SetLabel(wxString::FromUTF8(text));
    const int width = separationUndercutLabel->GetParent()->GetClientSize().x - 20;
    separationUndercutLabel->Wrap(width > 50 ? width : 220);
    separationUndercutLabel->Show(!text.empty());
    RelayoutSimPanel();
}

void PreviewPanel::UpdateInterferenceOverlay() {
    previewCanvas->ShowInterferenceOverlay(separationOverlayCheck->GetValue() && hasOverlap);
}

} // namespace tavrel
