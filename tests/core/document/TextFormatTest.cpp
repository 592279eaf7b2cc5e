/*
 * Pins down the number and text conversions: parsing a number from the start of a string,
 * formatting in the style of printf's %g, and trimming blanks. The parsers return an empty
 * optional when no number can be read or it does not fit, and ignore whatever follows a valid
 * number. Most tests are tables of input and expected result.
 */
#include "document/TextFormat.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tavrel {
namespace {

TEST(TextFormat, LeadingFloatReadsLikeTheCConversion) {
    // Hexadecimal works too: 0x1p3 is 1 × 2^3 = 8. An unfinished part is left unread, so "0xg"
    // stops after the 0 and "1e" after the 1.
    const std::pair<const char*, std::optional<float>> cases[] = {
        {"12", 12.0f},      {"  -3.5mm", -3.5f}, {"+.5", 0.5f},       {"1e-3x", 0.001f}, {"0x1p3", 8.0f},
        {"-0x.8", -0.5f},   {"0xg", 0.0f},       {"1e", 1.0f},        {"", std::nullopt}, {"abc", std::nullopt},
        {"-", std::nullopt}, {"+-1", std::nullopt}, {"1e999", std::nullopt}, {"\t7", 7.0f}, {"3,5", 3.0f},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(ParseLeadingFloat(text), expected) << "'" << text << "'";
    }
    // Infinity and NaN are accepted when spelled out, unlike the overflowing 1e999. NaN differs
    // from itself, so it cannot go in the table.
    EXPECT_TRUE(std::isinf(*ParseLeadingFloat("-inf")));
    EXPECT_TRUE(std::isnan(*ParseLeadingFloat("nan")));
    EXPECT_EQ(ParseLeadingDouble("0.1"), 0.1);
}

TEST(TextFormat, LeadingIntReadsBaseTenDigits) {
    // Both int32_t limits are readable; one above the maximum gives nothing instead of wrapping
    // round.
    const std::pair<const char*, std::optional<int32_t>> cases[] = {
        {"42", 42},           {" -7abc", -7},     {"+3", 3},
        {"2147483647", 2147483647}, {"-2147483648", INT32_MIN}, {"2147483648", std::nullopt},
        {"99999999999", std::nullopt}, {"x1", std::nullopt}, {"", std::nullopt}, {"1.9", 1},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(ParseLeadingInt(text), expected) << "'" << text << "'";
    }
}

TEST(TextFormat, GeneralFormatMatchesPrintfG) {
    EXPECT_EQ(FormatFloat(1.0f), "1");
    EXPECT_EQ(FormatFloat(0.5f), "0.5");
    EXPECT_EQ(FormatFloat(20.0f), "20");
    EXPECT_EQ(FormatFloat(1e-7f), "1e-07");
    EXPECT_EQ(FormatFloat(12.3456789f), "12.3457");
    EXPECT_EQ(FormatFloat(1234567.0f), "1.23457e+06");
    EXPECT_EQ(FormatFloat(-0.0001f), "-0.0001");
    EXPECT_EQ(FormatGeneral(0.1, 9), "0.1");
    // The float nearest to 0.1 is about 0.1000000015, which nine digits reveal.
    EXPECT_EQ(FormatGeneral(0.1f, 9), "0.100000001");
}

TEST(TextFormat, TrimBlanks) {
    EXPECT_EQ(TrimBlanks(" \t a b\r\n"), "a b");
    EXPECT_EQ(TrimBlanks(" \r\n\t"), "");
    // A vertical tab does not count as a blank here.
    EXPECT_EQ(TrimBlanks("\va"), "\va");
}

} // namespace
} // namespace tavrel
