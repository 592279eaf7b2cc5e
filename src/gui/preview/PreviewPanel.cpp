#include "preview/PreviewPanel.h"

#include "analysis/AnalysisReports.h"
#include "analysis/PartMouldability.h"
#include "gl/GLCanvas.h"
#include "widgets/Theme.h"

#include <glm/gtc/type_ptr.hpp>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <utility>

namespace tavrel {
namespace {

constexpr int kVisibilityCheckBaseId = 11000;
const glm::vec3 kShotBodyColour{0.85f, 0.5f, 0.2f};
constexpr char kShotBodyName[] = "Shot";

} // namespace

std::optional<PreviewShot> ShotOfScene(const Scene& scene) {
    if (!scene.results.hasShot) return std::nullopt;
    PreviewShot shot{scene.results.shotMesh,        scene.results.shotShape,
                     scene.results.shotFaceNumbers, scene.results.halfShapes,
                     scene.results.shotVolume,      scene.results.mouldedPartVolume,
                     scene.results.usedShrinkage,   {}};
    // Kept for naming undercuts should the separation test find a collision; a missing
    // part keeps its number with no triangles.
    for (const SceneObject& part : scene.parts)
        shot.parts.push_back(part.fileMissing ? PartTriangles{} : WorldTriangles(part));
    return shot;
}

PreviewPanel::PreviewPanel(wxWindow* parent, UserPrompts& prompts) : wxPanel(parent), prompts(prompts) {
    SetBackgroundColour(WindowBackground);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    simPanel = BuildSimPanel(this);
    row->Add(simPanel, 0, wxEXPAND | wxRIGHT, 1);
    previewCanvas = new GLCanvas(this);
    row->Add(previewCanvas, 1, wxEXPAND);
    infoPanel = BuildInfoPanel(this);
    row->Add(infoPanel, 0, wxEXPAND | wxLEFT, 1);
    SetSizer(row);
    UpdateShotVolumeLabels();
}

void PreviewPanel::SetResults(const std::vector<TriangleMesh>& resultMeshes, const std::optional<PreviewShot>& shot,
                              FillInputs fill) {
    pendingMeshes = resultMeshes;
    halfIndices.clear();
    for (const TriangleMesh& half : resultMeshes)
        halfIndices.push_back(half.indices);
    millabilityReports.clear();
    fillInputs = std::move(fill);
    shotMesh = TriangleMesh{};
    shotShape.Nullify();
    shotFaceNumbers.clear();
    resultShapes.clear();
    hasShot = false;
    shotVolume = 0.0;
    mouldedPartVolume = 0.0;
    shrinkage = {};
    parts.clear();
    shotBodyIndex = -1;
    if (shot) {
        shotMesh = shot->shotMesh;
        shotShape = shot->shotShape;
        shotFaceNumbers = shot->shotFaceNumbers;
        resultShapes = shot->resultShapes;
        shotVolume = shot->shotVolume;
        mouldedPartVolume = shot->mouldedPartVolume;
        shrinkage = shot->shrinkage;
        parts = shot->parts;
        hasShot = true;
        shotBodyIndex = static_cast<int32_t>(resultMeshes.size());
    }

    hasDraftResult = false;
    hasOverlap = false;
    draftOverlayCheck->SetValue(false);
    separationOverlayCheck->SetValue(false);
    separationUndercutLabel->Hide();
    fillReportArea->Clear();
    fillReportArea->Hide();
    millabilityOverlayCheck->SetValue(false);
    ShowMillabilityReports();
    previewCanvas->DisableDraftOverlay();
    previewCanvas->ShowInterferenceOverlay(false);
    previewCanvas->ClearPreviewBodies();

    BuildVisibilityChecks(static_cast<int>(resultMeshes.size()), hasShot);
    UpdateShotVolumeLabels();

    dirty = true;
    FlushIfDirty();
}

void PreviewPanel::FlushIfDirty() {
    if (!dirty || !previewCanvas || !IsShownOnScreen()) return;
    CallAfter([this] {
        if (!dirty) return;
        AddPreviewBodies();
        dirty = false;
    });
}

void PreviewPanel::AddPreviewBodies() {
    for (size_t i = 0; i < pendingMeshes.size(); ++i)
        previewCanvas->AddPreviewBody(pendingMeshes[i], PreviewHalfName(i),
                                      glm::make_vec3(PreviewHalfColour(pendingMeshes[i]).data()));
    if (hasShot) previewCanvas->AddPreviewBody(shotMesh, kShotBodyName, kShotBodyColour);
    pendingMeshes.clear();
    for (size_t i = 0; i < visibilityChecks.size(); ++i) {
        if (!visibilityChecks[i]->GetValue()) previewCanvas->SetPreviewBodyVisible(i, false);
    }
    previewCanvas->Refresh(false);
}

void PreviewPanel::BuildVisibilityChecks(int count, bool withShot) {
    for (wxCheckBox* check : visibilityChecks)
        check->Destroy();
    visibilityChecks.clear();
    noBodiesLabel->Show(count <= 0 && !withShot);

    wxSizer* column = bodiesPanel->GetSizer();
    auto addCheck = [&](const wxString& label, const wxString& tooltip, bool ticked) {
        const size_t index = visibilityChecks.size();
        auto* check = new wxCheckBox(bodiesPanel, kVisibilityCheckBaseId + static_cast<int>(index), label);
        check->SetForegroundColour(TextPrimary);
        check->SetBackgroundColour(CardBackground);
        check->SetFont(ThemeFont(9));
        check->SetToolTip(tooltip);
        check->SetValue(ticked);
        check->Bind(wxEVT_CHECKBOX, [this, index](wxCommandEvent& event) {
            previewCanvas->SetPreviewBodyVisible(index, event.IsChecked());
        });
        column->Add(check, 0, wxALL, 6);
        visibilityChecks.push_back(check);
    };
    for (int i = 0; i < count; ++i) {
        const wxString label = PreviewHalfName(static_cast<size_t>(i));
        // Half A starts hidden so the cavity in the other half can be seen.
        addCheck(label, "Show / hide " + label, i != 0);
    }
    if (withShot) addCheck(kShotBodyName, "Show / hide the shot model (part + feed system)", true);
    RelayoutSimPanel();
}

void PreviewPanel::UpdateShotVolumeLabels() {
    volumeMetricLabel->SetLabel(wxString::FromUTF8(ShotVolumeMetricText(hasShot, shotVolume)));
    volumeMetricLabel->SetForegroundColour(hasShot ? TextPrimary : TextSecondary);
    volumeImperialLabel->SetLabel(wxString::FromUTF8(ShotVolumeImperialText(hasShot, shotVolume)));
    const bool shrunk = hasShot && HasShrinkage(shrinkage);
    mouldedPartLabel->SetLabel(shrunk ? wxString::FromUTF8(MouldedPartVolumeText(true, mouldedPartVolume, shrinkage))
                                      : wxString());
    mouldedPartLabel->Wrap(std::max(120, infoPanel->GetMinSize().x - 40));
    mouldedPartLabel->Show(shrunk);
    for (wxStaticText* label : {draftResultLabel, separationResultLabel, fillResultLabel}) {
        label->SetLabel(kResultNotRun);
        label->SetForegroundColour(TextSecondary);
    }
    infoPanel->Layout();
}

} // namespace tavrel
