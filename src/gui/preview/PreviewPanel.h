#pragma once

// The Preview page: the generated bodies in a view-only canvas, their visibility boxes, the
// draft check and the separation test with their overlays, the fill check with its report,
// the millability check with its list and overlay, the shot volume and the verdicts.
//
//     auto* preview = new PreviewPanel(pageBook, prompts);     // prompts show the report boxes
//     pageBook->AddPage(preview, "Preview");
//     // after a successful Generate Mould with at least one result mesh:
//     preview->SetResults(scene.results.halfMeshes, ShotOfScene(scene), FillInputsOf(scene, materials, machine));
//     // whenever the Preview page is shown:
//     preview->FlushIfDirty();
//
// The panel keeps its own copies of the results, so later edits of the scene leave it valid.
// Bodies are uploaded only once the page is on screen (the canvas needs a shown window).

#include "analysis/DraftAnalysis.h"
#include "analysis/FillCheck.h"
#include "analysis/Millability.h"
#include "analysis/Mouldability.h"
#include "document/UserPrompts.h"
#include "geometry/TriangleMesh.h"
#include "scene/Scene.h"

#include <TopoDS_Shape.hxx>

#include <wx/panel.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class wxCheckBox;
class wxChoice;
class wxListBox;
class wxScrolledWindow;
class wxSizer;
class wxStaticText;
class wxTextCtrl;

namespace tavrel {

inline constexpr char kFillCaption[] = "Fill check";
inline constexpr char kNoDesignToFillCheck[] = "There is no generated design to check.";

struct SeparationResult;
class GLCanvas;
class RoundedButton;
class SimulationEntry;

// The shot and the half solids of a generation, as the Preview page copies them.
struct PreviewShot {
    TriangleMesh shotMesh;
    TopoDS_Shape shotShape;
    std::vector<int32_t> shotFaceNumbers;
    std::vector<TopoDS_Shape> resultShapes;
    double shotVolume = 0.0;
    double mouldedPartVolume = 0.0;
    Shrinkage shrinkage;
    std::vector<PartTriangles> parts; // each part as placed, numbered as the scene's objects
};

// The scene's shot results, or nothing when the last generation built no shot.
std::optional<PreviewShot> ShotOfScene(const Scene& scene);

class PreviewPanel : public wxPanel {
public:
    PreviewPanel(wxWindow* parent, UserPrompts& prompts);

    // `fill` is what the fill check runs on: the design as it was generated.
    void SetResults(const std::vector<TriangleMesh>& resultMeshes, const std::optional<PreviewShot>& shot,
                    FillInputs fill);
    // Queues the body build when results wait and the page is on screen.
    void FlushIfDirty();

    wxWindow* BuildSimPanel(wxWindow* parent);
    void BuildVisibilityChecks(int count, bool withShot);
    void UpdateShotVolumeLabels();

    // Called when the draft check's fail threshold is edited.
    std::function<void()> onFailThresholdChanged;
    // Called when the milling tool's fields are edited: the tool is the design's.
    std::function<void()> onMillingToolChanged;

    // The thresholds in the draft check's fields; its fail threshold also marks faces as
    // vertical for the mouldability commands.
    DraftSettings CurrentDraftSettings() const;

    // The three "Start" buttons.
    void RunDraftCheck();
    void RunSeparationCheck();
    void RunFillCheck();

    // The millability check's tool in its entry's fields: a field without a number stands for
    // the default, one out of range for the nearest value in it.
    MillingTool CurrentMillingTool() const;
    // Shows the design's tool in the fields without telling onMillingToolChanged.
    void SetMillingTool(const MillingTool& tool);
    // The millability entry's "Start": each half milled from its parting face, its issues listed.
    void RunMillabilityCheck();

