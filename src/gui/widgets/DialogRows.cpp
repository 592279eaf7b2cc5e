/*
 * Builds dialogs row by row: AddDialogRow is called once per field and returns the text control,
 * then FinishObjectDialog closes the column with the buttons and shows the result at its final
 * size.
 */
#include "widgets/DialogRows.h"

#include "widgets/WindowCorners.h"

#include <wx/stattext.h>

namespace tavrel {

wxTextCtrl* AddDialogRow(wxWindow* parent, wxSizer* column, const wxString& caption, int captionWidth,
                         const wxString& name, const wxString& value, const wxString& unit) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // Giving each row of a dialog the same caption width lines up their fields; -1 leaves the
    // height to the control.
    row->Add(new wxStaticText(parent, wxID_ANY, caption, wxDefaultPosition, wxSize(captionWidth, -1)), 0,
             wxALIGN_CENTER_VERTICAL);
    auto* field =
        new wxTextCtrl(parent, wxID_ANY, value, wxDefaultPosition, wxSize(120, -1), 0, wxDefaultValidator, name);
    row->Add(field, 0, wxALIGN_CENTER_VERTICAL);
    if (!unit.empty()) row->Add(new wxStaticText(parent, wxID_ANY, unit), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    column->Add(row, 0, wxLEFT | wxRIGHT | wxTOP, 14);
    return field;
}

void FinishObjectDialog(wxDialog* dialog, wxSizer* column, int spacer, wxTextCtrl* first) {
    column->AddSpacer(spacer);
    column->Add(dialog->CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 14);
    // The sizer must be set before Fit can measure it, and centring follows Fit because it depends
    // on the final size.
    dialog->SetSizer(column);
    dialog->Fit();
    dialog->CentreOnParent(wxBOTH);
    RequestRoundedCorners(dialog);
    first->SetFocus();
    first->SelectAll();
}

} // namespace tavrel
