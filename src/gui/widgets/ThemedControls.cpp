/*
 * Creates controls already dressed in the theme's colours and fonts. Each function makes the
 * control under the given parent, which owns it, and returns the pointer for the caller to place
 * in a sizer. None of them adds to a sizer or binds events.
 */
#include "widgets/ThemedControls.h"

#include "widgets/RoundedButton.h"
#include "widgets/Theme.h"

#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace tavrel {

wxStaticText* ThemedText(wxWindow* parent, const wxString& text, const wxColour& colour, int points, int weight) {
    auto* label = new wxStaticText(parent, wxID_ANY, text);
    label->SetForegroundColour(colour);
    label->SetFont(ThemeFont(points, weight));
    return label;
}

wxTextCtrl* ThemedField(wxWindow* parent, const wxString& value, const wxSize& size, const wxColour& background,
                        int points) {
    // The native border is dropped, so the field shows as a plain block of its background colour.
    auto* field = new wxTextCtrl(parent, wxID_ANY, value, wxDefaultPosition, size, wxBORDER_NONE);
    field->SetBackgroundColour(background);
    field->SetForegroundColour(TextPrimary);
    field->SetFont(ThemeFont(points));
    return field;
}

RoundedButton* ThemedButton(wxWindow* parent, const wxString& label, const wxSize& size, const wxColour& background,
                            const wxColour& text, int points, int weight) {
    auto* button = new RoundedButton(parent, wxID_ANY, label, wxDefaultPosition, size);
    // These replace the parent's background and the black text that the button's constructors set.
    button->SetBackgroundColour(background);
    button->SetForegroundColour(text);
    button->SetFont(ThemeFont(points, weight));
    return button;
}

wxPanel* ThemedPanel(wxWindow* parent, const wxColour& background) {
    auto* panel = new wxPanel(parent);
    panel->SetBackgroundColour(background);
    return panel;
}

wxPanel* LinePanel(wxWindow* parent, const wxColour& colour) {
    wxPanel* line = ThemedPanel(parent, colour);
    // Equal minimum and maximum heights pin the line to one pixel, while -1 leaves the width free.
    line->SetMinSize(wxSize(-1, 1));
    line->SetMaxSize(wxSize(-1, 1));
    return line;
}

} // namespace tavrel
