#pragma once

#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace tavrel {

// Native dialog look of the object dialogs: caption, system menu and close box, kept on top.
inline constexpr long ObjectDialogStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxSTAY_ON_TOP;

// One row: a caption of fixed width, a named text field 120 pixels wide and an optional unit,
// added to `column` with a 14-pixel margin left, right and top.
wxTextCtrl* AddDialogRow(wxWindow* parent, wxSizer* column, const wxString& caption, int captionWidth,
                         const wxString& name, const wxString& value, const wxString& unit);

// Adds the spacer and OK/Cancel, fits and centres the dialog, and hands `first` the focus with
// its text selected so that typing replaces the default.
void FinishObjectDialog(wxDialog* dialog, wxSizer* column, int spacer, wxTextCtrl* first);

} // namespace tavrel
