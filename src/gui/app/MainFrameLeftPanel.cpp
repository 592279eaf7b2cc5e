#include "app/MainFrame.h"

#include "app/PrinterCard.h"
#include "app/ShrinkageCard.h"

#include "analysis/FaceClassStyle.h"
#include "app/MainFrameIds.h"
#include "widgets/ColourLegend.h"
#include "widgets/RoundedButton.h"
#include "widgets/Theme.h"
#include "widgets/ToolTile.h"

#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace tavrel {
namespace {

wxStaticText* Caption(wxWindow* parent, const wxString& text, const wxColour& colour, int points) {
    auto* caption = new wxStaticText(parent, wxID_ANY, text);
    caption->SetForegroundColour(colour);
    caption->SetFont(ThemeFont(points, wxFONTWEIGHT_BOLD));
    return caption;
}

} // namespace

wxPanel* MainFrame::CreateLeftPanel(wxWindow* parent) {
    leftPanel = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(300, -1));
    leftPanel->SetMinSize(wxSize(300, -1));
    leftPanel->SetBackgroundColour(WindowBackground);
    auto* outer = new wxBoxSizer(wxHORIZONTAL);
    auto* body = new wxBoxSizer(wxVERTICAL);

    auto* import =
        new RoundedButton(leftPanel, FrameId::ImportModel, "Import Model", wxDefaultPosition, wxSize(-1, 32));
    import->SetMinSize(wxSize(-1, 32));
    import->SetBackgroundColour(AccentBackground);
    import->SetForegroundColour(*wxWHITE);
    import->SetFont(ThemeFont(9, wxFONTWEIGHT_SEMIBOLD));
    body->Add(import, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
    body->Add(CreateModelTools(leftPanel), 0, wxEXPAND);

    auto* line = new wxPanel(leftPanel, wxID_ANY, wxDefaultPosition, wxSize(-1, 1));
    line->SetBackgroundColour(TextPrimary);
    body->Add(line, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    body->Add(Caption(leftPanel, "MOULD TOOL SETTINGS", TextPrimary, 7), 0, wxLEFT | wxTOP, 12);
    body->AddSpacer(8);

    cardScroller =
        new wxScrolledWindow(leftPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxVSCROLL);
    cardScroller->SetScrollRate(0, 8);
    cardScroller->SetBackgroundColour(WindowBackground);
    auto* cardColumn = new wxBoxSizer(wxVERTICAL);
    cardColumn->AddSpacer(4);
    for (wxPanel* card :
         {CreateSpruesContent(cardScroller), CreateRunnersContent(cardScroller), CreateGatesContent(cardScroller),
          CreateVentsContent(cardScroller), CreateEjectorsContent(cardScroller)})
        cardColumn->Add(card, 0, wxEXPAND | wxTOP, 8);
    shrinkageCard = new ShrinkageCard(cardScroller, materials);
    shrinkageCard->onLayoutChanged = [this] { RelayoutColumn(shrinkageCard); };
    shrinkageCard->onMaterialChosen = [this](const std::string& name) {
        designMaterial = name;
        DesignMaterialChanged();
    };
    shrinkageCard->onChanged = [this](const std::string& mergeKey) { CommitStep("Change Shrinkage", mergeKey); };
    cardColumn->Add(shrinkageCard, 0, wxEXPAND | wxTOP, 8);
    cardColumn->Add(CreateSplitCard(cardScroller), 0, wxEXPAND | wxTOP, 8);
    printerCard = new PrinterCard(cardScroller);
    printerCard->onChanged = [this](const std::string& mergeKey) {
        CommitStep("Change Printer Compensation", mergeKey);
    };
    cardColumn->Add(printerCard, 0, wxEXPAND | wxTOP, 8);
    cardColumn->AddSpacer(12);
    cardScroller->SetSizer(cardColumn);
    body->Add(cardScroller, 1, wxEXPAND);

    outer->Add(body, 1, wxEXPAND);
    auto* edge = new wxPanel(leftPanel, wxID_ANY, wxDefaultPosition, wxSize(1, -1));
    edge->SetBackgroundColour(Separator);
    outer->Add(edge, 0, wxEXPAND);
    leftPanel->SetSizer(outer);
    return leftPanel;
}

wxPanel* MainFrame::CreateSplitCard(wxWindow* parent) {
    auto* card = new wxPanel(parent);
    card->SetBackgroundColour(CardBackground);
    auto* column = new wxBoxSizer(wxVERTICAL);
    // New designs split by default; a project saved without the choice reads it as off.
    coreSplitBox = new wxCheckBox(card, wxID_ANY, "Core and cavity split");
    coreSplitBox->SetValue(true);
    coreSplitBox->SetForegroundColour(TextPrimary);
    coreSplitBox->SetFont(ThemeFont(9));
    coreSplitBox->SetToolTip("Each half takes the mould material it can pull away from, so the core inside a hollow "
                             "part comes from the opposite half and the parting surface steps around a part that "
                             "does not sit on the parting plane. Material held from above and below is reported "
                             "as an undercut. Off: the halves meet at the flat parting plane.");
    column->Add(coreSplitBox, 0, wxALL, 12);
    card->SetSizer(column);
    coreSplitBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { CommitStep("Core and Cavity Split"); });
    return card;
}

