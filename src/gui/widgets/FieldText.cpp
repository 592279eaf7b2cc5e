/*
 * Converts field text to a number or to nothing, each function first parsing the text and then
 * rejecting values outside its target type.
 */
#include "widgets/FieldText.h"

#include <cmath>
#include <limits>

namespace tavrel {

std::optional<double> FieldDouble(const wxString& text) {
    double value = 0.0;
    if (!text.ToDouble(&value) || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<float> FieldFloat(const wxString& text) {
    const std::optional<double> value = FieldDouble(text);
    // 1e39 is finite as a double but exceeds the largest float, about 3.4e38, so it gives nothing.
    if (!value || !std::isfinite(static_cast<float>(*value))) return std::nullopt;
    return static_cast<float>(*value);
}

std::optional<int32_t> FieldCount(const wxString& text) {
    long value = 0;
    if (!text.ToLong(&value, 10) || value < 1 || value > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(value);
}

} // namespace tavrel
