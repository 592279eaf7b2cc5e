#pragma once

#include <wx/colour.h>
#include <wx/panel.h>

#include <utility>
#include <vector>

namespace tavrel {

// A small key of colours: a swatch and its name on each row.
class ColourLegend : public wxPanel {
public:
    using Entry = std::pair<wxColour, wxString>;
    ColourLegend(wxWindow* parent, const std::vector<Entry>& entries);
};

} // namespace tavrel
