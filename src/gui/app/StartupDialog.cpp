#include "app/StartupDialog.h"

#include "widgets/RoundedButton.h"
#include "widgets/Theme.h"
#include "widgets/WindowCorners.h"
#include "widgets/WxPrompts.h"
#include "document/AppLocations.h"
#include "document/FixtureFile.h"

#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <system_error>

namespace fs = std::filesystem;

namespace tavrel {
namespace {

const wxColour FrameColour(108, 182, 240);
const wxString NoHalfA = wxString::FromUTF8("Mould Half A: \u2014");
const wxString NoHalfB = wxString::FromUTF8("Mould Half B: \u2014");

RoundedButton* MakeButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxSize& size,
                          const wxColour& background, const wxColour& text) {
    auto* button = new RoundedButton(parent, id, label, wxDefaultPosition, size);
    button->SetBackgroundColour(background);
    button->SetForegroundColour(text);
    button->SetFont(ThemeFont(9, wxFONTWEIGHT_SEMIBOLD));
    button->SetMinSize(size);
    return button;
}

wxStaticText* MakeText(wxWindow* parent, const wxString& text, const wxColour& colour, int points, int weight,
                       long style = 0) {
    auto* label = new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, style);
    label->SetForegroundColour(colour);
    label->SetFont(ThemeFont(points, weight));
    return label;
}

wxPoint ScreenPosition(const wxMouseEvent& event) {
    const auto* window = static_cast<wxWindow*>(event.GetEventObject());
    return window->ClientToScreen(event.GetPosition());
}

} // namespace

fs::path DefaultFixturesFolder() { return CurrentAppLocations().fixtureFolders.front(); }

std::vector<fs::path> DefaultOtherFixtureFolders() {
    std::vector<fs::path> folders = CurrentAppLocations().fixtureFolders;
    folders.erase(folders.begin());
    return folders;
}

StartupDialog::StartupDialog(wxWindow* parent, StartupDialogOptions dialogOptions)
    : wxDialog(parent, wxID_ANY, wxString(), wxDefaultPosition, wxSize(560, 520), wxBORDER_NONE),
      options(std::move(dialogOptions)) {
    SetBackgroundColour(FrameColour);
    auto* panel = new wxPanel(this);
    panel->SetBackgroundColour(WindowBackground);
    auto* frame = new wxBoxSizer(wxVERTICAL);
    frame->Add(panel, 1, wxEXPAND | wxALL, 1);
    auto* column = new wxBoxSizer(wxVERTICAL);
    panel->SetSizer(column);

    header = BuildHeader(panel);
    column->Add(header, 0, wxEXPAND);

    column->Add(MakeText(panel,
                         "Choose a fixture to load, or create a new one.\nA fixture is a set of blank mould halves "
                         "that the design features will be cut from.\nIt may also include ejector information.",
                         TextPrimary, 9, wxFONTWEIGHT_NORMAL),
                0, wxLEFT | wxTOP | wxBOTTOM, 18);

    fixtureList = new wxListCtrl(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_NONE);
    fixtureList->SetBackgroundColour(ListBackground);
    fixtureList->SetForegroundColour(TextPrimary);
    fixtureList->SetFont(ThemeFont(9, wxFONTWEIGHT_NORMAL));
    fixtureList->AppendColumn("Fixture", wxLIST_FORMAT_LEFT, 240);
    fixtureList->AppendColumn("Mould Half A", wxLIST_FORMAT_LEFT, 130);
    fixtureList->AppendColumn("Mould Half B", wxLIST_FORMAT_LEFT, 130);
    column->Add(fixtureList, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 14);

    column->Add(BuildSelectionPanel(panel), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 14);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(MakeButton(panel, NewFixtureId, "New Fixture...", wxSize(130, 32), AccentBackground, *wxWHITE));
    buttons->AddStretchSpacer();
    buttons->Add(MakeButton(panel, CancelId, "Cancel", wxSize(90, 32), WindowBackground, TextPrimary), 0, wxRIGHT, 8);
    buttons->Add(MakeButton(panel, wxID_OK, "Select", wxSize(90, 32), PrimaryAction, *wxWHITE));
    column->Add(buttons, 0, wxEXPAND | wxALL, 14);

    SetSizer(frame);
    Layout();
    CentreOnScreen(wxBOTH);

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnNewFixture(); }, NewFixtureId);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnSelect(); }, wxID_OK);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, CancelId);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
    fixtureList->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) { OnFixtureSelected(event.GetIndex()); });
    fixtureList->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& event) { OnFixtureActivated(event.GetIndex()); });

    ScanFixtures();
    // Arrow keys and Enter then work on the list straight away.
    fixtureList->SetFocus();
    RequestRoundedCorners(this);
}

