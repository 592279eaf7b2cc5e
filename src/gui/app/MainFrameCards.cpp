#include "app/MainFrame.h"

#include "app/MainFrameIds.h"
#include "widgets/RoundedButton.h"
#include "widgets/SvgIcon.h"
#include "widgets/Theme.h"

#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/time.h>

#include <array>
#include <span>

namespace tavrel {
namespace {

struct ParameterRowSpec {
    ParameterId id;
    const char* caption;
    const char* initial;
    const char* unit;
};

struct TypeSection {
    FeatureKind kind;
    const char* caption;
    const char* item;
    std::span<const ParameterRowSpec> rows;
    int bottomMargin = 10;
};

constexpr std::array<ParameterRowSpec, 4> kSprueRows{{{ParameterId::SprueDiameter, "Diameter:", "5.0", "mm"},
                                                      {ParameterId::SprueDraftAngle, "Draft angle:", "1.0", "°"},
                                                      {ParameterId::SprueColdSlugDepth, "Cold slug:", "5.0", "mm"},
                                                      {ParameterId::SprueLength, "Sprue length:", "20.0", "mm"}}};
constexpr std::array<ParameterRowSpec, 2> kRunnerRows{
    {{ParameterId::RunnerDiameter, "Diameter:", "4.0", "mm"},
     {ParameterId::RunnerColdPlugDist, "Cold slug length:", "5.0", "mm"}}};
constexpr std::array<ParameterRowSpec, 3> kGateRows{{{ParameterId::GateDiameter, "Diameter:", "3.0", "mm"},
                                                     {ParameterId::GateDraftAngle, "Draft angle:", "1.0", "°"},
                                                     {ParameterId::GateOverrun, "Overrun:", "0.0", "mm"}}};
constexpr std::array<ParameterRowSpec, 1> kSubRunnerRows{{{ParameterId::SubRunnerDiameter, "Diameter:", "5.0", "mm"}}};
constexpr std::array<ParameterRowSpec, 4> kVentRows{{{ParameterId::VentLength, "Length:", "1.0", "mm"},
                                                     {ParameterId::VentWidth, "Width:", "2.0", "mm"},
                                                     {ParameterId::VentOverrunStart, "Overrun (start):", "0.5", "mm"},
                                                     {ParameterId::VentOverrunEnd, "Overrun (end):", "0.5", "mm"}}};
constexpr std::array<ParameterRowSpec, 2> kEjectorRows{
    {{ParameterId::EjectorDiameter, "Diameter:", "3.0", "mm"}, {ParameterId::EjectorLength, "Length:", "25.0", "mm"}}};

// The chevron sits to the right of the label; the toolkit forgets that with every new bitmap.
void ShowChevron(wxToggleButton* toggle, bool open) {
    const wxBitmapBundle chevron =
        LoadSvgIcon(open ? "res/icons/chevron-down.svg" : "res/icons/chevron-right.svg", wxSize(12, 12), true);
    if (!chevron.IsOk()) return;
    toggle->SetBitmap(chevron);
    toggle->SetBitmapPosition(wxRIGHT);
}

} // namespace

struct MainFrame::CardSpec {
    const char* title;
    int placeId;
    const char* placeLabel;
    bool placeIsTool; // the sprue's button places at once and has no active look
    int editId, removeId, clearId;
    TypeSection main;
    std::optional<TypeSection> sub; // the gate card's sub-runner
    bool mainTypeReacts = false;
};

RoundedButton* MainFrame::MakePlaceButton(wxWindow* parent, int id, const wxString& label) {
    auto* button = new RoundedButton(parent, id, label, wxDefaultPosition, wxSize(-1, 32));
    button->SetMinSize(wxSize(-1, 32));
    button->SetBackgroundColour(ButtonBackground);
    button->SetForegroundColour(*wxWHITE);
    button->SetFont(ThemeFont(9, wxFONTWEIGHT_SEMIBOLD));
    toolButtonCallbacks[id] = [button](bool active) {
        button->SetBackgroundColour(active ? AccentActive : ButtonBackground);
        button->Refresh();
    };
    return button;
}

wxChoice* MainFrame::AddTypeRow(wxWindow* parent, wxBoxSizer* column, const wxString& caption, const wxString& item) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* text = new wxStaticText(parent, wxID_ANY, caption);
    text->SetForegroundColour(TextSecondary);
    text->SetFont(ThemeFont(8));
    row->Add(text, 0, wxALIGN_CENTER_VERTICAL);
    row->AddStretchSpacer();
    auto* choice = new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxSize(122, -1));
    choice->SetBackgroundColour(FieldBackground);
    choice->SetForegroundColour(TextSecondary);
    choice->Append(item);
    choice->SetSelection(0);
    row->Add(choice, 0, wxALIGN_CENTER_VERTICAL);
    column->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    return choice;
}

