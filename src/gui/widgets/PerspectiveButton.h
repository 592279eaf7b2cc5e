#pragma once

#include "widgets/OwnerDrawnButton.h"

namespace tavrel {

// An owner-drawn tab: filled with its background colour and underlined in the accent colour
// while selected, blending into the parent otherwise.
class PerspectiveButton : public OwnerDrawnButton {
public:
    PerspectiveButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
                      const wxSize& size = wxDefaultSize);

    // Repaints only when the flag changes.
    void SetSelected(bool selected);
    bool IsSelected() const { return selected; }

    static constexpr int UnderlineThickness = 3;

protected:
    void Paint(wxDC& dc) override;
    wxSize DoGetBestSize() const override;

private:
    bool selected = false;
};

} // namespace tavrel
