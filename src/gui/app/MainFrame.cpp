#include "app/MainFrame.h"

#include "app/MainFrameIds.h"
#include "app/ModelFileDropTarget.h"
#include "app/StartupDialog.h"
#include "app/WxFrameDialogs.h"
#include "gl/GLCanvas.h"
#include "preview/PreviewPanel.h"
#include "widgets/PerspectiveButton.h"
#include "widgets/RoundedButton.h"
#include "widgets/SvgIcon.h"
#include "widgets/Theme.h"
#include "widgets/WindowCorners.h"
#include "widgets/WxPrompts.h"

#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/timer.h>

#include <filesystem>

namespace tavrel {

MainFrame::MainFrame(const FixtureDefinition& fixture, MainFrameServices services)
    : wxFrame(nullptr, wxID_ANY, "Tavrel - New Project", wxDefaultPosition, wxSize(1200, 800)),
      settingsFile(services.settingsFile), materials(LoadMaterials(UserMaterialsFile(settingsFile))),
      currentFixture(fixture), recovery(std::make_unique<RecoverySlot>(services.recoveryFolder)) {
    if (services.fixturesFolder.empty()) services.fixturesFolder = DefaultFixturesFolder();
    prompts = services.prompts;
    if (!prompts) {
        ownPrompts = std::make_unique<WxPrompts>(this);
        prompts = ownPrompts.get();
    }
    dialogs = services.dialogs;
    if (!dialogs) {
        ownDialogs = std::make_unique<WxFrameDialogs>(this, *prompts, services.fixturesFolder);
        dialogs = ownDialogs.get();
    }

    const wxBitmapBundle icon = LoadSvgIcon("res/logos/logo-icon-nobackground.svg", wxSize(32, 32), false);
    if (icon.IsOk()) SetIcon(icon.GetIconFor(this));

    BuildMenuBars();
    SetMenuBar(prepareMenuBar);
    BindCommands();

    auto* root = new wxPanel(this);
    root->SetBackgroundColour(WindowBackground);
    auto* rootSizer = new wxBoxSizer(wxVERTICAL);
    rootSizer->Add(CreateTopStrip(root), 0, wxEXPAND);
    auto* divider = new wxPanel(root, wxID_ANY, wxDefaultPosition, wxSize(-1, 1));
    divider->SetBackgroundColour(Divider);
    rootSizer->Add(divider, 0, wxEXPAND);
    pageBook = new wxSimplebook(root);
    pageBook->SetBackgroundColour(WindowBackground);
    rootSizer->Add(pageBook, 1, wxEXPAND);
    root->SetSizer(rootSizer);

    auto* preparePage = new wxPanel(pageBook);
    preparePage->SetBackgroundColour(WindowBackground);
    auto* prepareSizer = new wxBoxSizer(wxHORIZONTAL);
    prepareSizer->Add(CreateLeftPanel(preparePage), 0, wxEXPAND);
    viewport = new GLCanvas(preparePage, *prompts);
    prepareSizer->Add(viewport, 1, wxEXPAND);
    preparePage->SetSizer(prepareSizer);
    viewport->SetDropTarget(new ModelFileDropTarget(this));
    viewport->SetFeedParameters(this);
    viewport->SetNotifyEdited([this] { OnSceneEdited(); });
    viewport->GetScene().stepDone = [this](const std::string& step) { CommitStep(step); };
    viewport->SetResetToolButtons([this] { ResetToolButtons(); });
    viewport->SetSprueDraftForInjectionPoint([this](const InjectionPoint& p) { SetSprueDraftForInjectionPoint(p); });

    previewPage = new PreviewPanel(pageBook, *prompts);
    // The mouldability colours class faces as vertical by the same threshold.
    previewPage->onFailThresholdChanged = [this] {
        if (viewport->MouldabilityShown()) viewport->ShowMouldability(true, VerticalBelowDeg());
    };
    // The milling tool is the design's: a change of it is an edit, a run of them one step. The
    // halves do not depend on it, so the mould stays as generated.
    previewPage->onMillingToolChanged = [this] {
        const MouldState generated = mouldState;
        CommitStep("Change Milling Tool", "milling tool");
        mouldState = generated;
    };
    pageBook->AddPage(preparePage, "Prepare");
    pageBook->AddPage(previewPage, "Preview");
    pageBook->ChangeSelection(0);
    currentPage = 0;

    SetPageButtons(0);
    ResetToolButtons();
    if (!currentFixture.modelA.empty() && !currentFixture.modelB.empty()) LoadFixtureIntoScene(currentFixture);
    // The fields hold the dimensions the scene's previews are rebuilt with: they go back first.
    history.applySettings = [this](const DesignSettings& settings) { ApplySettings(settings); };
    StartHistory();
    Bind(wxEVT_CLOSE_WINDOW, &MainFrame::OnClose, this);
    // The copy is written between events, never in the middle of one: a modal dialog (an
    // import's progress, a question) disables the window while its operation runs.
    recoveryTimer = new wxTimer(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (IsEnabled()) WriteRecoveryWhenDue();
    });
    recoveryTimer->Start(1000);
    RequestRoundedCorners(this);
    // Once the window is up, so that the warning has it to stand on.
    if (!materials.problems.empty())
        CallAfter([this] {
            std::string text = "Some of your materials were left out:\n";
            for (const std::string& problem : materials.problems)
                text += "\n" + problem;
            prompts->ShowMessage(text, "Materials", MessageStyle::Warning);
        });
}

