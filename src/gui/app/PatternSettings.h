#pragma once

#include <cstdint>

namespace tavrel {

enum class PatternType : int32_t { Circular = 0, Grid = 1 };

// What PatternDialog returns. Every field is filled whatever the type; the caller uses
// those of the chosen type (CircularPattern or GridPattern of the scene).
struct PatternSettings {
    PatternType type = PatternType::Circular;
    int32_t count = 4;
    bool useRadius = false;
    float radius = 50.0f;
    bool rotateCopies = true;
    int32_t countX = 2;
    int32_t countZ = 2;
    bool mirrorX = false;
    bool mirrorZ = false;
    bool useSize = false;
    float length = 100.0f;
    float width = 100.0f;

    bool operator==(const PatternSettings&) const = default;
};

} // namespace tavrel
