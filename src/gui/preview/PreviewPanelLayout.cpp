#include "preview/PreviewPanel.h"

#include "analysis/AnalysisReports.h"
#include "analysis/MillabilityText.h"
#include "document/TextFormat.h"
#include "preview/SimulationEntry.h"
#include "widgets/RoundedButton.h"
#include "widgets/Theme.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace tavrel {
namespace {

constexpr int kSimPanelWidth = 280;
constexpr int kInfoPanelWidth = 240;
constexpr int kFillReportHeight = 300;
constexpr int kMillabilityListHeight = 200;

wxStaticText* AddText(wxWindow* parent, wxSizer* column, const wxString& text, const wxFont& font,
                      const wxColour& colour, int flags, int border) {
    auto* label = new wxStaticText(parent, wxID_ANY, text);
    label->SetFont(font);
    label->SetForegroundColour(colour);
    column->Add(label, 0, flags, border);
    return label;
}

void AddHeader(wxWindow* parent, wxSizer* column, const wxString& text) {
    AddText(parent, column, text, ThemeFont(7, wxFONTWEIGHT_BOLD), TextPrimary, wxLEFT | wxRIGHT | wxTOP | wxBOTTOM, 8);
}

wxPanel* AddCard(wxWindow* parent, wxSizer* column) {
    auto* card = new wxPanel(parent);
    card->SetBackgroundColour(CardBackground);
    card->SetSizer(new wxBoxSizer(wxVERTICAL));
    column->Add(card, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    return card;
}

RoundedButton* AddStartButton(wxWindow* parent, wxSizer* column) {
    auto* button = new RoundedButton(parent, wxID_ANY, "Start", wxDefaultPosition, wxSize(-1, 32));
    button->SetMinSize(wxSize(-1, 32));
    button->SetBackgroundColour(ButtonBackground);
    button->SetForegroundColour(TextPrimary);
    button->SetFont(ThemeFont(9, wxFONTWEIGHT_BOLD));
    column->Add(button, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    return button;
}

wxCheckBox* AddOverlayCheck(wxWindow* parent, wxSizer* column, const wxString& tooltip) {
    auto* check = new wxCheckBox(parent, wxID_ANY, "Show mould overlay");
    check->SetForegroundColour(TextPrimary);
    check->SetBackgroundColour(CardBackground);
    check->SetFont(ThemeFont(9));
    check->SetToolTip(tooltip);
    column->Add(check, 0, wxALL, 10);
    return check;
}

} // namespace

wxWindow* PreviewPanel::BuildSimPanel(wxWindow* parent) {
    auto* panel = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(kSimPanelWidth, -1));
    panel->SetMinSize(wxSize(kSimPanelWidth, -1));
    panel->SetBackgroundColour(WindowBackground);
    auto* column = new wxBoxSizer(wxVERTICAL);

    AddHeader(panel, column, "PREVIEW OUTPUT BODIES");
    bodiesPanel = AddCard(panel, column);
    noBodiesLabel =
        AddText(bodiesPanel, bodiesPanel->GetSizer(), "No bodies generated", ThemeFont(9), TextSecondary, wxALL, 6);

    auto* line = new wxPanel(panel, wxID_ANY, wxDefaultPosition, wxSize(-1, 1));
    line->SetBackgroundColour(Separator);
    column->Add(line, 0, wxEXPAND);

    AddHeader(panel, column, "SIMULATIONS");
    simulationList = new wxScrolledWindow(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL);
    simulationList->SetBackgroundColour(WindowBackground);
    simulationList->SetScrollRate(0, 8);
    auto* entries = new wxBoxSizer(wxVERTICAL);

    SimulationEntry* draft = AddSimulationEntry(simulationList, entries, kDraftCaption);
    wxSizer* draftColumn = draft->Content()->GetSizer();
    failBelowField = AddSettingRow(draft->Content(), draftColumn, "Fail below:", "1.0", wxString::FromUTF8("°"));
    failBelowField->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        event.Skip();
        if (onFailThresholdChanged) onFailThresholdChanged();
    });
    warnBelowField = AddSettingRow(draft->Content(), draftColumn, "Warn below:", "3.0", wxString::FromUTF8("°"));
    draftStartButton = AddStartButton(draft->Content(), draftColumn);
    draftOverlayCheck = AddOverlayCheck(draft->Content(), draftColumn,
                                        "Highlight fail faces (red) and warning faces (yellow) on the shot");

    SimulationEntry* separation = AddSimulationEntry(simulationList, entries, kSeparationCaption);
    wxSizer* separationColumn = separation->Content()->GetSizer();
    liftField = AddSettingRow(separation->Content(), separationColumn, "Lift:", "1.0", "mm");
    separationStartButton = AddStartButton(separation->Content(), separationColumn);
    separationOverlayCheck =
        AddOverlayCheck(separation->Content(), separationColumn,
                        "Show the interference region (red) where the halves collide with the shot");
    separationUndercutLabel = new wxStaticText(separation->Content(), wxID_ANY, "");
    separationUndercutLabel->SetForegroundColour(TextPrimary);
    separationUndercutLabel->SetFont(ThemeFont(9));
    separationUndercutLabel->Hide();
    separationColumn->Add(separationUndercutLabel, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);

    fillEntry = AddSimulationEntry(simulationList, entries, kFillCaption);
    wxPanel* fill = fillEntry->Content();
    wxSizer* fillColumn = fill->GetSizer();
    fillStartButton = AddStartButton(fill, fillColumn);
    // A text control rather than a label: the report is long, scrolls on its own and can be copied.
    fillReportArea = new wxTextCtrl(fill, wxID_ANY, "", wxDefaultPosition, wxSize(-1, kFillReportHeight),
                                    wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP | wxBORDER_NONE);
    fillReportArea->SetBackgroundColour(FieldBackground);
    fillReportArea->SetForegroundColour(TextPrimary);
    fillReportArea->SetFont(ThemeFont(8));
    fillReportArea->Hide();
    fillColumn->Add(fillReportArea, 0, wxEXPAND | wxALL, 10);

    BuildMillabilityEntry(simulationList, entries);

    simulationList->SetSizer(entries);
    simulationList->FitInside();
    column->Add(simulationList, 1, wxEXPAND);
    panel->SetSizer(column);

    draftStartButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RunDraftCheck(); });
    separationStartButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RunSeparationCheck(); });
    fillStartButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RunFillCheck(); });
    draftOverlayCheck->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateDraftOverlay(); });
    separationOverlayCheck->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateInterferenceOverlay(); });
    return panel;
}