MainFrame::~MainFrame() {
    recoveryTimer->Stop();
    delete recoveryTimer;
    // The viewport reads the dimensions and shows prompts through this window until it goes.
    DestroyChildren();
    if (GetMenuBar() == prepareMenuBar)
        delete previewMenuBar;
    else
        delete prepareMenuBar;
}

wxPanel* MainFrame::CreateTopStrip(wxWindow* parent) {
    topStrip = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(-1, 48));
    topStrip->SetMinSize(wxSize(-1, 48));
    topStrip->SetBackgroundColour(WindowBackground);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddSpacer(12);

    auto makeTab = [this](int id, const wxString& label) {
        auto* tab = new PerspectiveButton(topStrip, id, label, wxDefaultPosition, wxSize(120, -1));
        tab->SetMinSize(wxSize(120, -1));
        tab->SetBackgroundColour(CardBackground);
        tab->SetForegroundColour(*wxWHITE);
        tab->SetFont(ThemeFont(9, wxFONTWEIGHT_SEMIBOLD));
        return tab;
    };
    prepareTab = makeTab(FrameId::PrepareTab, "Prepare");
    previewTab = makeTab(FrameId::PreviewTab, "Preview");
    row->Add(prepareTab, 0, wxEXPAND | wxLEFT, 8);
    row->Add(previewTab, 0, wxEXPAND);
    row->AddStretchSpacer();

    auto makeAction = [this](int id, const wxString& label) {
        auto* button = new RoundedButton(topStrip, id, label, wxDefaultPosition, wxSize(130, 32));
        button->SetMinSize(wxSize(130, 32));
        button->SetBackgroundColour(PrimaryAction);
        button->SetForegroundColour(*wxWHITE);
        button->SetFont(ThemeFont(9, wxFONTWEIGHT_SEMIBOLD));
        return button;
    };
    generateButton = makeAction(FrameId::GenerateMould, "Generate Mould");
    exportButton = makeAction(FrameId::Export, "Export");
    exportButton->Hide();
    row->Add(generateButton, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    row->Add(exportButton, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    topStrip->SetSizer(row);
    return topStrip;
}

void MainFrame::SetPageButtons(int page) {
    generateButton->Show(page == 0);
    exportButton->Show(page == 1);
    topStrip->Layout();
    prepareTab->SetSelected(page == 0);
    previewTab->SetSelected(page == 1);
}

void MainFrame::ShowPreparePage() {
    currentPage = 0;
    pageBook->ChangeSelection(0);
    SetMenuBar(prepareMenuBar);
    SetPageButtons(0);
}

void MainFrame::ShowPreviewPage() {
    currentPage = 1;
    pageBook->ChangeSelection(1);
    SetMenuBar(previewMenuBar);
    SetPageButtons(1);
    previewPage->FlushIfDirty();
}

void MainFrame::OnSceneEdited() {
    if (mouldState == MouldState::Generated) mouldState = MouldState::EditedSinceGeneration;
}

void MainFrame::SetProjectTitle(const std::string& path) {
    projectName = path.empty() ? "New Project" : std::filesystem::path(path).stem().string();
    RefreshTitle();
}

} // namespace tavrel
