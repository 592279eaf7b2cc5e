#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

namespace tavrel {

enum class EndMill { Flat, Ball };

// The end mill the millability check judges the mould halves for, kept with the design.
struct MillingTool {
    float radius = 1.0f;       // mm; 0 stands for a point, which reaches into any corner
    float fluteLength = 10.0f; // mm: how deep below the parting face the tool can cut
    EndMill shape = EndMill::Flat;
    bool operator==(const MillingTool&) const = default;
};

inline constexpr float kMaxToolRadius = 25.0f;
inline constexpr float kMaxFluteLength = 500.0f;

// The ranges a typed or stored value must lie in: a radius from 0 to 25 mm, a flute length
// above 0 and up to 500 mm.
inline bool ToolRadiusInRange(double mm) { return std::isfinite(mm) && mm >= 0.0 && mm <= kMaxToolRadius; }
inline bool FluteLengthInRange(double mm) { return std::isfinite(mm) && mm > 0.0 && mm <= kMaxFluteLength; }

// What a typed value stands for: no number the default, a number out of range the nearest
// one in it (a flute length at least 0.1 mm).
inline float ToolRadiusFrom(std::optional<double> mm) {
    if (!mm || !std::isfinite(*mm)) return MillingTool{}.radius;
    return static_cast<float>(std::clamp(*mm, 0.0, double(kMaxToolRadius)));
}
inline float FluteLengthFrom(std::optional<double> mm) {
    if (!mm || !std::isfinite(*mm)) return MillingTool{}.fluteLength;
    return static_cast<float>(std::clamp(*mm, 0.1, double(kMaxFluteLength)));
}

// "flat" or "ball", as project files and the command line write it.
inline const char* EndMillWord(EndMill shape) { return shape == EndMill::Ball ? "ball" : "flat"; }
inline std::optional<EndMill> ParseEndMill(std::string_view word) {
    if (word == "flat") return EndMill::Flat;
    if (word == "ball") return EndMill::Ball;
    return std::nullopt;
}

} // namespace tavrel