wxPanel* StartupDialog::BuildHeader(wxWindow* parent) {
    auto* panel = new wxPanel(parent);
    panel->SetBackgroundColour(WindowBackground);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* title = MakeText(panel, "Select Fixture", TextPrimary, 16, wxFONTWEIGHT_BOLD);
    row->Add(title, 1, wxALIGN_CENTER_VERTICAL | wxLEFT | wxTOP, 18);

    closeButton =
        new RoundedButton(panel, wxID_CANCEL, wxString::FromUTF8("\u2715"), wxDefaultPosition, wxSize(30, 30));
    closeButton->SetBackgroundColour(WindowBackground);
    closeButton->SetForegroundColour(TextSecondary);
    closeButton->SetFont(ThemeFont(11, wxFONTWEIGHT_NORMAL));
    closeButton->SetMinSize(wxSize(30, 30));
    row->Add(closeButton, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxRIGHT, 12);
    closeButton->Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& event) {
        closeButton->SetForegroundColour(TextPrimary);
        closeButton->Refresh();
        event.Skip();
    });
    closeButton->Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
        closeButton->SetForegroundColour(TextSecondary);
        closeButton->Refresh();
        event.Skip();
    });
    panel->SetSizer(row);

    panel->Bind(wxEVT_LEFT_DOWN, &StartupDialog::StartDrag, this);
    title->Bind(wxEVT_LEFT_DOWN, &StartupDialog::StartDrag, this);
    panel->Bind(wxEVT_MOTION, &StartupDialog::OnDragMotion, this);
    panel->Bind(wxEVT_LEFT_UP, &StartupDialog::OnDragEnd, this);
    panel->Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { dragging = false; });
    return panel;
}

