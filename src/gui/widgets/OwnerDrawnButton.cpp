/*
 * Turns mouse, keyboard and focus events into repaints and clicks. Two flags carry the state:
 * hover follows the pointer entering and leaving, and pressed lasts from a left press until the
 * release or the loss of the capture. OnPaint prepares a buffered context and hands it to the
 * derived class's Paint, which can read both flags. A valid release and an activation key both end
 * in EmitClick.
 */
#include "widgets/OwnerDrawnButton.h"

#include <wx/dcbuffer.h>

namespace tavrel {

OwnerDrawnButton::OwnerDrawnButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                                   const wxSize& size)
    : label(label) {
    // The painted background must be chosen before the native window exists.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // wxWANTS_CHARS lets Enter reach OnKeyDown instead of being taken by dialog navigation.
    Create(parent, id, pos, size, wxBORDER_NONE | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE);
    if (parent != nullptr) SetBackgroundColour(parent->GetBackgroundColour());

    Bind(wxEVT_PAINT, &OwnerDrawnButton::OnPaint, this);
    Bind(wxEVT_ENTER_WINDOW, &OwnerDrawnButton::OnEnter, this);
    Bind(wxEVT_LEAVE_WINDOW, &OwnerDrawnButton::OnLeave, this);
    Bind(wxEVT_LEFT_DOWN, &OwnerDrawnButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &OwnerDrawnButton::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &OwnerDrawnButton::OnCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &OwnerDrawnButton::OnKeyDown, this);
    Bind(wxEVT_SET_FOCUS, &OwnerDrawnButton::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &OwnerDrawnButton::OnFocus, this);
}

void OwnerDrawnButton::SetLabel(const wxString& text) {
    label = text;
    InvalidateBestSize();
    Refresh();
}

wxColour OwnerDrawnButton::ParentBackground() const {
    const wxWindow* parent = GetParent();
    return parent != nullptr ? parent->GetBackgroundColour() : GetBackgroundColour();
}

// An empty label is measured as "M", so the button keeps the height of a text line.
wxSize OwnerDrawnButton::LabelExtent() const { return GetTextExtent(label.empty() ? wxString("M") : label); }

void OwnerDrawnButton::DrawCentredLabel(wxDC& dc, const wxColour& colour) const {
    if (label.empty()) return;
    dc.SetFont(GetFont());
    dc.SetTextForeground(colour);
    const wxSize text = dc.GetTextExtent(label);
    const wxSize client = GetClientSize();
    dc.DrawText(label, (client.x - text.x) / 2, (client.y - text.y) / 2);
}

void OwnerDrawnButton::DoEnable(bool enable) {
    wxWindow::DoEnable(enable);
    Refresh();
}

void OwnerDrawnButton::EmitClick() {
    wxCommandEvent click(wxEVT_BUTTON, GetId());
    click.SetEventObject(this);
    GetEventHandler()->ProcessEvent(click);
}

void OwnerDrawnButton::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    Paint(dc);
}

void OwnerDrawnButton::OnEnter(wxMouseEvent& event) {
    if (!hover) {
        hover = true;
        Refresh();
    }
    event.Skip();
}

void OwnerDrawnButton::OnLeave(wxMouseEvent& event) {
    if (hover) {
        hover = false;
        Refresh();
    }
    event.Skip();
}

void OwnerDrawnButton::OnLeftDown(wxMouseEvent& event) {
    if (IsEnabled()) {
        // With the capture held, the release arrives here even when the pointer has left the
        // button, so pressed cannot stay set.
        if (!HasCapture()) CaptureMouse();
        pressed = true;
        if (AcceptsFocus()) SetFocus();
        Refresh();
    }
    event.Skip();
}

void OwnerDrawnButton::OnLeftUp(wxMouseEvent& event) {
    // The flag is saved and cleared before anything else, so a release that began with a press
    // elsewhere gives no click.
    const bool wasPressed = pressed;
    pressed = false;
    if (HasCapture()) ReleaseMouse();
    const wxSize client = GetClientSize();
    const wxPoint at = event.GetPosition();
    // Dragging off the button before releasing cancels the click.
    const bool inside = at.x >= 0 && at.x < client.x && at.y >= 0 && at.y < client.y;
    // Repaint first: the click handler may close the window that owns the button.
    Refresh();
    event.Skip();
    // This stays the last step, since the handler may destroy the button and no member may be
    // touched afterwards.
    if (wasPressed && IsEnabled() && inside) EmitClick();
}

// The toolkit requires a window that captures the mouse to handle this event. Clearing pressed
// means a later release does not click.
void OwnerDrawnButton::OnCaptureLost(wxMouseCaptureLostEvent&) {
    pressed = false;
    Refresh();
}

void OwnerDrawnButton::OnKeyDown(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    const bool activates = key == WXK_RETURN || key == WXK_SPACE || key == WXK_NUMPAD_ENTER;
    if (activates && IsEnabled()) {
        // The key is consumed here; other keys, and keys on a disabled button, are skipped for
        // further handling.
        EmitClick();
        return;
    }
    event.Skip();
}

void OwnerDrawnButton::OnFocus(wxFocusEvent& event) {
    Refresh();
    event.Skip();
}

} // namespace tavrel
