#include "document/MouldParameters.h"

#include <cmath>

namespace tavrel {
namespace {

using R = ParameterRule;
constexpr std::array<ParameterSpec, kParameterCount> kSpecs{{
    {ParameterId::VentWidth, 2.0f, R::NonPositiveToDefault, true, true},
    {ParameterId::VentLength, 5.0f, R::NonPositiveToDefault, true, true},
    {ParameterId::VentOverrunStart, 0.5f, R::NonPositiveToDefault, true, true},
    {ParameterId::VentOverrunEnd, 0.5f, R::NonPositiveToDefault, true, true},
    {ParameterId::SprueDiameter, 5.0f, R::NonPositiveToDefault, true, false},
    {ParameterId::SprueDraftAngle, 1.0f, R::ClampAngle0To45, false, false},
    {ParameterId::SprueColdSlugDepth, 5.0f, R::NegativeToZero, true, false},
    {ParameterId::SprueLength, 20.0f, R::NonPositiveToDefault, true, false},
    {ParameterId::RunnerDiameter, 5.0f, R::NonPositiveToDefault, true, false},
    {ParameterId::RunnerColdPlugDist, 5.0f, R::NegativeToZero, true, false},
    {ParameterId::GateDiameter, 3.0f, R::NegativeToZero, true, false},
    {ParameterId::GateDraftAngle, 1.0f, R::NegativeAngleToZero, false, false},
    {ParameterId::GateOverrun, 0.0f, R::NegativeToZero, true, false},
    {ParameterId::SubRunnerDiameter, 5.0f, R::NonPositiveToDefault, true, false},
    {ParameterId::EjectorDiameter, 3.0f, R::NonPositiveToDefault, true, false},
    {ParameterId::EjectorLength, 25.0f, R::NonPositiveToDefault, true, false},
}};

float ApplyRule(const ParameterSpec& spec, float value) {
    switch (spec.rule) {
    case R::NonPositiveToDefault:
        return value <= 0.0f ? spec.defaultValue : value;
    case R::NegativeToZero:
    case R::NegativeAngleToZero:
        return value < 0.0f ? 0.0f : value;
    case R::ClampAngle0To45:
        return value < 0.0f ? 0.0f : (value > 45.0f ? 45.0f : value);
    }
    return value;
}

} // namespace

const std::array<ParameterSpec, kParameterCount>& ParameterSpecs() { return kSpecs; }

const ParameterSpec& SpecOf(ParameterId id) { return kSpecs[static_cast<size_t>(id)]; }

namespace {

template <typename Params> auto& FieldOf(Params& p, ParameterId id) {
    switch (id) {
    case ParameterId::VentWidth: return p.ventWidth;
    case ParameterId::VentLength: return p.ventLength;
    case ParameterId::VentOverrunStart: return p.ventOverrunStart;
    case ParameterId::VentOverrunEnd: return p.ventOverrunEnd;
    case ParameterId::SprueDiameter: return p.sprueDiameter;
    case ParameterId::SprueDraftAngle: return p.sprueDraftAngle;
    case ParameterId::SprueColdSlugDepth: return p.sprueColdSlugDepth;
    case ParameterId::SprueLength: return p.sprueLength;
    case ParameterId::RunnerDiameter: return p.runnerDiameter;
    case ParameterId::RunnerColdPlugDist: return p.runnerColdPlugDist;
    case ParameterId::GateDiameter: return p.gateDiameter;
    case ParameterId::GateDraftAngle: return p.gateDraftAngle;
    case ParameterId::GateOverrun: return p.gateOverrun;
    case ParameterId::SubRunnerDiameter: return p.subRunnerDiameter;
    case ParameterId::EjectorDiameter: return p.ejectorDiameter;
    case ParameterId::EjectorLength: return p.ejectorLength;
    }
    return p.ventWidth;
}

} // namespace

float& ParameterRef(MouldParameters& p, ParameterId id) { return FieldOf(p, id); }

float ParameterValue(const MouldParameters& p, ParameterId id) { return FieldOf(p, id); }

float ResolveParameter(ParameterId id, std::optional<double> parsed, UnitSystem units) {
    const ParameterSpec& spec = SpecOf(id);
    const float factor = spec.isLength ? UnitFactor(units) : 1.0f;
    // "inf" and "nan" parse as numbers but would poison every solid built from them.
    if (!parsed || !std::isfinite(*parsed) || !std::isfinite(static_cast<float>(*parsed))) {
        return spec.convertUnparsedDefault ? spec.defaultValue * factor : spec.defaultValue;
    }
    return ApplyRule(spec, static_cast<float>(*parsed)) * factor;
}

} // namespace tavrel
