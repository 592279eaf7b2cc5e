#pragma once

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

namespace tavrel {

// Whether a decimal number too large or too small for a float is the small kind: the
// power of ten of its first significant digit, exponent included, is negative.
inline bool BelowOne(std::string_view number) {
    const auto isDigit = [&](size_t i) { return i < number.size() && number[i] >= '0' && number[i] <= '9'; };
    size_t i = number[0] == '+' || number[0] == '-' ? 1 : 0;
    int64_t magnitude = 0; // digits before the point once a significant one was seen
    bool significant = false;
    for (; isDigit(i); ++i) {
        significant = significant || number[i] != '0';
        if (significant) ++magnitude;
    }
    if (i < number.size() && number[i] == '.') {
        for (++i; isDigit(i) && !significant; ++i) {
            significant = number[i] != '0';
            if (!significant) --magnitude;
        }
        while (isDigit(i))
            ++i;
    }
    int64_t exponent = 0;
    bool negativeExponent = false;
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        negativeExponent = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
        for (; isDigit(i) && exponent < (int64_t{1} << 40); ++i)
            exponent = exponent * 10 + (number[i] - '0');
    }
    return magnitude + (negativeExponent ? -exponent : exponent) <= 0;
}

// Reads a float at the start of `text` the way `stream >> value` does in the classic
// locale, whatever the process locale: the longest run shaped like a decimal number is
// taken and must convert as a whole (so "1e" fails and "1.5abc" gives 1.5), inf, nan and
// hexadecimal are not numbers, overflow fails and underflow gives zero. Returns the
// characters used, 0 when no number could be read.
inline size_t ScanStreamFloat(std::string_view text, float& value) {
    const auto isDigit = [&](size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
    size_t end = 0;
    if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
    const size_t mantissaStart = end;
    bool mantissaDigits = false;
    for (; isDigit(end); ++end)
        mantissaDigits = true;
    if (end < text.size() && text[end] == '.') {
        for (++end; isDigit(end); ++end)
            mantissaDigits = true;
    }
    if (mantissaDigits && end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        ++end;
        if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
        while (isDigit(end))
            ++end;
    }
    if (!mantissaDigits) return 0;

    // from_chars takes no plus sign.
    const char* first = text.data() + (text[0] == '+' ? mantissaStart : 0);
    const char* last = text.data() + end;
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ptr != last) return 0;
    if (result.ec == std::errc::result_out_of_range) {
        if (!BelowOne(text.substr(0, end))) return 0;
        value = text[0] == '-' ? -0.0f : 0.0f;
    } else if (result.ec != std::errc{}) {
        return 0;
    }
    return end;
}

// The length of a leading number that is not finite as a float ("nan", "-inf", "Infinity",
// "1e99"), 0 for anything else. Readers take it as NaN, so that the import refuses the file
// rather than dropping the vertex and renumbering every one after it.
inline size_t ScanNonFiniteFloat(std::string_view text) {
    size_t start = 0;
    if (start < text.size() && (text[start] == '+' || text[start] == '-')) ++start;
    auto lower = [&](size_t i) { return i < text.size() ? char(text[i] | 0x20) : '\0'; };
    const bool nan = lower(start) == 'n' && lower(start + 1) == 'a' && lower(start + 2) == 'n';
    const bool inf = lower(start) == 'i' && lower(start + 1) == 'n' && lower(start + 2) == 'f';
    size_t end = start;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\r' && text[end] != '\n')
        ++end;
    if (nan || inf) return end;
    double value = 0.0;
    const auto result = std::from_chars(text.data() + start, text.data() + end, value);
    const bool overflows = result.ec == std::errc::result_out_of_range ||
                           (result.ec == std::errc{} && std::fabs(value) > std::numeric_limits<float>::max());
    return overflows && result.ptr == text.data() + end ? end : 0;
}

} // namespace tavrel
