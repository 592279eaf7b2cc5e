#pragma once

#include <wx/panel.h>

class wxStaticBitmap;
class wxStaticText;

namespace tavrel {

// A tool button of the tool columns: a rounded tile, 34 pixels high, with an 18 x 18 icon and
// a bold label. A toggle tile flips on release and sends wxEVT_TOGGLEBUTTON (the new state in
// the event's int); a push tile sends wxEVT_BUTTON. Both carry the tile's id and propagate.
class ToolTile : public wxPanel {
public:
    ToolTile(wxWindow* parent, wxWindowID id, const wxString& label, bool toggle, const wxString& iconPath);

    // Sets the active state from outside (the tool registry); recolours only when it changes.
    void SetActive(bool active);
    bool IsActive() const { return active; }
    bool IsToggle() const { return toggle; }
    bool HasIcon() const { return icon != nullptr; }

    static constexpr int TileHeight = 34;

private:
    void BindPointer(wxWindow* window);
    void Recolour(const wxColour& background, const wxColour& text);
    void ShowActiveColours();
    void OnPaint(wxPaintEvent& event);
    void OnEnter(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);

    bool toggle;
    bool active = false;
    wxStaticBitmap* icon = nullptr;
    wxStaticText* text = nullptr;
};

} // namespace tavrel
