#pragma once

#include "document/PrinterCompensation.h"

#include <wx/panel.h>

#include <functional>
#include <string>

class wxStaticText;
class wxTextCtrl;

namespace tavrel {

// The "Printer Compensation" card of the mould tool settings: how much the STL and 3MF
// halves are grown for the printer, in percent, across the parting plane (the printer's XY
// when a half lies on its parting face) and along the pull (its Z). The STEP halves and
// the plastic's shrinkage are not affected.
class PrinterCard : public wxPanel {
public:
    explicit PrinterCard(wxWindow* parent);

    PrinterCompensation Value() const;
    // Fills the fields without reporting an edit.
    void SetValue(const PrinterCompensation& compensation);
    // Called after every change the user makes; typing in one field passes the same merge
    // key each time, so the keystrokes become one step.
    std::function<void(const std::string& mergeKey)> onChanged;

    wxTextCtrl* XyField() const { return xyField; }
    wxTextCtrl* ZField() const { return zField; }
    wxStaticText* NoteLabel() const { return noteLabel; }

private:
    wxTextCtrl* AddPercentRow(wxSizer* column, const wxString& caption);
    void Refresh();

    wxTextCtrl* xyField = nullptr;
    wxTextCtrl* zField = nullptr;
    wxStaticText* noteLabel = nullptr;
};

} // namespace tavrel