wxPanel* MainFrame::CreateModelTools(wxWindow* parent) {
    auto* block = new wxPanel(parent);
    block->SetBackgroundColour(WindowBackground);
    auto* column = new wxBoxSizer(wxVERTICAL);

    auto tileRow = [this, block](std::initializer_list<std::tuple<int, const char*, bool, const char*>> tiles) {
        auto* row = new wxGridSizer(1, static_cast<int>(tiles.size()), 0, 4);
        for (const auto& [id, label, toggle, icon] : tiles) {
            auto* tile = new ToolTile(block, id, label, toggle, icon);
            row->Add(tile, 1, wxEXPAND);
            if (toggle) toolButtonCallbacks[id] = [tile](bool active) { tile->SetActive(active); };
        }
        return row;
    };

    column->Add(Caption(block, "MODEL TOOLS", TextPrimary, 7), 0, wxLEFT | wxTOP, 12);
    column->AddSpacer(8);
    column->Add(tileRow({{FrameId::Move, "Move", true, "res/icons/arrows-move.svg"},
                         {FrameId::Rotate, "Rotate", true, "res/icons/rotate-2.svg"},
                         {FrameId::Scale, "Scale", true, "res/icons/resize.svg"}}),
                0, wxEXPAND | wxLEFT | wxRIGHT, 12);
    column->AddSpacer(4);
    column->Add(tileRow({{FrameId::Center, "Center", false, "res/icons/focus-centered.svg"},
                         {FrameId::Pattern, "Pattern", true, "res/icons/pattern.svg"}}),
                0, wxEXPAND | wxLEFT | wxRIGHT, 12);
    column->AddSpacer(4);
    column->Add(tileRow({{FrameId::CheckMouldability, "Mouldability", true, ""},
                         {FrameId::WallThickness, "Wall Thickness", true, ""}}),
                0, wxEXPAND | wxLEFT | wxRIGHT, 12);
    column->AddSpacer(14);

    auto* captionRow = new wxBoxSizer(wxHORIZONTAL);
    captionRow->Add(Caption(block, "MODEL ALIGNMENT", TextPrimary, 7), 0, wxALIGN_CENTER_VERTICAL);
    wxStaticText* help = Caption(block, "?", TextSecondary, 8);
    help->SetToolTip("Align selected geometry to a reference face or midplane of another object.");
    captionRow->Add(help, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    column->Add(captionRow, 0, wxLEFT | wxTOP, 12);
    column->AddSpacer(8);
    column->Add(tileRow({{FrameId::AlignFace, "Align Face", true, "res/icons/align-face.svg"},
                         {FrameId::AlignMidplane, "Align Midplane", true, "res/icons/align-midplane.svg"}}),
                0, wxEXPAND | wxLEFT | wxRIGHT, 12);
    column->AddSpacer(4);
    column->Add(tileRow({{FrameId::PlaceOnPartingPlane, "Place on Plane", false, ""},
                         {FrameId::OrientForMoulding, "Orient for Moulding", false, ""}}),
                0, wxEXPAND | wxLEFT | wxRIGHT, 12);
    AddMouldabilityTools(block, column);
    AddWallThicknessTools(block, column);
    column->AddSpacer(10);
    block->SetSizer(column);
    return block;
}

void MainFrame::AddMouldabilityTools(wxWindow* block, wxBoxSizer* column) {
    // The check stays on while other tools come and go: it is no tool mode.
    toolButtonCallbacks.erase(FrameId::CheckMouldability);
    mouldabilityTile = static_cast<ToolTile*>(block->FindWindow(FrameId::CheckMouldability));
    mouldabilityTile->SetToolTip("Check Mouldability: colour the selected parts (all when none is selected) by the "
                                 "mould half that forms each face, and draw their parting lines.");
    block->FindWindow(FrameId::PlaceOnPartingPlane)
        ->SetToolTip("Place on Parting Plane: move the selected part so that its flat parting line lies on the "
                     "parting plane.");
    block->FindWindow(FrameId::OrientForMoulding)
        ->SetToolTip("Orient for Moulding: turn the selected part to the pull direction that leaves the least "
                     "undercut.");

    std::vector<ColourLegend::Entry> entries;
    for (const FaceClass faceClass : kFaceClasses) {
        const auto colour = FaceClassColour(faceClass);
        entries.emplace_back(wxColour(static_cast<unsigned char>(colour[0] * 255.0f + 0.5f),
                                      static_cast<unsigned char>(colour[1] * 255.0f + 0.5f),
                                      static_cast<unsigned char>(colour[2] * 255.0f + 0.5f)),
                             FaceClassName(faceClass));
    }
    mouldabilityLegend = new ColourLegend(block, entries);
    mouldabilityLegend->Hide();
    column->Add(mouldabilityLegend, 0, wxLEFT | wxRIGHT | wxTOP, 12);
}

} // namespace tavrel
