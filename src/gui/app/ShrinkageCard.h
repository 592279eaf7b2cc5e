#pragma once

#include "document/Shrinkage.h"

#include <wx/panel.h>

#include <array>
#include <functional>
#include <string>

class wxCheckBox;
class wxChoice;
class wxStaticText;
class wxTextCtrl;

namespace tavrel {

// The "Shrinkage" card of the mould tool settings: the allowance in percent (whatever the
// unit system), per axis on request, a list of common plastics that fills in their typical
// value, and a line that says what it does to the cavities.
class ShrinkageCard : public wxPanel {
public:
    explicit ShrinkageCard(wxWindow* parent);

    Shrinkage Value() const;
    // Fills the fields without reporting an edit.
    void SetValue(const Shrinkage& shrinkage);
    // Called when the per-axis rows appear or go, so the column can lay itself out again.
    std::function<void()> onLayoutChanged;
    // Called after every change the user makes on the card; typing in one field passes the
    // same merge key each time, so the keystrokes become one step.
    std::function<void(const std::string& mergeKey)> onChanged;

    wxTextCtrl* PercentField() const { return percentField; }
    wxTextCtrl* AxisField(size_t axis) const { return axisFields.at(axis); }
    wxCheckBox* PerAxisBox() const { return perAxisBox; }
    wxChoice* MaterialChoice() const { return materialChoice; }
    wxStaticText* ScaleLabel() const { return scaleLabel; }

private:
    wxTextCtrl* AddPercentRow(wxWindow* parent, wxSizer* column, const wxString& caption);
    void OnMaterialChosen();
    void OnPerAxisToggled();
    void Refresh();
    void Changed(const std::string& mergeKey = {});

    wxChoice* materialChoice = nullptr;
    wxTextCtrl* percentField = nullptr;
    wxCheckBox* perAxisBox = nullptr;
    wxPanel* axisRows = nullptr;
    std::array<wxTextCtrl*, 3> axisFields{};
    wxStaticText* scaleLabel = nullptr;
};

} // namespace tavrel
