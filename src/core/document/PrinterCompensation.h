#pragma once

#include <algorithm>
#include <cmath>
#include <optional>

namespace tavrel {

// The printer's own error in size, corrected on the STL and 3MF halves only: a percent the
// printed half comes out too small (negative: too large). It is the printer's, not the
// plastic's: the moulding shrinkage sizes the cavities of every export, this the printed
// copy. A half prints with its parting face on the bed, so "xy" covers the mould's X and Z
// (the parting plane) and "z" its pull axis Y.
struct PrinterCompensation {
    float xy = 0.0f;
    float z = 0.0f;
    bool operator==(const PrinterCompensation&) const = default;
};

inline constexpr float kMaxPrinterCompensationPercent = 5.0f;

// A typed or stored percentage: no number or a non-finite one is 0, and the value is held
// to -5..5 %.
inline float ClampPrinterCompensationPercent(std::optional<double> percent) {
    if (!percent || !std::isfinite(*percent)) return 0.0f;
    return static_cast<float>(
        std::clamp(*percent, -double(kMaxPrinterCompensationPercent), double(kMaxPrinterCompensationPercent)));
}

} // namespace tavrel
