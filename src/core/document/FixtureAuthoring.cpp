#include "document/FixtureAuthoring.h"

#include <cstdio>

namespace tavrel {
namespace {

constexpr double kInchesPerMillimetre = 0.03937007874015748;

struct RecordFields {
    std::optional<std::string>* type;
    std::vector<std::optional<float>*> values;
};

RecordFields FieldsOf(FixtureDefinition& d, DefaultsRecord record) {
    switch (record) {
    case DefaultsRecord::Sprue:
        return {&d.sprueDefaults.type,
                {&d.sprueDefaults.diameter, &d.sprueDefaults.draft_angle, &d.sprueDefaults.cold_slug_length,
                 &d.sprueDefaults.length}};
    case DefaultsRecord::Runner:
        return {&d.runnerDefaults.type, {&d.runnerDefaults.diameter, &d.runnerDefaults.cold_slug_length}};
    case DefaultsRecord::Gate: return {&d.gateDefaults.type, {&d.gateDefaults.diameter, &d.gateDefaults.draft_angle}};
    case DefaultsRecord::SubRunner: return {&d.subRunnerDefaults.type, {&d.subRunnerDefaults.diameter}};
    case DefaultsRecord::Vent:
        return {&d.ventDefaults.type,
                {&d.ventDefaults.length, &d.ventDefaults.width, &d.ventDefaults.overrun_start,
                 &d.ventDefaults.overrun_end}};
    case DefaultsRecord::Ejector:
        return {&d.ejectorDefaults.type, {&d.ejectorDefaults.diameter, &d.ejectorDefaults.length}};
    }
    return {};
}

const DefaultsPartSpec* PartSpecOf(DefaultsRecord record) {
    for (const DefaultsCardSpec& card : FixtureDefaultsCards()) {
        for (const DefaultsPartSpec& part : card.parts) {
            if (part.record == record) return &part;
        }
    }
    return nullptr;
}

std::string Printf(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

} // namespace

const std::vector<DefaultsCardSpec>& FixtureDefaultsCards() {
    constexpr ValueKind mm = ValueKind::Length;
    constexpr ValueKind deg = ValueKind::Angle;
    static const std::vector<DefaultsCardSpec> cards = {
        {"Sprues",
         {{DefaultsRecord::Sprue,
           "Sprue type:",
           "Cylinder",
           {{"Diameter:", "5.0", mm},
            {"Draft angle:", "1.0", deg},
            {"Cold slug:", "5.0", mm},
            {"Sprue length:", "20.0", mm}}}}},
        {"Runners",
         {{DefaultsRecord::Runner,
           "Runner type:",
           "Cylindrical",
           {{"Diameter:", "4.0", mm}, {"Cold slug length:", "5.0", mm}}}}},
        {"Gates",
         {{DefaultsRecord::Gate,
           "Gate type:",
           "Tapered Cylinder",
           {{"Diameter:", "3.0", mm}, {"Draft angle:", "1.0", deg}}},
          {DefaultsRecord::SubRunner, "Sub-runner type:", "Cylinder", {{"Diameter:", "5.0", mm}}}}},
        {"Vents",
         {{DefaultsRecord::Vent,
           "Vent type:",
           "Rectangular",
           {{"Length:", "1.0", mm},
            {"Width:", "2.0", mm},
            {"Overrun (start):", "0.5", mm},
            {"Overrun (end):", "0.5", mm}}}}},
        {"Ejectors",
         {{DefaultsRecord::Ejector,
           "Ejector type:",
           "Cylindrical",
           {{"Diameter:", "3.0", mm}, {"Length:", "25.0", mm}}}}},
    };
    return cards;
}

void ApplyDefaultsEntry(FixtureDefinition& definition, const DefaultsEntry& entry, UnitSystem units) {
    const DefaultsPartSpec* spec = PartSpecOf(entry.record);
    const RecordFields fields = FieldsOf(definition, entry.record);
    if (!spec || !fields.type) return;
    if (!entry.type.empty()) *fields.type = entry.type;
    const double factor = UnitFactor(units);
    for (size_t i = 0; i < entry.values.size() && i < fields.values.size() && i < spec->values.size(); ++i) {
        if (!entry.values[i]) continue;
        const double value = spec->values[i].kind == ValueKind::Length ? *entry.values[i] * factor : *entry.values[i];
        *fields.values[i] = static_cast<float>(value);
    }
}

std::string ConvertLengthText(double value, UnitSystem to) {
    return to == UnitSystem::Metric ? Printf("%.2f", value * kMillimetresPerInch)
                                    : Printf("%.4f", value * kInchesPerMillimetre);
}

std::optional<SaveRefusal> CheckFixtureSave(const std::string& halfAPath, const std::string& halfBPath, bool hasCanvas,
                                            bool bothHalvesLoaded, size_t injectionPointCount) {
    if (halfAPath.empty() || halfBPath.empty())
        return SaveRefusal{"Both Mould Half A and Mould Half B must be imported before generating a fixture.",
                           MessageStyle::Warning};
    if (!hasCanvas) return SaveRefusal{"Internal error: 3D viewport is unavailable.", MessageStyle::Error};
    if (!bothHalvesLoaded)
        return SaveRefusal{"Both halves must finish loading into the viewport before generating a fixture. Try "
                           "re-importing any half whose load may have failed.",
                           MessageStyle::Warning};
    if (injectionPointCount == 0)
        return SaveRefusal{"Add at least one injection point before generating the fixture. Use the \"Add Injection "
                           "Point\" button on the Injection Points card to author one.",
                           MessageStyle::Warning};
    return std::nullopt;
}

std::string ProposedFixtureFileName(const std::string& fixtureName) {
    return fixtureName.empty() ? "NewFixture.fixture" : fixtureName + ".fixture";
}

HalfTransform HalfTransformOf(const SceneObject& half) {
    HalfTransform t;
    t.position_x = half.posX;
    t.position_y = half.posY;
    t.position_z = half.posZ;
    t.rotation_x = half.pitch;
    t.rotation_y = half.yaw;
    t.rotation_z = half.roll;
    t.scale = half.scale;
    return t;
}

InjectionPoint MakeInjectionPoint(const std::string& label, float x, float y, float z) {
    return InjectionPoint{label, x, y, z, InjectionTypeForY(y)};
}

std::string InjectionPointTitle(const InjectionPoint& point) { return point.label.empty() ? "(unnamed)" : point.label; }

std::string InjectionPointCoordinates(const InjectionPoint& point) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "(%.1f, %.1f, %.1f) mm", point.x, point.y, point.z);
    return buffer;
}

} // namespace tavrel
