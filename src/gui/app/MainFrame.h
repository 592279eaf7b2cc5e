#pragma once

#include "app/FrameDialogs.h"
#include "app/ToggleDebounce.h"
#include "document/AppLocations.h"
#include "document/FeedParameters.h"
#include "document/FixtureDefinition.h"
#include "document/Materials.h"
#include "document/MouldParameters.h"
#include "document/RecoveryFile.h"
#include "document/Settings.h"
#include "document/UserPrompts.h"
#include "scene/EditHistory.h"
#include "scene/InteractionMode.h"
#include "scene/ProjectSnapshot.h"

#include <wx/frame.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class wxCheckBox;
class wxBoxSizer;
class wxCloseEvent;
class wxTimer;
class wxChoice;
class wxMenuBar;
class wxPanel;
class wxScrolledWindow;
class wxSimplebook;
class wxStaticText;
class wxTextCtrl;
class wxToggleButton;

namespace tavrel {

class ColourLegend;
class GLCanvas;
class PerspectiveButton;
class PreviewPanel;
class RoundedButton;
class PrinterCard;
class ShrinkageCard;
class ToolTile;

// What the main window talks to besides its own controls. Null seams are replaced by the
// toolkit's dialogs; tests hand in scripted ones and their own settings file.
struct MainFrameServices {
    UserPrompts* prompts = nullptr;
    FrameDialogs* dialogs = nullptr;
    std::filesystem::path settingsFile = SettingsPath();
    std::filesystem::path fixturesFolder;
    // Empty: recovery copies are off.
    std::filesystem::path recoveryFolder = CurrentAppLocations().recoveryFolder;
};

// The six type choices of the tool cards.
enum class FeatureKind { Vent, Sprue, Runner, Gate, SubRunner, Ejector };

// The application's only top-level window: menus, the top strip, the Prepare page (tool
// column and viewport) and the Preview page. The tool-card fields hold the feed-system
// dimensions as text; the viewport reads them through the validating accessors.
class MainFrame : public wxFrame, public FeedParameters, public ProjectHost {
public:
    explicit MainFrame(const FixtureDefinition& fixture, MainFrameServices services = {});
    ~MainFrame() override;

    // --- Dimensions (millimetres and degrees, never failing)
    void GetVentParameters(float& length, float& width, float& overrunStart, float& overrunEnd) const;
    float GetSprueDiameter() const;
    float GetSprueDraftAngle() const;
    float GetSprueColdSlugDepth() const;
    float GetSprueLength() const;
    float GetRunnerDiameter() const;
    float GetRunnerColdPlugDist() const;
    float GetGateDiameter() const;
    float GetGateDraftAngle() const;
    float GetGateOverrun() const;
    float GetSubRunnerDiameter() const;
    float GetEjectorDiameter() const;
    float GetEjectorLength() const;
    MouldParameters Current() const override;

    // --- ProjectHost
    void UseFixture(const FixtureDefinition& fixture) override;
    void FixtureUnreadable(const std::string& path) override;
    void ApplyFixtureDefaults(const FixtureDefinition& fixture) override;
    void SetParameterFields(const MouldParameters& parameters) override;

    // --- Called by the viewport and at start-up
    void SetToolMode(InteractionMode mode);
    void SetSprueDraftForInjectionPoint(const InjectionPoint& point);
    void LoadFixtureIntoScene(const FixtureDefinition& definition);
    void EnsureFixtureChosen();
    // Opens a project file as Open Project does once a file is chosen; false when it cannot be read.
    bool OpenProjectFile(const std::string& path);
    // At start-up: offers the copies that instances which did not close normally left behind,
    // newest first; true when one was restored.
    bool OfferRecovery();
    // This window's recovery copy (written or not); empty when recovery is off.
    const std::filesystem::path& RecoveryCopy() const { return recovery->CopyPath(); }
    // Writes the recovery copy when the design has waited unsaved for the interval.
    void WriteRecoveryWhenDue();
    // Tests shorten the wait.
    void SetRecoveryInterval(std::chrono::seconds interval) { recoveryInterval = interval; }
    void ShowPreparePage();
    void ShowPreviewPage();