wxPanel* StartupDialog::BuildSelectionPanel(wxWindow* parent) {
    auto* panel = new wxPanel(parent);
    panel->SetBackgroundColour(CardBackground);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(MakeText(panel, "SELECTED FIXTURE", TextAccent, 8, wxFONTWEIGHT_BOLD), 0, wxLEFT | wxTOP, 10);
    halfALine = MakeText(panel, NoHalfA, TextPrimary, 8, wxFONTWEIGHT_NORMAL, wxST_ELLIPSIZE_END);
    halfBLine = MakeText(panel, NoHalfB, TextPrimary, 8, wxFONTWEIGHT_NORMAL, wxST_ELLIPSIZE_END);
    column->Add(halfALine, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    column->Add(halfBLine, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    column->AddSpacer(10);
    panel->SetSizer(column);
    return panel;
}

bool StartupDialog::HasValidSelection() const {
    return !selectedFixture.modelA.empty() && !selectedFixture.modelB.empty();
}

wxString StartupDialog::HalfALine() const { return halfALine->GetLabel(); }
wxString StartupDialog::HalfBLine() const { return halfBLine->GetLabel(); }

void StartupDialog::ScanFixtures() {
    fixtureList->DeleteAllItems();
    fixturePaths.clear();
    selectedFixture = FixtureDefinition();
    UpdateSelectionLabels();

    std::error_code ec;
    bool anyFolder = false;
    for (const fs::path& folder : options.otherFixtureFolders)
        anyFolder = fs::is_directory(folder, ec) || anyFolder;
    if (!fs::is_directory(options.fixturesFolder, ec) && !anyFolder) {
        halfALine->SetLabel("Mould Half A: (fixtures folder not found)");
        return;
    }
    ScanFolder(options.fixturesFolder);
    for (const fs::path& folder : options.otherFixtureFolders)
        ScanFolder(folder);
    if (fixturePaths.empty()) halfALine->SetLabel("Mould Half A: (no fixtures found)");
}

void StartupDialog::ScanFolder(const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return;
    // An unreadable sub-folder ends the walk; the rows found until then stay listed.
    fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && walk != fs::recursive_directory_iterator(); walk.increment(ec)) {
        std::error_code statusError;
        if (walk->is_regular_file(statusError) && walk->path().extension() == ".fixture") AddFixtureRow(walk->path());
    }
}

void StartupDialog::AddFixtureRow(const fs::path& file) {
    FixtureDefinition definition;
    std::string error;
    if (!ReadFixtureFile(file.string(), definition, error)) return;
    const long row = fixtureList->InsertItem(fixtureList->GetItemCount(), wxString::FromUTF8(file.filename().string()));
    fixtureList->SetItem(row, 1, wxString::FromUTF8(fs::path(definition.modelA).filename().string()));
    fixtureList->SetItem(row, 2, wxString::FromUTF8(fs::path(definition.modelB).filename().string()));
    fixturePaths.push_back(file.string());
}

void StartupDialog::UpdateSelectionLabels() {
    if (HasValidSelection()) {
        halfALine->SetLabel("Mould Half A: " + wxString::FromUTF8(selectedFixture.modelA));
        halfBLine->SetLabel("Mould Half B: " + wxString::FromUTF8(selectedFixture.modelB));
    } else {
        halfALine->SetLabel(NoHalfA);
        halfBLine->SetLabel(NoHalfB);
    }
    Layout();
}

void StartupDialog::OnFixtureSelected(long row) {
    if (row < 0 || static_cast<size_t>(row) >= fixturePaths.size()) return;
    std::string error;
    if (ReadFixtureFile(fixturePaths[row], selectedFixture, error))
        UpdateSelectionLabels();
    else
        WxPrompts(this).ShowMessage(error, "Load Error", MessageStyle::Error);
}

void StartupDialog::OnFixtureActivated(long row) {
    OnFixtureSelected(row);
    if (HasValidSelection()) Finish(wxID_OK);
}

void StartupDialog::OnSelect() {
    if (HasValidSelection())
        Finish(wxID_OK);
    else
        WxPrompts(this).ShowMessage("Please select a fixture before continuing.", "No Fixture Selected",
                                    MessageStyle::Warning);
}

void StartupDialog::OnCancel() { Finish(wxID_CANCEL); }

void StartupDialog::OnNewFixture() {
    if (options.newFixture) options.newFixture(this);
}

void StartupDialog::PreselectFixture(const std::string& path) {
    if (path.empty()) return;
    for (size_t i = 0; i < fixturePaths.size(); ++i) {
        if (fixturePaths[i] != path) continue;
        const long row = static_cast<long>(i);
        fixtureList->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                  wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        fixtureList->EnsureVisible(row);
        std::string error;
        ReadFixtureFile(fixturePaths[i], selectedFixture, error);
        UpdateSelectionLabels();
        return;
    }
}

void StartupDialog::Finish(int result) {
    if (IsModal()) {
        EndModal(result);
    } else {
        SetReturnCode(result);
        Hide();
    }
}

void StartupDialog::StartDrag(wxMouseEvent& event) {
    dragging = true;
    dragOffset = ScreenPosition(event) - GetPosition();
    if (!header->HasCapture()) header->CaptureMouse();
}

void StartupDialog::OnDragMotion(wxMouseEvent& event) {
    if (!dragging) {
        event.Skip();
        return;
    }
    Move(ScreenPosition(event) - dragOffset);
}

void StartupDialog::OnDragEnd(wxMouseEvent& event) {
    if (!dragging) {
        event.Skip();
        return;
    }
    dragging = false;
    if (header->HasCapture()) header->ReleaseMouse();
}

} // namespace tavrel
