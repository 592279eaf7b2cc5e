/*
 * Paints a button in layers: the parent's background, the rounded body, the focus ring, then the
 * label. ComputeRoundedButtonColours is a pure function of the colours and the state flags, so
 * Paint holds no colour logic of its own. It runs on each paint, and a changed colour or state
 * shows at the next one.
 */
#include "widgets/RoundedButton.h"

#include <wx/dc.h>
#include <wx/graphics.h>

#include <algorithm>
#include <memory>

namespace tavrel {
namespace {

// The weights add up to 1, so the result stays within a byte and the fraction is dropped: own 255
// over parent 54 gives 144.45, stored as 144.
unsigned char Blend(unsigned char own, unsigned char parent) {
    return static_cast<unsigned char>(0.45f * own + 0.55f * parent);
}

wxColour BlendTowards(const wxColour& own, const wxColour& parent) {
    return wxColour(Blend(own.Red(), parent.Red()), Blend(own.Green(), parent.Green()),
                    Blend(own.Blue(), parent.Blue()), 255);
}

// Clamping stops a channel from wrapping: 250 shifted by 12 gives 255, and 10 shifted by -16 gives
// 0. Alpha is kept.
wxColour Shift(const wxColour& colour, int delta) {
    const auto channel = [delta](unsigned char value) {
        return static_cast<unsigned char>(std::clamp(value + delta, 0, 255));
    };
    return wxColour(channel(colour.Red()), channel(colour.Green()), channel(colour.Blue()), colour.Alpha());
}

} // namespace

RoundedButtonColours ComputeRoundedButtonColours(const wxColour& background, const wxColour& foreground,
                                                 const wxColour& parentBackground, bool enabled, bool pressed,
                                                 bool hover) {
    RoundedButtonColours colours{background, foreground, wxColour()};
    // Disabled wins over press and hover. Pressed without hover matches no branch, so the body
    // keeps the plain background.
    if (!enabled) {
        colours.body = BlendTowards(background, parentBackground);
        colours.text = BlendTowards(foreground, parentBackground);
    } else if (pressed && hover) {
        colours.body = Shift(background, -16);
    } else if (hover && !pressed) {
        colours.body = Shift(background, 12);
    }
    // Derived from the final body colour, so the ring follows the state: a channel of 121 becomes
    // 133 on hover and its ring 168.
    colours.focusRing = Shift(colours.body, 35);
    return colours;
}

RoundedButton::RoundedButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                             const wxSize& size)
    : OwnerDrawnButton(parent, id, label, pos, size) {
    SetForegroundColour(*wxBLACK);
}

void RoundedButton::Paint(wxDC& dc) {
    dc.SetBackground(wxBrush(ParentBackground()));
    dc.Clear();

    const RoundedButtonColours colours = ComputeRoundedButtonColours(
        GetBackgroundColour(), GetForegroundColour(), ParentBackground(), IsEnabled(), IsPressed(), IsHovered());
    const wxSize size = GetClientSize();
    {
        // The context lives in its own scope so that its drawing is finished before the label goes
        // through dc. Without a context, just the label is drawn on the parent's background.
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::CreateFromUnknownDC(dc));
        if (gc) {
            gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
            gc->SetPen(*wxTRANSPARENT_PEN);
            gc->SetBrush(wxBrush(colours.body));
            gc->DrawRoundedRectangle(0, 0, size.x, size.y, CornerRadius);
            if (HasFocus() && IsEnabled()) {
                // The ring sits on the outermost pixel row; no half-pixel nudge of odd-width pens.
                gc->DisableOffset();
                gc->SetBrush(*wxTRANSPARENT_BRUSH);
                gc->SetPen(wxPen(colours.focusRing, 1, wxPENSTYLE_SOLID));
                // Half a pixel of inset centres the 1-pixel pen on the edge pixels: at width 100
                // the path runs from 0.5 to 99.5.
                gc->DrawRoundedRectangle(0.5, 0.5, size.x - 1, size.y - 1, std::max(CornerRadius - 1, 0));
            }
        }
    }
    DrawCentredLabel(dc, colours.text);
}

wxSize RoundedButton::DoGetBestSize() const { return LabelExtent() + wxSize(20, 16); }

} // namespace tavrel
