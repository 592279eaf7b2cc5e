#pragma once

#include "analysis/Mouldability.h"

#include <array>

namespace tavrel {

// How "Check Mouldability" shows each class: four hues no lighting can confuse.
inline constexpr std::array<float, 3> kUpperHalfColour{0.22f, 0.5f, 0.95f};
inline constexpr std::array<float, 3> kLowerHalfColour{0.25f, 0.78f, 0.3f};
inline constexpr std::array<float, 3> kVerticalFaceColour{0.97f, 0.76f, 0.12f};
inline constexpr std::array<float, 3> kUndercutColour{0.88f, 0.1f, 0.55f};
inline constexpr std::array<float, 3> kPartingLineColour{1.0f, 1.0f, 1.0f};

inline constexpr std::array<FaceClass, 4> kFaceClasses{FaceClass::Upper, FaceClass::Lower, FaceClass::Vertical,
                                                       FaceClass::Undercut};

constexpr std::array<float, 3> FaceClassColour(FaceClass faceClass) {
    switch (faceClass) {
    case FaceClass::Upper: return kUpperHalfColour;
    case FaceClass::Lower: return kLowerHalfColour;
    case FaceClass::Vertical: return kVerticalFaceColour;
    case FaceClass::Undercut: return kUndercutColour;
    }
    return kUndercutColour;
}

constexpr const char* FaceClassName(FaceClass faceClass) {
    switch (faceClass) {
    case FaceClass::Upper: return "Upper half";
    case FaceClass::Lower: return "Lower half";
    case FaceClass::Vertical: return "Vertical";
    case FaceClass::Undercut: return "Undercut";
    }
    return "";
}

} // namespace tavrel