    // --- Controls and state, for the main window's tests and our own
    GLCanvas* PreviewCanvas() const { return previewCanvas; }
    const std::vector<wxCheckBox*>& VisibilityChecks() const { return visibilityChecks; }
    wxStaticText* NoBodiesLabel() const { return noBodiesLabel; }
    wxTextCtrl* FailBelowField() const { return failBelowField; }
    wxTextCtrl* WarnBelowField() const { return warnBelowField; }
    wxTextCtrl* LiftField() const { return liftField; }
    wxCheckBox* DraftOverlayCheck() const { return draftOverlayCheck; }
    wxCheckBox* SeparationOverlayCheck() const { return separationOverlayCheck; }
    wxStaticText* VolumeMetricLabel() const { return volumeMetricLabel; }
    wxStaticText* VolumeImperialLabel() const { return volumeImperialLabel; }
    wxStaticText* MouldedPartLabel() const { return mouldedPartLabel; }
    wxStaticText* DraftResultLabel() const { return draftResultLabel; }
    wxStaticText* SeparationResultLabel() const { return separationResultLabel; }
    // Names the parts' undercuts under a collision; hidden otherwise.
    wxStaticText* SeparationUndercutLabel() const { return separationUndercutLabel; }
    wxStaticText* FillResultLabel() const { return fillResultLabel; }
    // The fill check's report; hidden until it has run on the current results.
    wxTextCtrl* FillReportArea() const { return fillReportArea; }
    RoundedButton* DraftStartButton() const { return draftStartButton; }
    RoundedButton* SeparationStartButton() const { return separationStartButton; }
    RoundedButton* FillStartButton() const { return fillStartButton; }
    const std::vector<SimulationEntry*>& SimulationEntries() const { return simulationEntries; }
    wxTextCtrl* ToolRadiusField() const { return toolRadiusField; }
    wxTextCtrl* FluteLengthField() const { return fluteLengthField; }
    wxChoice* EndMillChoice() const { return endMillChoice; }
    RoundedButton* MillabilityStartButton() const { return millabilityStartButton; }
    wxCheckBox* MillabilityOverlayCheck() const { return millabilityOverlayCheck; }
    // "8 issues" once the check has run on the current results; empty before.
    wxStaticText* MillabilityCountLabel() const { return millabilityCountLabel; }
    // One line an issue, each named by its half ("Half B: Gap 1.50 mm wide, ...").
    wxListBox* MillabilityList() const { return millabilityList; }
    // The last check's reports, one a half; empty before it has run on the current results.
    const std::vector<MillabilityReport>& MillabilityReports() const { return millabilityReports; }
    bool IsDirty() const { return dirty; }
    // The last draft check on the current results, or null.
    const DraftResult* LastDraftResult() const { return hasDraftResult ? &draftResult : nullptr; }
    int32_t ShotBodyIndex() const { return shotBodyIndex; }

private:
    wxWindow* BuildInfoPanel(wxWindow* parent);
    SimulationEntry* AddSimulationEntry(wxScrolledWindow* list, wxSizer* column, const wxString& name);
    wxTextCtrl* AddSettingRow(wxWindow* parent, wxSizer* column, const wxString& caption, const wxString& initial,
                              const wxString& unit);
    void AddPreviewBodies();
    void RelayoutSimPanel();
    void UpdateDraftOverlay(const DraftResult* fresh = nullptr);
    void UpdateInterferenceOverlay();
    void BuildMillabilityEntry(wxScrolledWindow* list, wxSizer* entries);
    void ShowMillabilityReports();
    void UpdateMillabilityOverlay();
    // The undercut line under the separation test's entry for its latest result.
    void ShowUndercutsBehind(const SeparationResult& result);

    UserPrompts& prompts;

    GLCanvas* previewCanvas = nullptr;
    wxWindow* simPanel = nullptr;
    wxScrolledWindow* simulationList = nullptr;
    std::vector<SimulationEntry*> simulationEntries;
    wxPanel* bodiesPanel = nullptr;
    wxStaticText* noBodiesLabel = nullptr;
    std::vector<wxCheckBox*> visibilityChecks;
    wxTextCtrl* failBelowField = nullptr;
    wxTextCtrl* warnBelowField = nullptr;
    wxTextCtrl* liftField = nullptr;
    RoundedButton* draftStartButton = nullptr;
    RoundedButton* separationStartButton = nullptr;
    SimulationEntry* fillEntry = nullptr;
    RoundedButton* fillStartButton = nullptr;
    wxTextCtrl* fillReportArea = nullptr;
    wxTextCtrl* toolRadiusField = nullptr;
    wxTextCtrl* fluteLengthField = nullptr;
    wxChoice* endMillChoice = nullptr;
    RoundedButton* millabilityStartButton = nullptr;
    wxCheckBox* millabilityOverlayCheck = nullptr;
    wxStaticText* millabilityCountLabel = nullptr;
    wxListBox* millabilityList = nullptr;
    wxCheckBox* draftOverlayCheck = nullptr;
    wxCheckBox* separationOverlayCheck = nullptr;
    wxWindow* infoPanel = nullptr;
    wxStaticText* volumeMetricLabel = nullptr;
    wxStaticText* volumeImperialLabel = nullptr;
    wxStaticText* mouldedPartLabel = nullptr;
    wxStaticText* draftResultLabel = nullptr;
    wxStaticText* separationResultLabel = nullptr;
    wxStaticText* separationUndercutLabel = nullptr;
    wxStaticText* fillResultLabel = nullptr;

    std::vector<TriangleMesh> pendingMeshes;
    TriangleMesh shotMesh;
    std::vector<int32_t> shotFaceNumbers;
    TopoDS_Shape shotShape;
    std::vector<TopoDS_Shape> resultShapes;
    std::vector<std::vector<uint32_t>> halfIndices; // each half's display triangles, for the overlay
    std::vector<MillabilityReport> millabilityReports;
    double shotVolume = 0.0;
    double mouldedPartVolume = 0.0;
    Shrinkage shrinkage;
    std::vector<PartTriangles> parts;
    std::optional<FillInputs> fillInputs; // none before the first results
    bool hasShot = false;
    int32_t shotBodyIndex = -1;
    DraftResult draftResult;
    bool hasDraftResult = false;
    bool hasOverlap = false;
    bool dirty = false;
};

} // namespace tavrel
