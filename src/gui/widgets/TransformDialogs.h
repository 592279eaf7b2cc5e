#pragma once

#include <wx/dialog.h>

#include <array>

class wxTextCtrl;

namespace tavrel {

// The small native dialogs that ask for the numbers of one transform command. They only
// parse; the caller applies the values after an OK. Fields are named "x", "y", "z" and "scale".

// Three fields (x, y, z); a field that does not parse as a number counts as 0.
class VectorDialog : public wxDialog {
public:
    std::array<float, 3> GetVector() const;

protected:
    struct Row {
        const char* caption;
        const char* unit;
    };
    VectorDialog(wxWindow* parent, const wxString& title, const std::array<Row, 3>& rows);

private:
    std::array<wxTextCtrl*, 3> fields{};
};

// Millimetres, whatever units the main window shows.
class TranslateDialog : public VectorDialog {
public:
    explicit TranslateDialog(wxWindow* parent);
};

// Degrees about X (pitch), Y (yaw) and Z (roll).
class RotateDialog : public VectorDialog {
public:
    explicit RotateDialog(wxWindow* parent);
};

class ScaleDialog : public wxDialog {
public:
    explicit ScaleDialog(wxWindow* parent);
    // 1.0 when the text does not parse; range checks are the caller's.
    double GetScale() const;

private:
    wxTextCtrl* field = nullptr;
};

} // namespace tavrel
