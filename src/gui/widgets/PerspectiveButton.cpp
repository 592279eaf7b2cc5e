/*
 * Paints a flat tab by choosing one fill colour, clearing the whole area with it, then adding the
 * underline and the label. The selected flag is held here, while hover and press come from the
 * base class. Selection takes precedence, so a selected tab does not react to the pointer.
 */
#include "widgets/PerspectiveButton.h"

#include "widgets/Theme.h"

#include <wx/dc.h>

#include <algorithm>

namespace tavrel {

PerspectiveButton::PerspectiveButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                                     const wxSize& size)
    : OwnerDrawnButton(parent, id, label, pos, size) {
    SetForegroundColour(*wxWHITE);
}

void PerspectiveButton::SetSelected(bool flag) {
    if (flag == selected) return;
    selected = flag;
    Refresh();
}

void PerspectiveButton::Paint(wxDC& dc) {
    const wxColour parent = ParentBackground();
    wxColour fill = selected ? GetBackgroundColour() : parent;
    if (!selected && IsEnabled() && (IsHovered() || IsPressed())) {
        // The sum is an int, so 250 gives 255 rather than wrapping; a parent of (54, 64, 83) gives
        // (64, 74, 93).
        const auto lighter = [](unsigned char value) { return static_cast<unsigned char>(std::min(value + 10, 255)); };
        fill = wxColour(lighter(parent.Red()), lighter(parent.Green()), lighter(parent.Blue()), parent.Alpha());
    }
    dc.SetBackground(wxBrush(fill));
    dc.Clear();

    const wxSize size = GetClientSize();
    if (selected && UnderlineThickness > 0) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(PerspectiveAccent));
        dc.DrawRectangle(0, size.y - UnderlineThickness, size.x, UnderlineThickness);
    }
    DrawCentredLabel(dc, GetForegroundColour());
}

// The padding leaves 18 pixels on each side of the label and 8 above and below.
wxSize PerspectiveButton::DoGetBestSize() const { return LabelExtent() + wxSize(36, 16); }

} // namespace tavrel
