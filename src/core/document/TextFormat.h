#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavrel {

// Strips spaces, tabs, carriage returns and newlines at both ends.
std::string_view TrimBlanks(std::string_view text);

// The leading number of a text, as the C conversions read it (leading white space,
// optional sign, decimal, hexadecimal, inf or nan), but always with a point as the
// decimal separator. Nothing when there is no leading number or it is out of range.
std::optional<float> ParseLeadingFloat(std::string_view text);
std::optional<double> ParseLeadingDouble(std::string_view text);
std::optional<int32_t> ParseLeadingInt(std::string_view text);

// printf's %g with the given significant digits, with a point whatever the locale.
std::string FormatGeneral(double value, int significantDigits);

// A fixed number of decimals, with a point whatever the locale: FormatFixed(2.5, 3) is "2.500".
std::string FormatFixed(double value, int decimals);

// How our files write a 32-bit float: six significant digits.
inline std::string FormatFloat(float value) { return FormatGeneral(value, 6); }

} // namespace tavrel
