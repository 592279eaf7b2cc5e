#include "gui/app/MainFrameTestSupport.h"

#include "app/MainFrameIds.h"

#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace tavrel::test {
namespace {

using MainFrameParameters = MainFrameTest;
using P = ParameterId;

void SetField(MainFrame* frame, ParameterId id, const char* text) { frame->ParameterField(id)->ChangeValue(text); }
wxString FieldText(MainFrame* frame, ParameterId id) { return frame->ParameterField(id)->GetValue(); }

TEST_F(MainFrameParameters, AccessorsApplyTheRulesInBothUnitSystems) {
    struct Case {
        ParameterId id;
        const char* text;
        UnitSystem units;
        float expected;
    };
    const Case cases[] = {
        {P::VentLength, "abc", UnitSystem::Metric, 5.0f},        {P::VentLength, "abc", UnitSystem::Imperial, 127.0f},
        {P::SprueDiameter, "abc", UnitSystem::Metric, 5.0f},     {P::SprueDiameter, "abc", UnitSystem::Imperial, 5.0f},
        {P::SprueDiameter, "-1", UnitSystem::Metric, 5.0f},      {P::SprueDiameter, "-1", UnitSystem::Imperial, 127.0f},
        {P::SprueDraftAngle, "60", UnitSystem::Metric, 45.0f},   {P::SprueDraftAngle, "-3", UnitSystem::Metric, 0.0f},
        {P::GateDraftAngle, "60", UnitSystem::Imperial, 60.0f},  {P::GateDiameter, "0", UnitSystem::Metric, 0.0f},
        {P::RunnerDiameter, "0.5", UnitSystem::Imperial, 12.7f}, {P::EjectorLength, "1e2x", UnitSystem::Metric, 25.0f},
    };
    MakeFrame();
    for (const Case& c : cases) {
        frame->OnUnits(c.units);
        SetField(frame, c.id, c.text);
        EXPECT_FLOAT_EQ(ParameterValue(frame->Current(), c.id), c.expected) << c.text << " " << static_cast<int>(c.id);
    }
}

TEST_F(MainFrameParameters, NamedAccessorsReadTheirOwnFields) {
    MakeFrame();
    const std::pair<ParameterId, float (MainFrame::*)() const> accessors[] = {
        {P::SprueDiameter, &MainFrame::GetSprueDiameter},
        {P::SprueDraftAngle, &MainFrame::GetSprueDraftAngle},
        {P::SprueColdSlugDepth, &MainFrame::GetSprueColdSlugDepth},
        {P::SprueLength, &MainFrame::GetSprueLength},
        {P::RunnerDiameter, &MainFrame::GetRunnerDiameter},
        {P::RunnerColdPlugDist, &MainFrame::GetRunnerColdPlugDist},
        {P::GateDiameter, &MainFrame::GetGateDiameter},
        {P::GateDraftAngle, &MainFrame::GetGateDraftAngle},
        {P::GateOverrun, &MainFrame::GetGateOverrun},
        {P::SubRunnerDiameter, &MainFrame::GetSubRunnerDiameter},
        {P::EjectorDiameter, &MainFrame::GetEjectorDiameter},
        {P::EjectorLength, &MainFrame::GetEjectorLength},
    };
    float value = 11.0f;
    for (const auto& [id, accessor] : accessors) {
        SetField(frame, id, wxString::Format("%g", value).utf8_str());
        EXPECT_FLOAT_EQ((frame->*accessor)(), value) << static_cast<int>(id);
        value += 1.0f;
    }
    SetField(frame, P::VentLength, "1.5");
    SetField(frame, P::VentWidth, "2.5");
    SetField(frame, P::VentOverrunStart, "0.25");
    SetField(frame, P::VentOverrunEnd, "0.75");
    float length = 0, width = 0, start = 0, end = 0;
    frame->GetVentParameters(length, width, start, end);
    EXPECT_EQ((std::array{length, width, start, end}), (std::array{1.5f, 2.5f, 0.25f, 0.75f}));
}

TEST_F(MainFrameParameters, UnitSwitchConvertsLengthFieldsAndLabels) {
    MakeFrame();
    SetField(frame, P::GateOverrun, "2");
    SetField(frame, P::RunnerDiameter, "wide");
    Click(FrameId::Imperial, wxEVT_MENU);
    EXPECT_EQ(frame->GetUnitSystem(), UnitSystem::Imperial);
    EXPECT_EQ(FieldText(frame, P::SprueDiameter), "0.1969");
    EXPECT_EQ(FieldText(frame, P::GateOverrun), "0.07874");
    EXPECT_EQ(FieldText(frame, P::RunnerDiameter), "wide");
    EXPECT_EQ(FieldText(frame, P::SprueDraftAngle), "1.0");
    for (wxStaticText* label : frame->UnitLabels())
        EXPECT_EQ(label->GetLabel(), "in");

    Click(FrameId::Imperial, wxEVT_MENU); // already in use: nothing happens
    EXPECT_EQ(FieldText(frame, P::SprueDiameter), "0.1969");

    Click(FrameId::Metric, wxEVT_MENU);
    EXPECT_EQ(FieldText(frame, P::SprueDiameter), "5.001");
    EXPECT_EQ(FieldText(frame, P::RunnerDiameter), "wide");
    EXPECT_EQ(FieldText(frame, P::SprueDraftAngle), "1.0");
    EXPECT_EQ(FieldText(frame, P::GateDraftAngle), "1.0");
    for (wxStaticText* label : frame->UnitLabels())
        EXPECT_EQ(label->GetLabel(), "mm");
}

TEST_F(MainFrameParameters, FixtureDefaultsGoIntoTheFieldsInDisplayUnits) {
    MakeFrame();
    frame->OnUnits(UnitSystem::Imperial);
    SetField(frame, P::EjectorLength, "untouched");
    FixtureDefinition fixture;
    fixture.sprueDefaults.diameter = 6.0f;
    fixture.sprueDefaults.draft_angle = 2.5f;
    fixture.ventDefaults.overrun_end = 25.4f;
    fixture.gateDefaults.draft_angle = 3.0f;
    fixture.subRunnerDefaults.diameter = 4.0f;
    fixture.runnerDefaults.type = "CYLINDRICAL";
    fixture.ejectorDefaults.type = "Square";
    frame->ApplyFixtureDefaults(fixture);
    EXPECT_EQ(FieldText(frame, P::SprueDiameter), "0.2362");
    EXPECT_EQ(FieldText(frame, P::SprueDraftAngle), "2.5");
    EXPECT_EQ(FieldText(frame, P::VentOverrunEnd), "1");
    EXPECT_EQ(FieldText(frame, P::GateDraftAngle), "3");
    EXPECT_EQ(FieldText(frame, P::SubRunnerDiameter), "0.1575");
    EXPECT_EQ(FieldText(frame, P::EjectorLength), "untouched");
    EXPECT_EQ(frame->TypeChoice(FeatureKind::Runner)->GetStringSelection(), "Cylindrical");
    EXPECT_EQ(frame->TypeChoice(FeatureKind::Ejector)->GetStringSelection(), "Cylindrical");
}

TEST_F(MainFrameParameters, SavedDimensionsAreWrittenWithFourDigits) {
    MakeFrame();
    MouldParameters saved;
    saved.sprueDiameter = 6.35f;
    saved.gateDraftAngle = 2.0f;
    saved.gateOverrun = 0.0f;
    frame->SetParameterFields(saved);
    EXPECT_EQ(FieldText(frame, P::SprueDiameter), "6.35");
    EXPECT_EQ(FieldText(frame, P::GateDraftAngle), "2");
    EXPECT_EQ(FieldText(frame, P::GateOverrun), "0");
    frame->OnUnits(UnitSystem::Imperial);
    frame->SetParameterFields(saved);
    EXPECT_EQ(FieldText(frame, P::SprueDiameter), "0.25");
    EXPECT_FLOAT_EQ(frame->GetSprueDiameter(), 6.35f);
}

TEST_F(MainFrameParameters, SprueDraftFollowsTheInjectionType) {
    MakeFrame();
    frame->OnUnits(UnitSystem::Imperial);
    frame->SetSprueDraftForInjectionPoint(InjectionPoint{"side", 0, 0, 0, InjectionType::Radial});
    EXPECT_EQ(FieldText(frame, P::SprueDraftAngle), "0.0");
    frame->SetSprueDraftForInjectionPoint(InjectionPoint{"top", 0, 30, 0, InjectionType::Axial});
    EXPECT_EQ(FieldText(frame, P::SprueDraftAngle), "1.0");
}

} // namespace
} // namespace tavrel::test
