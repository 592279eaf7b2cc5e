#include "app/MainFrame.h"

#include "app/MainFrameIds.h"
#include "gl/GLCanvas.h"

#include <wx/textctrl.h>
#include <wx/tglbtn.h>

namespace tavrel {
namespace {

using M = InteractionMode;

// The tool button that shows a mode as active; 0 for modes without one.
int ButtonForMode(InteractionMode mode) {
    switch (mode) {
    case M::MoveTool: return FrameId::Move;
    case M::RotateTool: return FrameId::Rotate;
    case M::ScaleTool: return FrameId::Scale;
    case M::PatternTool: return FrameId::Pattern;
    case M::PlaceVent: return FrameId::PlaceVent;
    case M::PlaceRunner: return FrameId::PlaceRunner;
    case M::PlaceGate: return FrameId::PlaceGate;
    case M::PlaceEjector: return FrameId::PlaceEjector;
    case M::AlignFace: return FrameId::AlignFace;
    case M::AlignMidplane: return FrameId::AlignMidplane;
    default: return 0;
    }
}

} // namespace

void MainFrame::BindToolCommands() {
    auto onButton = [this](int id, std::function<void()> action) {
        Bind(
            wxEVT_BUTTON, [action](wxCommandEvent&) { action(); }, id);
    };
    auto onToggle = [this](int id, std::function<void()> action) {
        Bind(
            wxEVT_TOGGLEBUTTON, [action](wxCommandEvent&) { action(); }, id);
    };
    auto toggleMode = [this](InteractionMode mode, int id) { return [this, mode, id] { ToggleToolMode(mode, id); }; };
    auto modeOnly = [this](InteractionMode mode) { return [this, mode] { ToggleToolMode(mode, 0); }; };

    onButton(FrameId::ImportModel, [this] { OnImportModel(); });
    onButton(FrameId::PrepareTab, [this] { ShowPreparePage(); });
    onButton(FrameId::PreviewTab, [this] { ShowPreviewPage(); });
    onButton(FrameId::GenerateMould, [this] { OnGenerateMould(); });
    onButton(FrameId::Export, [this] { OnExport(); });

    onToggle(FrameId::Move, [this] { OnMove(); });
    onToggle(FrameId::Rotate, [this] { OnRotate(); });
    onToggle(FrameId::Scale, [this] { OnScale(); });
    onToggle(FrameId::Pattern, [this] { OnPattern(); });
    onButton(FrameId::Center, [this] { OnCenter(); });
    onButton(FrameId::PlaceOnPartingPlane, [this] { OnPlaceOnPartingPlane(); });
    onButton(FrameId::OrientForMoulding, [this] { OnOrientForMoulding(); });
    Bind(
        wxEVT_TOGGLEBUTTON, [this](wxCommandEvent& event) { OnCheckMouldability(event.GetInt() != 0); },
        FrameId::CheckMouldability);
    Bind(
        wxEVT_TOGGLEBUTTON, [this](wxCommandEvent& event) { OnWallThickness(event.GetInt() != 0); },
        FrameId::WallThickness);
    onToggle(FrameId::AlignFace, toggleMode(M::AlignFace, FrameId::AlignFace));
    onToggle(FrameId::AlignMidplane, toggleMode(M::AlignMidplane, FrameId::AlignMidplane));

    onButton(FrameId::PlaceSprue, [this] { viewport->GetScene().PlaceSprue(); });
    onButton(FrameId::EditSprue, [this] { OnEditSprue(); });
    onButton(FrameId::RemoveSprue, modeOnly(M::RemoveSprue));
    onButton(FrameId::ClearSprue, [this] { viewport->GetScene().ClearSprue(); });

    onButton(FrameId::PlaceRunner, toggleMode(M::PlaceRunner, FrameId::PlaceRunner));
    onButton(FrameId::EditRunner, modeOnly(M::EditRunner));
    onButton(FrameId::RemoveRunner, modeOnly(M::RemoveRunner));
    onButton(FrameId::ClearRunners, [this] { viewport->GetScene().ClearRunners(); });

    onButton(FrameId::PlaceGate, toggleMode(M::PlaceGate, FrameId::PlaceGate));
    onButton(FrameId::EditGate, modeOnly(M::EditGate));
    onButton(FrameId::RemoveGate, modeOnly(M::RemoveGate));
    onButton(FrameId::ClearGates, [this] { viewport->GetScene().ClearGates(); });

    onButton(FrameId::PlaceVent, toggleMode(M::PlaceVent, FrameId::PlaceVent));
    onButton(FrameId::EditVent, modeOnly(M::EditVent));
    onButton(FrameId::RemoveVent, modeOnly(M::RemoveVent));
    onButton(FrameId::ClearVents, [this] { viewport->GetScene().ClearVents(); });

    onButton(FrameId::PlaceEjector, toggleMode(M::PlaceEjector, FrameId::PlaceEjector));
    onButton(FrameId::EditEjector, modeOnly(M::EditEjector));
    onButton(FrameId::RemoveEjector, modeOnly(M::RemoveEjector));
    onButton(FrameId::ClearEjectors, [this] { viewport->GetScene().ClearEjectors(); });
}

void MainFrame::SetToolMode(InteractionMode mode) {
    const int active = ButtonForMode(mode);
    for (auto& [id, show] : toolButtonCallbacks)
        show(id == active);
    viewport->SetMode(mode);
}

void MainFrame::ResetToolButtons() { SetToolMode(M::Select); }

void MainFrame::ToggleToolMode(InteractionMode mode, int buttonId) {
    const bool turnOff = viewport->Mode() == mode;
    for (auto& [id, show] : toolButtonCallbacks)
        show(!turnOff && id == buttonId);
    viewport->SetMode(turnOff ? M::Select : mode);
}

void MainFrame::OnEditSprue() {
    if (currentFixture.injectionPoints.size() >= 2) ToggleToolMode(M::ChooseInjectionPoint, 0);
}

void MainFrame::SetSprueDraftForInjectionPoint(const InjectionPoint& point) {
    if (auto* field = ParameterField(ParameterId::SprueDraftAngle))
        field->ChangeValue(point.type == InjectionType::Axial ? "1.0" : "0.0");
}

void MainFrame::OnMove() {
    ResetToolButtons();
    const auto offset = dialogs->AskTranslation();
    if (offset && !viewport->GetScene().selection.empty())
        viewport->GetScene().TranslateSelection((*offset)[0], (*offset)[1], (*offset)[2]);
}

void MainFrame::OnRotate() {
    ResetToolButtons();
    const auto angles = dialogs->AskRotation();
    if (angles && !viewport->GetScene().selection.empty())
        viewport->GetScene().RotateSelection((*angles)[0], (*angles)[1], (*angles)[2]);
}

void MainFrame::OnScale() {
    ResetToolButtons();
    const auto factor = dialogs->AskScale();
    if (factor && !viewport->GetScene().selection.empty())
        viewport->GetScene().ScaleSelection(static_cast<float>(*factor));
}

void MainFrame::OnPattern() {
    ResetToolButtons();
    const auto settings = dialogs->AskPattern();
    if (!settings || viewport->GetScene().selection.empty()) return;
    Scene& scene = viewport->GetScene();
    if (settings->type == PatternType::Circular)
        scene.CircularPattern(settings->count, settings->useRadius, settings->radius, settings->rotateCopies);
    else
        scene.GridPattern(settings->countX, settings->countZ, settings->mirrorX, settings->mirrorZ, settings->useSize,
                          settings->length, settings->width);
}

void MainFrame::OnCenter() { viewport->GetScene().CenterSelection(); }

} // namespace tavrel