void PreviewPanel::BuildMillabilityEntry(wxScrolledWindow* list, wxSizer* entries) {
    wxPanel* content = AddSimulationEntry(list, entries, kMillabilityCaption)->Content();
    wxSizer* column = content->GetSizer();
    const MillingTool tool;
    toolRadiusField =
        AddSettingRow(content, column, "Tool radius:", wxString::FromUTF8(FormatFloat(tool.radius)), "mm");
    fluteLengthField =
        AddSettingRow(content, column, "Flute length:", wxString::FromUTF8(FormatFloat(tool.fluteLength)), "mm");
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    AddText(content, row, "End mill:", ThemeFont(8), TextSecondary, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    row->AddStretchSpacer();
    const wxString shapes[] = {"Flat", "Ball"};
    endMillChoice = new wxChoice(content, wxID_ANY, wxDefaultPosition, wxSize(80, -1), 2, shapes);
    endMillChoice->SetSelection(tool.shape == EndMill::Ball ? 1 : 0);
    endMillChoice->SetBackgroundColour(FieldBackground);
    endMillChoice->SetForegroundColour(TextSecondary);
    endMillChoice->SetFont(ThemeFont(9));
    row->Add(endMillChoice, 0, wxALIGN_CENTER_VERTICAL);
    column->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    millabilityStartButton = AddStartButton(content, column);
    millabilityOverlayCheck =
        AddOverlayCheck(content, column,
                        "Colour the faces the tool cannot reach (magenta), the corners tighter than it (orange), the "
                        "gaps narrower than it (red) and what lies deeper than its flutes (violet)");
    millabilityCountLabel =
        AddText(content, column, "", ThemeFont(9, wxFONTWEIGHT_BOLD), TextPrimary, wxLEFT | wxRIGHT, 10);
    millabilityCountLabel->Hide();
    millabilityList = new wxListBox(content, wxID_ANY, wxDefaultPosition, wxSize(-1, kMillabilityListHeight), 0,
                                    nullptr, wxLB_SINGLE | wxLB_HSCROLL | wxBORDER_NONE);
    millabilityList->SetBackgroundColour(FieldBackground);
    millabilityList->SetForegroundColour(TextPrimary);
    millabilityList->SetFont(ThemeFont(8));
    millabilityList->Hide();
    column->Add(millabilityList, 0, wxEXPAND | wxALL, 10);

    const auto toolChanged = [this](wxCommandEvent& event) {
        event.Skip();
        if (onMillingToolChanged) onMillingToolChanged();
    };
    toolRadiusField->Bind(wxEVT_TEXT, toolChanged);
    fluteLengthField->Bind(wxEVT_TEXT, toolChanged);
    endMillChoice->Bind(wxEVT_CHOICE, toolChanged);
    millabilityStartButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RunMillabilityCheck(); });
    millabilityOverlayCheck->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateMillabilityOverlay(); });
}

