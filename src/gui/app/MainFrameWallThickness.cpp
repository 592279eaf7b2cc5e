#include "app/MainFrame.h"

#include "app/MainFrameIds.h"
#include "document/Materials.h"
#include "gl/GLCanvas.h"
#include "widgets/ColourLegend.h"
#include "widgets/Theme.h"
#include "widgets/ToolTile.h"

#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace tavrel {
namespace {

// The left panel's width less its margins.
constexpr int kListWrap = 270;

wxColour ToWx(const std::array<float, 3>& colour) {
    return wxColour(static_cast<unsigned char>(colour[0] * 255.0f + 0.5f),
                    static_cast<unsigned char>(colour[1] * 255.0f + 0.5f),
                    static_cast<unsigned char>(colour[2] * 255.0f + 0.5f));
}

} // namespace

void MainFrame::AddWallThicknessTools(wxWindow* block, wxBoxSizer* column) {
    // Like the mouldability colours, the view stays on while tools come and go.
    toolButtonCallbacks.erase(FrameId::WallThickness);
    thicknessTile = static_cast<ToolTile*>(block->FindWindow(FrameId::WallThickness));
    thicknessTile->SetToolTip("Wall Thickness: colour the selected parts (all when none is selected) by the distance "
                              "to the opposite wall, and list their thin and thick regions.");
    std::vector<ColourLegend::Entry> entries;
    for (const ThicknessBand band : kThicknessBands)
        entries.emplace_back(ToWx(ThicknessBandColour(band)), ThicknessBandName(band));
    thicknessLegend = new ColourLegend(block, entries);
    thicknessLegend->Hide();
    column->Add(thicknessLegend, 0, wxLEFT | wxRIGHT | wxTOP, 12);
    thicknessList = new wxStaticText(block, wxID_ANY, "");
    thicknessList->SetForegroundColour(TextSecondary);
    thicknessList->SetFont(ThemeFont(8, wxFONTWEIGHT_NORMAL));
    thicknessList->Hide();
    column->Add(thicknessList, 0, wxLEFT | wxRIGHT | wxTOP, 12);
}

double MainFrame::ThinWallBelow() const {
    const Material* plastic = FindMaterial(materials, designMaterial);
    return plastic ? plastic->minWall : 0.0;
}

void MainFrame::DesignMaterialChanged() {
    if (viewport && viewport->WallThicknessShown()) viewport->ShowWallThickness(true, ThinWallBelow());
}

void MainFrame::OnWallThickness(bool on) {
    // One colouring at a time: both paint the same faces.
    if (on && viewport->MouldabilityShown()) OnCheckMouldability(false);
    thicknessTile->SetActive(on);
    prepareMenuBar->Check(FrameId::WallThickness, on);
    thicknessLegend->Show(on);
    thicknessList->Show(on);
    viewport->SetWallThicknessListener([this](const std::string& text) {
        // Told from inside a paint: the label and the layout change after it.
        CallAfter([this, text] {
            thicknessList->SetLabel(wxString::FromUTF8(text));
            thicknessList->Wrap(kListWrap);
            leftPanel->Layout();
        });
    });
    if (!on) thicknessList->SetLabel("");
    leftPanel->Layout();
    viewport->ShowWallThickness(on, ThinWallBelow());
}

} // namespace tavrel