void MainFrame::AddParameterRow(wxWindow* parent, wxBoxSizer* column, ParameterId id, const wxString& caption,
                                const wxString& initial, const wxString& unit) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* text = new wxStaticText(parent, wxID_ANY, caption);
    text->SetForegroundColour(TextSecondary);
    text->SetFont(ThemeFont(8));
    row->Add(text, 0, wxALIGN_CENTER_VERTICAL);
    row->AddStretchSpacer();
    auto* field = new wxTextCtrl(parent, wxID_ANY, initial, wxDefaultPosition, wxSize(90, 22));
    field->SetBackgroundColour(FieldBackground);
    field->SetForegroundColour(TextPrimary);
    parameterFields[static_cast<size_t>(id)] = field;
    row->Add(field, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    auto* unitLabel = new wxStaticText(parent, wxID_ANY, unit);
    unitLabel->SetForegroundColour(TextAccent);
    unitLabel->SetFont(ThemeFont(8));
    unitLabel->SetMinSize(wxSize(28, -1));
    row->Add(unitLabel, 0, wxALIGN_CENTER_VERTICAL);
    if (unit == "mm") unitLabels.push_back(unitLabel);
    column->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
}

wxPanel* MainFrame::CreateCard(wxWindow* parent, const CardSpec& spec) {
    auto* card = new wxPanel(parent);
    card->SetBackgroundColour(CardBackground);
    auto* column = new wxBoxSizer(wxVERTICAL);

    auto* title = new wxStaticText(card, wxID_ANY, spec.title);
    title->SetForegroundColour(*wxWHITE);
    title->SetFont(ThemeFont(9, wxFONTWEIGHT_BOLD));
    column->Add(title, 0, wxLEFT | wxTOP, 12);
    column->AddSpacer(6);

    RoundedButton* place = nullptr;
    if (spec.placeIsTool) {
        place = MakePlaceButton(card, spec.placeId, spec.placeLabel);
    } else {
        place = new RoundedButton(card, spec.placeId, spec.placeLabel, wxDefaultPosition, wxSize(-1, 32));
        place->SetMinSize(wxSize(-1, 32));
        place->SetBackgroundColour(ButtonBackground);
        place->SetForegroundColour(*wxWHITE);
        place->SetFont(ThemeFont(9, wxFONTWEIGHT_SEMIBOLD));
    }
    column->Add(place, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
    column->AddSpacer(6);

    auto* small = new wxGridSizer(1, 3, 0, 4);
    for (const auto& [id, label] :
         {std::pair{spec.editId, "Edit"}, std::pair{spec.removeId, "Remove"}, std::pair{spec.clearId, "Clear all"}}) {
        auto* button = new RoundedButton(card, id, label, wxDefaultPosition, wxSize(-1, 26));
        button->SetMinSize(wxSize(-1, 26));
        button->SetBackgroundColour(FieldBackground);
        button->SetForegroundColour(TextPrimary);
        button->SetFont(ThemeFont(8));
        small->Add(button, 1, wxEXPAND);
    }
    column->Add(small, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
    column->AddSpacer(8);

    const size_t index = cards.size();
    cards.emplace_back();
    ToolCard& state = cards.back();
    state.panel = card;
    state.toggle =
        new wxToggleButton(card, wxID_ANY, "Settings", wxDefaultPosition, wxSize(-1, 22), wxBORDER_NONE | wxBU_LEFT);
    state.toggle->SetMinSize(wxSize(-1, 22));
    state.toggle->SetBackgroundColour(CardBackground);
    state.toggle->SetForegroundColour(TextAccent);
    state.toggle->SetFont(ThemeFont(9));
    ShowChevron(state.toggle, false);
    state.toggle->Bind(wxEVT_TOGGLEBUTTON, [this, index](wxCommandEvent&) { OnSettingsToggled(index); });
    column->Add(state.toggle, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);

    state.settings = new wxPanel(card);
    state.settings->SetBackgroundColour(CardBackground);
    auto* settingsColumn = new wxBoxSizer(wxVERTICAL);
    auto addSection = [&](const TypeSection& section) {
        wxChoice* choice = AddTypeRow(state.settings, settingsColumn, section.caption, section.item);
        typeChoices[static_cast<size_t>(section.kind)] = choice;
        auto* fields = new wxPanel(state.settings);
        fields->SetBackgroundColour(CardBackground);
        auto* fieldColumn = new wxBoxSizer(wxVERTICAL);
        for (const ParameterRowSpec& row : section.rows)
            AddParameterRow(fields, fieldColumn, row.id, row.caption, row.initial, wxString::FromUTF8(row.unit));
        fields->SetSizer(fieldColumn);
        settingsColumn->Add(fields, 0, wxEXPAND | wxBOTTOM, section.bottomMargin);
        return std::pair{choice, fields};
    };
    const auto [mainChoice, mainFields] = addSection(spec.main);
    if (spec.mainTypeReacts) {
        const wxString item = spec.main.item;
        mainChoice->Bind(wxEVT_CHOICE, [this, mainChoice, mainFields, item, card](wxCommandEvent&) {
            mainFields->Show(mainChoice->GetStringSelection() == item);
            RelayoutColumn(card);
        });
    }
    if (spec.sub) {
        auto* line = new wxPanel(state.settings, wxID_ANY, wxDefaultPosition, wxSize(-1, 1));
        line->SetBackgroundColour(Separator);
        settingsColumn->Add(line, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
        addSection(*spec.sub);
    }
    state.settings->SetSizer(settingsColumn);
    state.settings->Hide();
    column->Add(state.settings, 0, wxEXPAND);

    card->SetSizer(column);
    return card;
}

void MainFrame::OnSettingsToggled(size_t index) {
    ToolCard& card = cards[index];
    const bool open = card.toggle->GetValue();
    if (!card.debounce.Accept(wxGetLocalTimeMillis().GetValue())) {
        card.toggle->SetValue(!open);
        return;
    }
    ShowChevron(card.toggle, open);
    card.settings->Show(open);
    RelayoutColumn(card.panel);
}

void MainFrame::RelayoutColumn(wxWindow* card) {
    card->Layout();
    cardScroller->FitInside();
    cardScroller->Layout();
    leftPanel->Layout();
}

wxPanel* MainFrame::CreateSpruesContent(wxWindow* parent) {
    return CreateCard(parent, CardSpec{"Sprues",
                                       FrameId::PlaceSprue,
                                       "Place Sprue",
                                       false,
                                       FrameId::EditSprue,
                                       FrameId::RemoveSprue,
                                       FrameId::ClearSprue,
                                       {FeatureKind::Sprue, "Sprue type:", "Cylinder", kSprueRows},
                                       std::nullopt});
}

wxPanel* MainFrame::CreateRunnersContent(wxWindow* parent) {
    return CreateCard(parent, CardSpec{"Runners",
                                       FrameId::PlaceRunner,
                                       "Place Runner",
                                       true,
                                       FrameId::EditRunner,
                                       FrameId::RemoveRunner,
                                       FrameId::ClearRunners,
                                       {FeatureKind::Runner, "Runner type:", "Cylindrical", kRunnerRows},
                                       std::nullopt});
}

wxPanel* MainFrame::CreateGatesContent(wxWindow* parent) {
    return CreateCard(parent,
                      CardSpec{"Gates",
                               FrameId::PlaceGate,
                               "Place Gate",
                               true,
                               FrameId::EditGate,
                               FrameId::RemoveGate,
                               FrameId::ClearGates,
                               {FeatureKind::Gate, "Gate type:", "Tapered Cylinder", kGateRows, 6},
                               TypeSection{FeatureKind::SubRunner, "Sub-runner type:", "Cylinder", kSubRunnerRows},
                               true});
}

wxPanel* MainFrame::CreateVentsContent(wxWindow* parent) {
    return CreateCard(parent, CardSpec{"Vents",
                                       FrameId::PlaceVent,
                                       "Place Vent",
                                       true,
                                       FrameId::EditVent,
                                       FrameId::RemoveVent,
                                       FrameId::ClearVents,
                                       {FeatureKind::Vent, "Vent type:", "Rectangular", kVentRows},
                                       std::nullopt});
}

wxPanel* MainFrame::CreateEjectorsContent(wxWindow* parent) {
    return CreateCard(parent, CardSpec{"Ejectors",
                                       FrameId::PlaceEjector,
                                       "Place Ejector",
                                       true,
                                       FrameId::EditEjector,
                                       FrameId::RemoveEjector,
                                       FrameId::ClearEjectors,
                                       {FeatureKind::Ejector, "Ejector type:", "Cylindrical", kEjectorRows},
                                       std::nullopt});
}

} // namespace tavrel
