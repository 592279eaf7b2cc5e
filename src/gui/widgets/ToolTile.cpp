/*
 * Builds a tile from a painted panel with an optional icon and a label, and makes the three behave
 * as one button. Pointer events from the panel and its children run the same handlers. The panel's
 * background colour doubles as the state of the painting: handlers change it through Recolour, and
 * OnPaint fills the rounded body with it. The active flag outranks hover and is changed by
 * SetActive or by a release on a toggle tile.
 */
#include "widgets/ToolTile.h"

#include "widgets/SvgIcon.h"
#include "widgets/Theme.h"

#include <wx/dcbuffer.h>
#include <wx/graphics.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

#include <memory>

namespace tavrel {

ToolTile::ToolTile(wxWindow* parent, wxWindowID id, const wxString& label, bool toggle, const wxString& iconPath)
    : toggle(toggle) {
    // The style is set ahead of Create, as painting the whole background needs it chosen before
    // the native window exists.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, wxDefaultPosition, wxSize(-1, TileHeight), wxBORDER_NONE | wxTAB_TRAVERSAL);
    SetMinSize(wxSize(-1, TileHeight));
    SetBackgroundColour(AccentBackground);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    const wxBitmapBundle bundle = LoadToolIcon(iconPath);
    // A missing or unreadable icon leaves the pointer null, and the label is centred alone between
    // the two spacers.
    if (bundle.IsOk()) {
        icon = new wxStaticBitmap(this, wxID_ANY, bundle);
        row->Add(icon, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    }
    text = new wxStaticText(this, wxID_ANY, label);
    text->SetFont(ThemeFont(9, wxFONTWEIGHT_BOLD));
    text->SetForegroundColour(TextPrimary);
    text->SetBackgroundColour(AccentBackground);
    row->Add(text, 0, wxALIGN_CENTER_VERTICAL);
    row->AddStretchSpacer();
    SetSizer(row);

    Bind(wxEVT_PAINT, &ToolTile::OnPaint, this);
    BindPointer(this);
    if (icon != nullptr) BindPointer(icon);
    BindPointer(text);
}

// Mouse events do not propagate from a child to its parent, so without these bindings a release
// over the label or icon would do nothing.
void ToolTile::BindPointer(wxWindow* window) {
    window->Bind(wxEVT_ENTER_WINDOW, &ToolTile::OnEnter, this);
    window->Bind(wxEVT_LEAVE_WINDOW, &ToolTile::OnLeave, this);
    window->Bind(wxEVT_LEFT_UP, &ToolTile::OnLeftUp, this);
}

void ToolTile::SetActive(bool flag) {
    if (flag == active) return;
    active = flag;
    ShowActiveColours();
}

void ToolTile::Recolour(const wxColour& background, const wxColour& foreground) {
    SetBackgroundColour(background);
    // The label is a window with its own background, so it must change together with the tile or
    // it would show as a block of the old colour.
    text->SetBackgroundColour(background);
    text->SetForegroundColour(foreground);
    text->Refresh();
    Refresh();
}

void ToolTile::ShowActiveColours() {
    if (active)
        Recolour(AccentActive, TextOnActive);
    else
        Recolour(AccentBackground, TextPrimary);
}

void ToolTile::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxWindow* parent = GetParent();
    // The corners outside the rounded body take the parent's colour, which makes them look cut
    // away.
    dc.SetBackground(wxBrush(parent != nullptr ? parent->GetBackgroundColour() : GetBackgroundColour()));
    dc.Clear();
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::CreateFromUnknownDC(dc));
    if (!gc) return;
    const wxSize size = GetClientSize();
    gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
    gc->SetPen(*wxTRANSPARENT_PEN);
    gc->SetBrush(wxBrush(GetBackgroundColour()));
    gc->DrawRoundedRectangle(0, 0, size.x, size.y, 4);
}

void ToolTile::OnEnter(wxMouseEvent& event) {
    // An active tile keeps its active colours under the pointer.
    if (!active) Recolour(AccentHover, TextPrimary);
    event.Skip();
}

void ToolTile::OnLeave(wxMouseEvent& event) {
    // Moving between the tile and its own icon or label is not leaving it.
    if (!GetScreenRect().Contains(wxGetMousePosition()) && !active) Recolour(AccentBackground, TextPrimary);
    event.Skip();
}

void ToolTile::OnLeftUp(wxMouseEvent& event) {
    event.Skip();
    if (toggle) {
        active = !active;
        // State and colours change before the event goes out, so a handler reads the new value
        // from IsActive, and a SetActive call with that same value does nothing.
        ShowActiveColours();
        wxCommandEvent toggled(wxEVT_TOGGLEBUTTON, GetId());
        toggled.SetEventObject(this);
        toggled.SetInt(active ? 1 : 0);
        GetEventHandler()->ProcessEvent(toggled);
    } else {
        wxCommandEvent pushed(wxEVT_BUTTON, GetId());
        pushed.SetEventObject(this);
        GetEventHandler()->ProcessEvent(pushed);
    }
}

} // namespace tavrel
