#include "document/MouldParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tavrel {
namespace {

struct Case {
    ParameterId id;
    std::optional<double> parsed;
    UnitSystem units;
    float expected;
};

TEST(MouldParameters, FieldValuesFollowTheRules) {
    using enum ParameterId;
    constexpr auto M = UnitSystem::Metric;
    constexpr auto I = UnitSystem::Imperial;
    constexpr std::optional<double> none;
    const Case cases[] = {
        {VentLength, none, M, 5.0f},          // not a number: vent defaults are display values
        {VentLength, none, I, 127.0f},
        {VentWidth, -1.0, I, 2.0f * 25.4f},
        {VentOverrunEnd, 0.25, I, 0.25f * 25.4f},
        {SprueDiameter, none, M, 5.0f},       // not a number: default in millimetres
        {SprueDiameter, none, I, 5.0f},
        {SprueDiameter, -1.0, M, 5.0f},       // <= 0: default converted like the text
        {SprueDiameter, -1.0, I, 127.0f},
        {SprueDiameter, 0.25, I, 0.25f * 25.4f},
        {SprueDraftAngle, 60.0, M, 45.0f},
        {SprueDraftAngle, -3.0, I, 0.0f},
        {SprueDraftAngle, 2.0, I, 2.0f},      // angles are never converted
        {GateDraftAngle, 60.0, M, 60.0f},
        {GateDraftAngle, -1.0, M, 0.0f},
        {GateDiameter, 0.0, M, 0.0f},         // zero is kept, unlike the sprue diameter
        {GateDiameter, -2.0, I, 0.0f},
        {GateDiameter, none, I, 3.0f},
        {SprueColdSlugDepth, -5.0, M, 0.0f},
        {SprueColdSlugDepth, 1.0, I, 25.4f},
        {RunnerColdPlugDist, 0.0, M, 0.0f},
        {GateOverrun, none, M, 0.0f},
        {SubRunnerDiameter, 0.0, M, 5.0f},
        {EjectorLength, 0.0, I, 25.0f * 25.4f},
        {EjectorDiameter, 4.0, M, 4.0f},
        {SprueLength, std::numeric_limits<double>::infinity(), M, 20.0f},
        {RunnerDiameter, std::nan(""), M, 5.0f},
        {RunnerDiameter, 1e300, M, 5.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(ResolveParameter(c.id, c.parsed, c.units), c.expected)
            << "parameter " << static_cast<int>(c.id) << " value " << c.parsed.value_or(-999);
    }
}

TEST(MouldParameters, DefaultsAndOrderMatchTheRecord) {
    const MouldParameters defaults;
    const float expected[kParameterCount] = {2, 5, 0.5f, 0.5f, 5, 1, 5, 20, 5, 5, 3, 1, 0, 5, 3, 25};
    for (int i = 0; i < kParameterCount; ++i) {
        const auto id = static_cast<ParameterId>(i);
        EXPECT_EQ(SpecOf(id).id, id);
        EXPECT_EQ(ParameterValue(defaults, id), expected[i]) << i;
        EXPECT_EQ(SpecOf(id).defaultValue, expected[i]) << i;
    }
    MouldParameters p;
    ParameterRef(p, ParameterId::GateOverrun) = 4.0f;
    EXPECT_EQ(p.gateOverrun, 4.0f);
}

} // namespace
} // namespace tavrel