SimulationEntry* PreviewPanel::AddSimulationEntry(wxScrolledWindow* list, wxSizer* column, const wxString& name) {
    auto* entry = new SimulationEntry(list, name, [this] { RelayoutSimPanel(); });
    entry->Content()->SetSizer(new wxBoxSizer(wxVERTICAL));
    column->Add(entry, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    simulationEntries.push_back(entry);
    return entry;
}

wxTextCtrl* PreviewPanel::AddSettingRow(wxWindow* parent, wxSizer* column, const wxString& caption,
                                        const wxString& initial, const wxString& unit) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    AddText(parent, row, caption, ThemeFont(8), TextSecondary, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    row->AddStretchSpacer();
    auto* field = new wxTextCtrl(parent, wxID_ANY, initial, wxDefaultPosition, wxSize(80, -1), wxBORDER_NONE);
    field->SetBackgroundColour(FieldBackground);
    field->SetForegroundColour(TextPrimary);
    field->SetFont(ThemeFont(9));
    row->Add(field, 0, wxALIGN_CENTER_VERTICAL);
    AddText(parent, row, unit, ThemeFont(8), TextAccent, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    column->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    return field;
}

wxWindow* PreviewPanel::BuildInfoPanel(wxWindow* parent) {
    auto* panel = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(kInfoPanelWidth, -1));
    panel->SetMinSize(wxSize(kInfoPanelWidth, -1));
    panel->SetBackgroundColour(WindowBackground);
    auto* column = new wxBoxSizer(wxVERTICAL);

    AddHeader(panel, column, "INFORMATION");
    wxPanel* volumeCard = AddCard(panel, column);
    wxSizer* volumeColumn = volumeCard->GetSizer();
    AddText(volumeCard, volumeColumn, "Shot Volume", ThemeFont(8), TextAccent, wxLEFT | wxRIGHT | wxTOP, 10);
    volumeMetricLabel = AddText(volumeCard, volumeColumn, "", ThemeFont(13, wxFONTWEIGHT_BOLD), TextPrimary,
                                wxLEFT | wxRIGHT | wxTOP, 10);
    volumeImperialLabel =
        AddText(volumeCard, volumeColumn, "", ThemeFont(9), TextSecondary, wxLEFT | wxRIGHT | wxTOP | wxBOTTOM, 10);
    // Only with a shrinkage allowance: the shot then holds more plastic than the parts keep.
    mouldedPartLabel =
        AddText(volumeCard, volumeColumn, "", ThemeFont(8), TextSecondary, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    mouldedPartLabel->Hide();

    AddHeader(panel, column, "RESULTS");
    for (const auto& [name, label] :
         {std::pair{kDraftCaption, &draftResultLabel}, std::pair{kSeparationCaption, &separationResultLabel},
          std::pair{kFillCaption, &fillResultLabel}}) {
        wxPanel* card = AddCard(panel, column);
        AddText(card, card->GetSizer(), name, ThemeFont(9), TextPrimary, wxLEFT | wxRIGHT | wxTOP, 10);
        *label = AddText(card, card->GetSizer(), kResultNotRun, ThemeFont(11), TextSecondary,
                         wxLEFT | wxRIGHT | wxTOP | wxBOTTOM, 10);
    }
    panel->SetSizer(column);
    return panel;
}

void PreviewPanel::RelayoutSimPanel() {
    bodiesPanel->Layout();
    simulationList->FitInside();
    simulationList->Layout();
    simPanel->Layout();
}

} // namespace tavrel
