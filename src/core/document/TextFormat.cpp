#include "document/TextFormat.h"

#include <cctype>
#include <charconv>

namespace tavrel {
namespace {

bool IsCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Splits off leading white space and one sign; false when what follows cannot start a number.
bool SplitSign(std::string_view& text, bool& negative) {
    size_t i = 0;
    while (i < text.size() && IsCSpace(text[i])) ++i;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    text.remove_prefix(i);
    return !text.empty() && text.front() != '+' && text.front() != '-';
}

template <typename T> std::optional<T> ParseFloating(std::string_view text) {
    bool negative = false;
    if (!SplitSign(text, negative)) return std::nullopt;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    T value{};
    std::from_chars_result result{};
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') &&
                     (IsHexDigit(text[2]) || (text[2] == '.' && text.size() > 3 && IsHexDigit(text[3])));
    if (hex) {
        result = std::from_chars(first + 2, last, value, std::chars_format::hex);
    } else {
        result = std::from_chars(first, last, value, std::chars_format::general);
    }
    if (result.ec != std::errc{}) return std::nullopt;
    return negative ? -value : value;
}

} // namespace

std::string_view TrimBlanks(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n";
    const size_t begin = text.find_first_not_of(blanks);
    if (begin == std::string_view::npos) return {};
    const size_t end = text.find_last_not_of(blanks);
    return text.substr(begin, end - begin + 1);
}

std::optional<float> ParseLeadingFloat(std::string_view text) { return ParseFloating<float>(text); }

std::optional<double> ParseLeadingDouble(std::string_view text) { return ParseFloating<double>(text); }

std::optional<int32_t> ParseLeadingInt(std::string_view text) {
    bool negative = false;
    if (!SplitSign(text, negative) || !IsDigit(text.front())) return std::nullopt;
    // Parse with the sign attached so that INT32_MIN stays in range.
    std::string digits = negative ? "-" : "";
    size_t n = 0;
    while (n < text.size() && IsDigit(text[n])) ++n;
    digits.append(text.substr(0, n));
    int32_t value = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value, 10);
    if (result.ec != std::errc{}) return std::nullopt;
    return value;
}

std::string FormatFixed(double value, int decimals) {
    char buffer[400]; // room for the largest double written out in full
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

std::string FormatGeneral(double value, int significantDigits) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, significantDigits);
    return std::string(buffer, result.ptr);
}

} // namespace tavrel
