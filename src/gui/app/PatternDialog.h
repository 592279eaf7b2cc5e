#pragma once

#include "app/PatternSettings.h"

#include <wx/dialog.h>

class wxCheckBox;
class wxChoice;
class wxPanel;
class wxTextCtrl;

namespace tavrel {

// Asks for a circular or grid pattern. Hidden fields keep their text and are still read.
// Controls are named for tests: "type", "count", "useRadius", "radius", "rotateCopies",
// "countX", "countZ", "mirrorX", "mirrorZ", "useSize", "length", "width"; panels
// "circularPanel", "radiusPanel", "gridPanel", "sizePanel".
class PatternDialog : public wxDialog {
public:
    explicit PatternDialog(wxWindow* parent);

    // Integers must parse in base 10 and be 1 or more, floats must parse; else the defaults apply.
    PatternSettings GetSettings() const;

private:
    void BuildCircularPanel(wxWindow* parent);
    void BuildGridPanel(wxWindow* parent);
    void Relayout();

    wxChoice* typeChoice = nullptr;
    wxPanel* circularPanel = nullptr;
    wxPanel* radiusPanel = nullptr;
    wxPanel* gridPanel = nullptr;
    wxPanel* sizePanel = nullptr;
    wxTextCtrl* countField = nullptr;
    wxTextCtrl* radiusField = nullptr;
    wxTextCtrl* countXField = nullptr;
    wxTextCtrl* countZField = nullptr;
    wxTextCtrl* lengthField = nullptr;
    wxTextCtrl* widthField = nullptr;
    wxCheckBox* useRadiusBox = nullptr;
    wxCheckBox* rotateCopiesBox = nullptr;
    wxCheckBox* mirrorXBox = nullptr;
    wxCheckBox* mirrorZBox = nullptr;
    wxCheckBox* useSizeBox = nullptr;
};

} // namespace tavrel