    // --- Commands (reached by menus and buttons)
    void OnNewProject();
    void OnOpenProject();
    void OnSaveProject();
    // Lists the parts whose files could not be read, each with a choice to locate it.
    void OnLocateMissingParts();
    void OnUndo();
    void OnRedo();
    void OnCreateFixture();
    void OnChangeFixture();
    void OnImportModel();
    void OnMeshQuality(int level);
    void OnUnits(UnitSystem target);
    void OnGenerateMould();
    void OnExport();
    void OnMove();
    void OnRotate();
    void OnScale();
    void OnPattern();
    void OnCenter();
    // Moves each selected part so that its flat parting line lies on the parting plane.
    void OnPlaceOnPartingPlane();
    // Turns each selected part to the pull direction with the least undercut.
    void OnOrientForMoulding();
    void OnCheckMouldability(bool on);
    // Colours the selected parts (all when none is) by their wall thickness and lists their
    // thin and thick regions; thin is below the design plastic's practical minimum.
    void OnWallThickness(bool on);
    void OnEditSprue();
    // Turns the tool on (only `buttonId` shown active) or, when already on, back to Select.
    void ToggleToolMode(InteractionMode mode, int buttonId);
    void ResetToolButtons();
    // Imports dropped model files, each one step.
    void ImportDroppedFiles(const std::vector<std::string>& paths);

    // --- State
    GLCanvas* Viewport() const { return viewport; }
    MouldState GetMouldState() const { return mouldState; }
    UnitSystem GetUnitSystem() const { return unitSystem; }
    const std::string& ProjectPath() const { return projectPath; }
    const FixtureDefinition& CurrentFixture() const { return currentFixture; }
    int CurrentPage() const { return currentPage; }
    UserPrompts& Prompts() const { return *prompts; }
    // The built-in plastics and the user's own, read once when the window opens.
    const MaterialTable& Materials() const { return materials; }
    const EditHistory& History() const { return history; }
    bool IsModified() const { return history.IsModified(); }

    // --- Controls, for the commands and for tests
    wxTextCtrl* ParameterField(ParameterId id) const { return parameterFields[static_cast<size_t>(id)]; }
    wxChoice* TypeChoice(FeatureKind kind) const { return typeChoices[static_cast<size_t>(kind)]; }
    const std::vector<wxStaticText*>& UnitLabels() const { return unitLabels; }
    ShrinkageCard* GetShrinkageCard() const { return shrinkageCard; }
    PrinterCard* GetPrinterCard() const { return printerCard; }
    wxCheckBox* CoreSplitBox() const { return coreSplitBox; }
    wxMenuBar* PrepareMenuBar() const { return prepareMenuBar; }
    wxMenuBar* PreviewMenuBar() const { return previewMenuBar; }
    RoundedButton* GenerateButton() const { return generateButton; }
    RoundedButton* ExportButton() const { return exportButton; }
    PerspectiveButton* PrepareTab() const { return prepareTab; }
    PerspectiveButton* PreviewTab() const { return previewTab; }
    PreviewPanel* PreviewPage() const { return previewPage; }
    ToolTile* MouldabilityTile() const { return mouldabilityTile; }
    ColourLegend* MouldabilityLegend() const { return mouldabilityLegend; }
    ToolTile* WallThicknessTile() const { return thicknessTile; }
    ColourLegend* WallThicknessLegend() const { return thicknessLegend; }
    wxStaticText* WallThicknessList() const { return thicknessList; }
    // The "Settings" toggle and the settings panel of a card, in card order (sprues first).
    wxToggleButton* SettingsToggle(size_t card) const { return cards.at(card).toggle; }
    wxPanel* SettingsPanel(size_t card) const { return cards.at(card).settings; }
    const std::map<int, std::function<void(bool)>>& ToolButtonCallbacks() const { return toolButtonCallbacks; }

    wxPanel* CreateLeftPanel(wxWindow* parent);
    wxPanel* CreateSpruesContent(wxWindow* parent);
    wxPanel* CreateRunnersContent(wxWindow* parent);
    wxPanel* CreateGatesContent(wxWindow* parent);
    wxPanel* CreateVentsContent(wxWindow* parent);
    wxPanel* CreateEjectorsContent(wxWindow* parent);
    RoundedButton* MakePlaceButton(wxWindow* parent, int id, const wxString& label);

private:
    struct ToolCard {
        wxPanel* panel = nullptr;
        wxToggleButton* toggle = nullptr;
        wxPanel* settings = nullptr;
        ToggleDebounce debounce;
    };
    struct CardSpec;

