#include "document/ValueChecks.h"

#include "document/TextFormat.h"

#include <cmath>

namespace tavrel {

std::string ValueChecks::Where(std::string_view section, std::string_view key, std::string_view value) const {
    return file + ": [" + std::string(section) + "] " + std::string(key) + " = " + std::string(value);
}

template <typename T>
std::optional<T> ValueChecks::Finite(std::string_view section, std::string_view key, std::string_view value,
                                     std::optional<T> number) {
    if (!number || std::isfinite(*number)) return number;
    warnings.push_back(Where(section, key, value) + " is not a finite number and was ignored.");
    return std::nullopt;
}

template <typename T>
std::optional<T> ValueChecks::Positive(std::string_view section, std::string_view key, std::string_view value,
                                       std::optional<T> number) {
    number = Finite(section, key, value, number);
    if (!number || *number > T(0)) return number;
    warnings.push_back(Where(section, key, value) + " is not above zero; 1 is used.");
    return T(1);
}

std::optional<float> ValueChecks::Float(std::string_view section, std::string_view key, std::string_view value) {
    return Finite(section, key, value, ParseLeadingFloat(value));
}

std::optional<double> ValueChecks::Double(std::string_view section, std::string_view key, std::string_view value) {
    return Finite(section, key, value, ParseLeadingDouble(value));
}

std::optional<float> ValueChecks::FloatScale(std::string_view section, std::string_view key, std::string_view value) {
    return Positive(section, key, value, ParseLeadingFloat(value));
}

std::optional<double> ValueChecks::DoubleScale(std::string_view section, std::string_view key, std::string_view value) {
    return Positive(section, key, value, ParseLeadingDouble(value));
}

std::optional<float> ValueChecks::Limit(std::string_view section, std::string_view key, std::string_view value) {
    const auto number = Finite(section, key, value, ParseLeadingFloat(value));
    if (!number || *number > 0.0f) return number;
    warnings.push_back(Where(section, key, value) + " is not above zero; it is taken as not given.");
    return std::nullopt;
}

std::optional<double> ValueChecks::InRange(std::string_view section, std::string_view key, std::string_view value,
                                           bool (*accept)(double), std::string_view range) {
    const auto number = Double(section, key, value);
    if (!number || accept(*number)) return number;
    warnings.push_back(Where(section, key, value) + " is not " + std::string(range) + " and was ignored.");
    return std::nullopt;
}

void ShowReadWarnings(const std::vector<std::string>& warnings, UserPrompts& prompts) {
    if (warnings.empty()) return;
    std::string text = "Some values could not be used:\n";
    for (const std::string& line : warnings)
        text += "\n" + line;
    prompts.ShowMessage(text, "Warning", MessageStyle::Warning);
}

} // namespace tavrel
