#include "app/PatternDialog.h"

#include "widgets/DialogRows.h"
#include "widgets/FieldText.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/stattext.h>

namespace tavrel {
namespace {

constexpr int CaptionWidth = 120;

wxCheckBox* AddCheckBox(wxWindow* parent, wxSizer* column, const wxString& label, const wxString& name, bool ticked) {
    auto* box = new wxCheckBox(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, name);
    box->SetValue(ticked);
    column->Add(box, 0, wxLEFT | wxRIGHT | wxTOP, 14);
    return box;
}

// A panel holding a column of rows; hidden panels keep their fields and texts.
wxPanel* AddPanel(wxWindow* parent, wxSizer* column, const wxString& name, bool shown) {
    auto* panel = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name);
    panel->SetSizer(new wxBoxSizer(wxVERTICAL));
    column->Add(panel, 0, wxEXPAND);
    panel->Show(shown);
    return panel;
}

} // namespace

PatternDialog::PatternDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Pattern", wxDefaultPosition, wxDefaultSize, ObjectDialogStyle) {
    auto* column = new wxBoxSizer(wxVERTICAL);

    auto* typeRow = new wxBoxSizer(wxHORIZONTAL);
    typeRow->Add(new wxStaticText(this, wxID_ANY, "Type:", wxDefaultPosition, wxSize(CaptionWidth, -1)), 0,
                 wxALIGN_CENTER_VERTICAL);
    const wxString types[] = {"Circular", "Grid"};
    typeChoice =
        new wxChoice(this, wxID_ANY, wxDefaultPosition, wxSize(140, -1), 2, types, 0, wxDefaultValidator, "type");
    typeChoice->SetSelection(0);
    typeRow->Add(typeChoice, 0, wxALIGN_CENTER_VERTICAL);
    column->Add(typeRow, 0, wxLEFT | wxRIGHT | wxTOP, 14);

    circularPanel = AddPanel(this, column, "circularPanel", true);
    BuildCircularPanel(circularPanel);
    gridPanel = AddPanel(this, column, "gridPanel", false);
    BuildGridPanel(gridPanel);

    typeChoice->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        const bool circular = typeChoice->GetSelection() == 0;
        circularPanel->Show(circular);
        gridPanel->Show(!circular);
        Relayout();
    });
    useRadiusBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        radiusPanel->Show(useRadiusBox->GetValue());
        Relayout();
    });
    useSizeBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        sizePanel->Show(useSizeBox->GetValue());
        Relayout();
    });

    FinishObjectDialog(this, column, 14, countField);
}

void PatternDialog::BuildCircularPanel(wxWindow* panel) {
    wxSizer* column = panel->GetSizer();
    countField = AddDialogRow(panel, column, "Number:", CaptionWidth, "count", "4", "");
    useRadiusBox = AddCheckBox(panel, column, "Radius over-ride", "useRadius", false);
    radiusPanel = AddPanel(panel, column, "radiusPanel", false);
    radiusField =
        AddDialogRow(radiusPanel, radiusPanel->GetSizer(), "Pattern radius:", CaptionWidth, "radius", "50.0", "mm");
    rotateCopiesBox = AddCheckBox(panel, column, "Rotate copies", "rotateCopies", true);
}

void PatternDialog::BuildGridPanel(wxWindow* panel) {
    wxSizer* column = panel->GetSizer();
    countXField = AddDialogRow(panel, column, "Number horizontal:", CaptionWidth, "countX", "2", "");
    countZField = AddDialogRow(panel, column, "Number vertical:", CaptionWidth, "countZ", "2", "");
    mirrorXBox = AddCheckBox(panel, column, "Mirror horizontal", "mirrorX", false);
    mirrorZBox = AddCheckBox(panel, column, "Mirror vertical", "mirrorZ", false);
    useSizeBox = AddCheckBox(panel, column, "Length/width over-ride", "useSize", false);
    sizePanel = AddPanel(panel, column, "sizePanel", false);
    lengthField =
        AddDialogRow(sizePanel, sizePanel->GetSizer(), "Length over-ride:", CaptionWidth, "length", "100.0", "mm");
    widthField =
        AddDialogRow(sizePanel, sizePanel->GetSizer(), "Width over-ride:", CaptionWidth, "width", "100.0", "mm");
}

void PatternDialog::Relayout() {
    // The dialog grows and shrinks with the rows it shows.
    Layout();
    GetSizer()->SetSizeHints(this);
    Fit();
}

PatternSettings PatternDialog::GetSettings() const {
    const PatternSettings defaults;
    PatternSettings settings;
    settings.type = typeChoice->GetSelection() == 0 ? PatternType::Circular : PatternType::Grid;
    settings.count = FieldCount(countField->GetValue()).value_or(defaults.count);
    settings.useRadius = useRadiusBox->GetValue();
    settings.radius = FieldFloat(radiusField->GetValue()).value_or(defaults.radius);
    settings.rotateCopies = rotateCopiesBox->GetValue();
    settings.countX = FieldCount(countXField->GetValue()).value_or(defaults.countX);
    settings.countZ = FieldCount(countZField->GetValue()).value_or(defaults.countZ);
    settings.mirrorX = mirrorXBox->GetValue();
    settings.mirrorZ = mirrorZBox->GetValue();
    settings.useSize = useSizeBox->GetValue();
    settings.length = FieldFloat(lengthField->GetValue()).value_or(defaults.length);
    settings.width = FieldFloat(widthField->GetValue()).value_or(defaults.width);
    return settings;
}

} // namespace tavrel
