#pragma once

#include "widgets/OwnerDrawnButton.h"

namespace tavrel {

// The colours a RoundedButton paints with, from its background B, text T and parent
// background P. Disabled blends 45/55 towards P; hover lightens, press while hovering darkens.
struct RoundedButtonColours {
    wxColour body;
    wxColour text;
    wxColour focusRing;
};
RoundedButtonColours ComputeRoundedButtonColours(const wxColour& background, const wxColour& foreground,
                                                 const wxColour& parentBackground, bool enabled, bool pressed,
                                                 bool hover);

// An owner-drawn push button with a rounded body (radius 4) and a focus ring.
class RoundedButton : public OwnerDrawnButton {
public:
    RoundedButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize);

    static constexpr int CornerRadius = 4;

protected:
    void Paint(wxDC& dc) override;
    wxSize DoGetBestSize() const override;
};

} // namespace tavrel
