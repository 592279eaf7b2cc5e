/*
 * Stacks one row per entry, in the order given, each a colour square with its name in secondary
 * text, all built once in the constructor as children of the panel.
 */
#include "widgets/ColourLegend.h"

#include "widgets/Theme.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

namespace tavrel {

ColourLegend::ColourLegend(wxWindow* parent, const std::vector<Entry>& entries) : wxPanel(parent) {
    SetBackgroundColour(parent->GetBackgroundColour());
    auto* column = new wxBoxSizer(wxVERTICAL);
    for (const auto& [colour, name] : entries) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        auto* swatch = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(12, 12));
        // The minimum size holds the square at 12 x 12 when the sizer lays out the row.
        swatch->SetMinSize(wxSize(12, 12));
        swatch->SetBackgroundColour(colour);
        row->Add(swatch, 0, wxALIGN_CENTER_VERTICAL);
        auto* label = new wxStaticText(this, wxID_ANY, name);
        label->SetForegroundColour(TextSecondary);
        label->SetFont(ThemeFont(8, wxFONTWEIGHT_NORMAL));
        row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
        column->Add(row, 0, wxBOTTOM, 3);
    }
    SetSizer(column);
}

} // namespace tavrel
