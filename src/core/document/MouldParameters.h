#pragma once

#include "document/MillingTool.h"
#include "document/PrinterCompensation.h"
#include "document/SceneTypes.h"
#include "document/Shrinkage.h"

#include <array>
#include <optional>
#include <string>

namespace tavrel {

// The sixteen feed-system dimensions, millimetres and degrees, in their fixed order, and
// the shrinkage allowance of the cavities.
struct MouldParameters {
    float ventWidth = 2.0f;
    float ventLength = 5.0f;
    float ventOverrunStart = 0.5f;
    float ventOverrunEnd = 0.5f;
    float sprueDiameter = 5.0f;
    float sprueDraftAngle = 1.0f;
    float sprueColdSlugDepth = 5.0f;
    float sprueLength = 20.0f;
    float runnerDiameter = 5.0f;
    float runnerColdPlugDist = 5.0f;
    float gateDiameter = 3.0f;
    float gateDraftAngle = 1.0f;
    float gateOverrun = 0.0f;
    float subRunnerDiameter = 5.0f;
    float ejectorDiameter = 3.0f;
    float ejectorLength = 25.0f;
    Shrinkage shrinkage; // of the cavities, beside the sixteen dimensions
    // Each half takes the mould material it can pull away from, rather than all on its side
    // of the parting plane. Off for designs saved before it could be chosen.
    bool coreSplit = false;
    // The plastic, by its name in the materials table; empty when none is chosen.
    std::string material;
    // The printer's size error, corrected on the STL and 3MF halves only.
    PrinterCompensation printer;
    // The end mill the millability check judges the halves for.
    MillingTool millingTool;
    bool operator==(const MouldParameters&) const = default;
};

enum class ParameterId {
    VentWidth,
    VentLength,
    VentOverrunStart,
    VentOverrunEnd,
    SprueDiameter,
    SprueDraftAngle,
    SprueColdSlugDepth,
    SprueLength,
    RunnerDiameter,
    RunnerColdPlugDist,
    GateDiameter,
    GateDraftAngle,
    GateOverrun,
    SubRunnerDiameter,
    EjectorDiameter,
    EjectorLength,
};

inline constexpr int kParameterCount = 16;

// What a parsed field value at or below zero becomes.
enum class ParameterRule {
    NonPositiveToDefault, // <= 0 -> default, then converted
    NegativeToZero,       // < 0 -> 0, other values converted
    ClampAngle0To45,      // < 0 -> 0, > 45 -> 45
    NegativeAngleToZero,  // < 0 -> 0, no upper clamp
};

struct ParameterSpec {
    ParameterId id;
    float defaultValue;
    ParameterRule rule;
    bool isLength;
    // Vent defaults are display values even when the field holds no number.
    bool convertUnparsedDefault;
};

const std::array<ParameterSpec, kParameterCount>& ParameterSpecs();
const ParameterSpec& SpecOf(ParameterId id);

float& ParameterRef(MouldParameters& parameters, ParameterId id);
float ParameterValue(const MouldParameters& parameters, ParameterId id);

// The value a tool-card field stands for, in millimetres or degrees. `parsed` is the field
// text as a number, or nothing when the text is not one number.
float ResolveParameter(ParameterId id, std::optional<double> parsed, UnitSystem units);

} // namespace tavrel
