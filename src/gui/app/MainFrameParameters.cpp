#include "app/MainFrame.h"

#include "app/MainFrameIds.h"
#include "app/PrinterCard.h"
#include "app/ShrinkageCard.h"
#include "preview/PreviewPanel.h"
#include "widgets/FieldText.h"
#include "widgets/UnitText.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace tavrel {

float MainFrame::ReadParameter(ParameterId id) const {
    const wxTextCtrl* field = ParameterField(id);
    if (!field) return SpecOf(id).defaultValue;
    return ResolveParameter(id, FieldDouble(field->GetValue()), unitSystem);
}

void MainFrame::GetVentParameters(float& length, float& width, float& overrunStart, float& overrunEnd) const {
    length = ReadParameter(ParameterId::VentLength);
    width = ReadParameter(ParameterId::VentWidth);
    overrunStart = ReadParameter(ParameterId::VentOverrunStart);
    overrunEnd = ReadParameter(ParameterId::VentOverrunEnd);
}

float MainFrame::GetSprueDiameter() const { return ReadParameter(ParameterId::SprueDiameter); }
float MainFrame::GetSprueDraftAngle() const { return ReadParameter(ParameterId::SprueDraftAngle); }
float MainFrame::GetSprueColdSlugDepth() const { return ReadParameter(ParameterId::SprueColdSlugDepth); }
float MainFrame::GetSprueLength() const { return ReadParameter(ParameterId::SprueLength); }
float MainFrame::GetRunnerDiameter() const { return ReadParameter(ParameterId::RunnerDiameter); }
float MainFrame::GetRunnerColdPlugDist() const { return ReadParameter(ParameterId::RunnerColdPlugDist); }
float MainFrame::GetGateDiameter() const { return ReadParameter(ParameterId::GateDiameter); }
float MainFrame::GetGateDraftAngle() const { return ReadParameter(ParameterId::GateDraftAngle); }
float MainFrame::GetGateOverrun() const { return ReadParameter(ParameterId::GateOverrun); }
float MainFrame::GetSubRunnerDiameter() const { return ReadParameter(ParameterId::SubRunnerDiameter); }
float MainFrame::GetEjectorDiameter() const { return ReadParameter(ParameterId::EjectorDiameter); }
float MainFrame::GetEjectorLength() const { return ReadParameter(ParameterId::EjectorLength); }

MouldParameters MainFrame::Current() const {
    MouldParameters values;
    for (const ParameterSpec& spec : ParameterSpecs())
        ParameterRef(values, spec.id) = ReadParameter(spec.id);
    if (shrinkageCard) values.shrinkage = shrinkageCard->Value();
    values.coreSplit = !coreSplitBox || coreSplitBox->GetValue();
    values.material = designMaterial;
    if (printerCard) values.printer = printerCard->Value();
    if (previewPage) values.millingTool = previewPage->CurrentMillingTool();
    return values;
}

void MainFrame::SetParameterFields(const MouldParameters& parameters) {
    for (const ParameterSpec& spec : ParameterSpecs())
        if (wxTextCtrl* field = ParameterField(spec.id))
            field->ChangeValue(FieldTextForValue(ParameterValue(parameters, spec.id), spec.isLength, unitSystem));
    designMaterial = parameters.material;
    if (shrinkageCard) {
        shrinkageCard->SetMaterial(designMaterial);
        shrinkageCard->SetValue(parameters.shrinkage);
    }
    DesignMaterialChanged();
    if (coreSplitBox) coreSplitBox->SetValue(parameters.coreSplit);
    if (printerCard) printerCard->SetValue(parameters.printer);
    if (previewPage) previewPage->SetMillingTool(parameters.millingTool);
}

void MainFrame::WriteField(ParameterId id, const std::optional<float>& value) {
    wxTextCtrl* field = ParameterField(id);
    if (value && field) field->ChangeValue(FieldTextForValue(*value, SpecOf(id).isLength, unitSystem));
}

void MainFrame::SelectTypeItem(FeatureKind kind, const std::optional<std::string>& type) {
    wxChoice* choice = TypeChoice(kind);
    if (!type || !choice) return;
    const wxString wanted = wxString::FromUTF8(*type);
    for (unsigned int i = 0; i < choice->GetCount(); ++i) {
        if (!choice->GetString(i).IsSameAs(wanted, false)) continue;
        if (choice->GetSelection() != static_cast<int>(i)) {
            choice->SetSelection(i);
            wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
            event.SetEventObject(choice);
            event.SetInt(static_cast<int>(i));
            event.SetString(choice->GetString(i));
            choice->GetEventHandler()->ProcessEvent(event);
        }
        return;
    }
}

void MainFrame::ApplyFixtureDefaults(const FixtureDefinition& fixture) {
    using P = ParameterId;
    const VentDefaults& vent = fixture.ventDefaults;
    SelectTypeItem(FeatureKind::Vent, vent.type);
    WriteField(P::VentLength, vent.length);
    WriteField(P::VentWidth, vent.width);
    WriteField(P::VentOverrunStart, vent.overrun_start);
    WriteField(P::VentOverrunEnd, vent.overrun_end);

    const SprueDefaults& sprue = fixture.sprueDefaults;
    SelectTypeItem(FeatureKind::Sprue, sprue.type);
    WriteField(P::SprueDiameter, sprue.diameter);
    WriteField(P::SprueDraftAngle, sprue.draft_angle);
    WriteField(P::SprueColdSlugDepth, sprue.cold_slug_length);
    WriteField(P::SprueLength, sprue.length);

    const RunnerDefaults& runner = fixture.runnerDefaults;
    SelectTypeItem(FeatureKind::Runner, runner.type);
    WriteField(P::RunnerDiameter, runner.diameter);
    WriteField(P::RunnerColdPlugDist, runner.cold_slug_length);

    const GateDefaults& gate = fixture.gateDefaults;
    SelectTypeItem(FeatureKind::Gate, gate.type);
    WriteField(P::GateDiameter, gate.diameter);
    WriteField(P::GateDraftAngle, gate.draft_angle);

    SelectTypeItem(FeatureKind::SubRunner, fixture.subRunnerDefaults.type);
    WriteField(P::SubRunnerDiameter, fixture.subRunnerDefaults.diameter);

    const EjectorDefaults& ejector = fixture.ejectorDefaults;
    SelectTypeItem(FeatureKind::Ejector, ejector.type);
    WriteField(P::EjectorDiameter, ejector.diameter);
    WriteField(P::EjectorLength, ejector.length);
}

void MainFrame::OnUnits(UnitSystem target) {
    if (target == unitSystem) return;
    for (const ParameterSpec& spec : ParameterSpecs()) {
        wxTextCtrl* field = ParameterField(spec.id);
        if (spec.isLength && field) field->ChangeValue(ConvertLengthText(field->GetValue(), target));
    }
    for (wxStaticText* label : unitLabels)
        label->SetLabel(target == UnitSystem::Metric ? "mm" : "in");
    unitSystem = target;
    // Keeps the radio items in step when the switch did not come from the menu.
    prepareMenuBar->Check(target == UnitSystem::Metric ? FrameId::Metric : FrameId::Imperial, true);
    CommitStep("Change Units");
}

} // namespace tavrel
