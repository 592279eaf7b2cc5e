#include "app/PrinterCard.h"

#include "widgets/FieldText.h"
#include "widgets/Theme.h"
#include "widgets/UnitText.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cmath>

namespace tavrel {
namespace {

float Percent(const wxTextCtrl* field) { return ClampPrinterCompensationPercent(FieldDouble(field->GetValue())); }

wxString PercentText(float percent) { return FieldTextForValue(percent, false, UnitSystem::Metric); }

} // namespace

PrinterCard::PrinterCard(wxWindow* parent) : wxPanel(parent) {
    SetBackgroundColour(CardBackground);
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* title = new wxStaticText(this, wxID_ANY, "Printer Compensation");
    title->SetForegroundColour(*wxWHITE);
    title->SetFont(ThemeFont(9, wxFONTWEIGHT_BOLD));
    column->Add(title, 0, wxLEFT | wxTOP, 12);

    xyField = AddPercentRow(column, "XY (parting plane):");
    zField = AddPercentRow(column, "Z (pull):");
    xyField->SetToolTip("How much the printer makes a half too small across its parting face, which lies on "
                        "the bed: the mould's X and Z. Negative when it prints too large.");
    zField->SetToolTip("How much the printer makes a half too small in height: the mould's pull axis Y.");

    noteLabel = new wxStaticText(this, wxID_ANY, "");
    noteLabel->SetForegroundColour(TextAccent);
    noteLabel->SetFont(ThemeFont(8));
    column->Add(noteLabel, 0, wxLEFT | wxRIGHT | wxTOP | wxBOTTOM, 10);
    SetSizer(column);

    for (wxTextCtrl* field : {xyField, zField}) {
        field->Bind(wxEVT_TEXT, [this, field](wxCommandEvent&) {
            Refresh();
            if (onChanged) onChanged("printer field " + std::to_string(field->GetId()));
        });
        // The field shows the value in use once the user leaves it.
        field->Bind(wxEVT_KILL_FOCUS, [this, field](wxFocusEvent& event) {
            event.Skip();
            const wxString used = PercentText(Percent(field));
            if (field->GetValue() == used) return;
            field->ChangeValue(used);
            Refresh();
        });
    }
    Refresh();
}

wxTextCtrl* PrinterCard::AddPercentRow(wxSizer* column, const wxString& caption) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* label = new wxStaticText(this, wxID_ANY, caption);
    label->SetForegroundColour(TextSecondary);
    label->SetFont(ThemeFont(8));
    row->Add(label, 0, wxALIGN_CENTER_VERTICAL);
    row->AddStretchSpacer();
    auto* field = new wxTextCtrl(this, wxID_ANY, "0", wxDefaultPosition, wxSize(90, 22));
    field->SetBackgroundColour(FieldBackground);
    field->SetForegroundColour(TextPrimary);
    row->Add(field, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    auto* unit = new wxStaticText(this, wxID_ANY, "%");
    unit->SetForegroundColour(TextAccent);
    unit->SetFont(ThemeFont(8));
    unit->SetMinSize(wxSize(28, -1));
    row->Add(unit, 0, wxALIGN_CENTER_VERTICAL);
    column->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    return field;
}

PrinterCompensation PrinterCard::Value() const { return PrinterCompensation{Percent(xyField), Percent(zField)}; }

void PrinterCard::SetValue(const PrinterCompensation& compensation) {
    xyField->ChangeValue(PercentText(compensation.xy));
    zField->ChangeValue(PercentText(compensation.z));
    Refresh();
}

void PrinterCard::Refresh() {
    bool limited = false;
    for (const wxTextCtrl* field : {xyField, zField}) {
        const std::optional<double> typed = FieldDouble(field->GetValue());
        limited = limited || (typed && std::abs(*typed) > kMaxPrinterCompensationPercent);
    }
    // One line either way, so the column never needs laying out again.
    noteLabel->SetLabel(limited ? wxString::FromUTF8("Limited to \u00b1") +
                                      PercentText(kMaxPrinterCompensationPercent) + " %"
                                : wxString("STL and 3MF export only"));
}

} // namespace tavrel
