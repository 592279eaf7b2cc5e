#include "preview/SimulationEntry.h"

#include "widgets/SvgIcon.h"
#include "widgets/Theme.h"

#include <wx/sizer.h>
#include <wx/tglbtn.h>

namespace tavrel {

SimulationEntry::SimulationEntry(wxWindow* parent, const wxString& name, std::function<void()> relayout)
    : wxPanel(parent), relayout(std::move(relayout)) {
    SetBackgroundColour(CardBackground);
    auto* column = new wxBoxSizer(wxVERTICAL);

    toggle = new wxToggleButton(this, wxID_ANY, name, wxDefaultPosition, wxSize(-1, 28), wxBORDER_NONE | wxBU_LEFT);
    toggle->SetMinSize(wxSize(-1, 28));
    toggle->SetBackgroundColour(CardBackground);
    toggle->SetForegroundColour(TextPrimary);
    toggle->SetFont(ThemeFont(9, wxFONTWEIGHT_BOLD));
    toggle->SetValue(true);
    ShowChevron(true);
    toggle->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) { SetOpen(toggle->GetValue()); });
    column->Add(toggle, 0, wxEXPAND);

    content = new wxPanel(this);
    content->SetBackgroundColour(CardBackground);
    column->Add(content, 0, wxEXPAND);
    SetSizer(column);
}

bool SimulationEntry::IsOpen() const { return toggle->GetValue(); }

void SimulationEntry::SetOpen(bool open) {
    toggle->SetValue(open);
    ShowChevron(open);
    content->Show(open);
    Layout();
    if (relayout) relayout();
}

void SimulationEntry::ShowChevron(bool open) {
    const wxBitmapBundle chevron =
        LoadSvgIcon(open ? "res/icons/chevron-down.svg" : "res/icons/chevron-right.svg", wxSize(12, 12), true);
    if (chevron.IsOk()) {
        toggle->SetBitmap(chevron);
        toggle->SetBitmapPosition(wxRIGHT);
    }
}

} // namespace tavrel
