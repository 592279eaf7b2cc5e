/*
 * Paints a flat bar whose filled part grows from the left, in the foreground colour over the
 * background colour, with SetValue asking for a repaint when the clamped value changes.
 */
#include "widgets/FlatProgressBar.h"

#include <wx/dcbuffer.h>

#include <algorithm>

namespace tavrel {

// A range below 1 becomes 1, because OnPaint divides by it.
FlatProgressBar::FlatProgressBar(wxWindow* parent, int range, const wxSize& size) : range(std::max(range, 1)) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, wxID_ANY, wxDefaultPosition, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE);
    SetMinSize(wxSize(-1, size.y));
    Bind(wxEVT_PAINT, &FlatProgressBar::OnPaint, this);
}

void FlatProgressBar::SetValue(int newValue) {
    newValue = std::clamp(newValue, 0, range);
    if (newValue == value) return;
    value = newValue;
    Refresh();
}

void FlatProgressBar::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    const wxSize size = GetClientSize();
    // Multiplying before dividing keeps the fraction: 200 pixels at value 1 of 3 fill 66, where 1
    // / 3 first would give 0.
    const int filled = size.x * value / range;
    if (filled <= 0) return;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(GetForegroundColour()));
    dc.DrawRectangle(0, 0, filled, size.y);
}

} // namespace tavrel
