#pragma once

#include <wx/panel.h>

#include <functional>

class wxToggleButton;

namespace tavrel {

// A collapsible card of the simulation list: a toggle button with the simulation's name and
// a chevron, and a content panel below it that the caller fills. It starts open.
class SimulationEntry : public wxPanel {
public:
    // `relayout` lays the enclosing column out again after the content was shown or hidden.
    SimulationEntry(wxWindow* parent, const wxString& name, std::function<void()> relayout);

    wxPanel* Content() const { return content; }
    wxToggleButton* Toggle() const { return toggle; }
    bool IsOpen() const;
    // Shows or hides the content as a click on the toggle would.
    void SetOpen(bool open);

private:
    void ShowChevron(bool open);

    wxToggleButton* toggle = nullptr;
    wxPanel* content = nullptr;
    std::function<void()> relayout;
};

} // namespace tavrel
