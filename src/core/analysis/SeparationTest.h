#pragma once

#include <TopoDS_Shape.hxx>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tavrel {

struct SeparationSettings {
    std::array<float, 3> axis{0.0f, 1.0f, 0.0f};
    float lift = 1.0f;               // mm
    float overlapThreshold = 0.001f; // mm³
};

struct SeparationResult {
    int32_t status = 0; // 0 clear, 1 inconclusive, 2 collision
    int32_t halvesTested = 0;
    int32_t halvesCollided = 0;
    int32_t halvesNotEvaluable = 0;
    double totalOverlap = 0.0;          // mm³, colliding halves only
    std::vector<double> overlapVolumes; // per half; 0 when not measured
    std::vector<int32_t> halfStatus;    // per half: 0 clear, 1 collision, 2 not evaluable
};

// Lifts every half off the parting plane along the axis, away from the side its centre of
// mass lies on, and measures the volume it then shares with the shot. A half that cannot
// be moved or intersected is not evaluable, never clear. When overlap is given it receives
// a compound of the colliding regions, or a null shape when there are none.
SeparationResult RunSeparationTest(const TopoDS_Shape& shot, const std::vector<TopoDS_Shape>& halves,
                                   const SeparationSettings& settings, TopoDS_Shape* overlap = nullptr);

// The Preview page's lift field, already parsed (nothing when the text is not a number):
// default 1 mm, clamped to 0.05..25 mm.
SeparationSettings PreviewSeparationSettings(std::optional<double> lift);

inline constexpr std::array<float, 3> kInterferenceColour{0.9f, 0.15f, 0.15f};

} // namespace tavrel
