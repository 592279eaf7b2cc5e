#pragma once

#include <wx/window.h>

namespace tavrel {

// Hover, press, capture, keyboard and click handling shared by the owner-drawn buttons.
// A click is a wxEVT_BUTTON with the control's id, processed by the control's own handler
// so that it reaches the parent like a native button's event.
class OwnerDrawnButton : public wxWindow {
public:
    OwnerDrawnButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos, const wxSize& size);

    void SetLabel(const wxString& label) override;
    wxString GetLabel() const override { return label; }

    bool AcceptsFocus() const override { return IsEnabled() && IsShown(); }
    bool AcceptsFocusFromKeyboard() const override { return AcceptsFocus(); }

    bool IsHovered() const { return hover; }
    bool IsPressed() const { return pressed; }

protected:
    // The background colour of the parent, or the window's own without a parent.
    wxColour ParentBackground() const;
    // Draws the label centred in the given colour with the window's font.
    void DrawCentredLabel(wxDC& dc, const wxColour& colour) const;
    wxSize LabelExtent() const;

    virtual void Paint(wxDC& dc) = 0;
    // A disabled button paints differently.
    void DoEnable(bool enable) override;

private:
    void EmitClick();
    void OnPaint(wxPaintEvent& event);
    void OnEnter(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnFocus(wxFocusEvent& event);

    wxString label;
    bool hover = false;
    bool pressed = false;
};

} // namespace tavrel