    void BuildMenuBars();
    void BindCommands();
    void BindToolCommands();
    wxPanel* CreateTopStrip(wxWindow* parent);
    wxPanel* CreateModelTools(wxWindow* parent);
    wxPanel* CreateSplitCard(wxWindow* parent);
    void AddMouldabilityTools(wxWindow* block, wxBoxSizer* column);
    void AddWallThicknessTools(wxWindow* block, wxBoxSizer* column);
    // The design plastic's practical thinnest wall, 0 when none is chosen.
    double ThinWallBelow() const;
    // Brings what depends on the design's plastic up to date after it changed.
    void DesignMaterialChanged();
    // The selected parts that have geometry, in selection order.
    std::vector<size_t> SelectedPartsWithGeometry() const;
    // Below this draft a face counts as vertical: the draft check's fail threshold.
    double VerticalBelowDeg() const;
    wxPanel* CreateCard(wxWindow* parent, const CardSpec& spec);
    wxChoice* AddTypeRow(wxWindow* parent, wxBoxSizer* column, const wxString& caption, const wxString& item);
    void AddParameterRow(wxWindow* parent, wxBoxSizer* column, ParameterId id, const wxString& caption,
                         const wxString& initial, const wxString& unit);
    void OnSettingsToggled(size_t card);
    void RelayoutColumn(wxWindow* card);
    void SelectTypeItem(FeatureKind kind, const std::optional<std::string>& type);
    void WriteField(ParameterId id, const std::optional<float>& value);
    float ReadParameter(ParameterId id) const;
    void SetPageButtons(int page);
    void OnSceneEdited();
    void SetProjectTitle(const std::string& path);
    // --- Edit history and unsaved changes
    DesignSettings CaptureSettings() const;
    void ApplySettings(const DesignSettings& settings);
    void CommitStep(const std::string& step, const std::string& mergeKey = {});
    // A design starts (new, opened): no steps, nothing unsaved.
    void StartHistory();
    void AfterHistoryMove();
    void RefreshTitle();
    void RefreshEditMenu();
    // True when the command may go on: nothing unsaved, saved, or the user chose not to save.
    bool ConfirmDiscard(const std::string& beforeWhat);
    // Writes the project; the dialog is shown when asked for or when there is no path yet.
    bool SaveProject(bool chooseFile);
    void OnClose(wxCloseEvent& event);
    void DropRecovery();
    void WriteRecoveryNow();
    // Writes a setting; a failure is shown once in the window.
    void RememberSetting(const std::string& key, const std::string& value);
    // Shows a problem with the recovery copies, once per window.
    void ShowRecoveryProblem(const std::string& text);
    std::optional<FixtureDefinition> LastOrChosenFixture();
    void RemoveFixtureAndVents();

    std::unique_ptr<UserPrompts> ownPrompts;
    std::unique_ptr<FrameDialogs> ownDialogs;
    UserPrompts* prompts = nullptr;
    FrameDialogs* dialogs = nullptr;
    std::filesystem::path settingsFile;
    MaterialTable materials;

    std::string projectPath;
    std::string projectName = "New Project";
    EditHistory history;
    FixtureDefinition currentFixture;
    UnitSystem unitSystem = UnitSystem::Metric;
    MouldState mouldState = MouldState::NotGenerated;
    int currentPage = 0;
    std::unique_ptr<RecoverySlot> recovery;
    bool recoveryProblemShown = false;
    bool settingsProblemShown = false;
    std::chrono::seconds recoveryInterval = kRecoveryInterval;
    uint64_t recoveredRevision = 0; // the revision the recovery copy holds
    std::optional<std::chrono::steady_clock::time_point> unsavedSince;
    wxTimer* recoveryTimer = nullptr;

    wxMenuBar* prepareMenuBar = nullptr;
    wxMenuBar* previewMenuBar = nullptr;
    wxPanel* topStrip = nullptr;
    PerspectiveButton* prepareTab = nullptr;
    PerspectiveButton* previewTab = nullptr;
    RoundedButton* generateButton = nullptr;
    RoundedButton* exportButton = nullptr;
    wxSimplebook* pageBook = nullptr;
    GLCanvas* viewport = nullptr;
    PreviewPanel* previewPage = nullptr;
    wxPanel* leftPanel = nullptr;
    wxScrolledWindow* cardScroller = nullptr;

    std::array<wxTextCtrl*, kParameterCount> parameterFields{};
    std::array<wxChoice*, 6> typeChoices{};
    std::vector<wxStaticText*> unitLabels;
    ShrinkageCard* shrinkageCard = nullptr;
    PrinterCard* printerCard = nullptr;
    wxCheckBox* coreSplitBox = nullptr;
    std::string designMaterial; // the project's plastic, kept through loading and saving
    ToolTile* mouldabilityTile = nullptr;
    ColourLegend* mouldabilityLegend = nullptr;
    ToolTile* thicknessTile = nullptr;
    ColourLegend* thicknessLegend = nullptr;
    wxStaticText* thicknessList = nullptr;
    std::map<int, std::function<void(bool)>> toolButtonCallbacks;
    std::vector<ToolCard> cards;
};

} // namespace tavrel
