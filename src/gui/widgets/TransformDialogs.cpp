/*
 * Lays out the transform dialogs from the shared row helpers and reads their fields back on
 * request. The constructors create the fields with neutral defaults, 0 for the vectors and 1 for
 * the scale, so an untouched dialog describes no change. The getters parse the current text at
 * each call and replace bad input with the same neutral value.
 */
#include "widgets/TransformDialogs.h"

#include "widgets/DialogRows.h"
#include "widgets/FieldText.h"

#include <wx/stattext.h>

namespace tavrel {

// The size passed here is provisional, because FinishObjectDialog fits the dialog to its rows.
VectorDialog::VectorDialog(wxWindow* parent, const wxString& title, const std::array<Row, 3>& rows)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxSize(280, 220), ObjectDialogStyle) {
    static constexpr const char* names[3] = {"x", "y", "z"};
    auto* column = new wxBoxSizer(wxVERTICAL);
    for (size_t i = 0; i < rows.size(); ++i)
        fields[i] = AddDialogRow(this, column, rows[i].caption, 60, names[i], "0.0", rows[i].unit);
    FinishObjectDialog(this, column, 10, fields[0]);
}

// Each field falls back on its own: "5", "abc" and "2" give 5, 0 and 2.
std::array<float, 3> VectorDialog::GetVector() const {
    std::array<float, 3> vector{};
    for (size_t i = 0; i < fields.size(); ++i)
        vector[i] = FieldFloat(fields[i]->GetValue()).value_or(0.0f);
    return vector;
}

TranslateDialog::TranslateDialog(wxWindow* parent)
    : VectorDialog(parent, "Translate Object", {{{"X:", "mm"}, {"Y:", "mm"}, {"Z:", "mm"}}}) {}

RotateDialog::RotateDialog(wxWindow* parent)
    : VectorDialog(parent, "Rotate Object", {{{"X (pitch):", "deg"}, {"Y (yaw):", "deg"}, {"Z (roll):", "deg"}}}) {}

ScaleDialog::ScaleDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Scale Object", wxDefaultPosition, wxSize(280, 160), ObjectDialogStyle) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    field = AddDialogRow(this, column, "Scale:", 60, "scale", "1.0", "x");
    auto* hint = new wxStaticText(this, wxID_ANY, "e.g. 2.0 = double size,  0.5 = half size");
    hint->SetForegroundColour(wxColour(136, 136, 136));
    column->Add(hint, 0, wxLEFT | wxRIGHT, 14);
    FinishObjectDialog(this, column, 10, field);
}

// Zero and negative numbers parse and are returned unchanged.
double ScaleDialog::GetScale() const { return FieldDouble(field->GetValue()).value_or(1.0); }

} // namespace tavrel
