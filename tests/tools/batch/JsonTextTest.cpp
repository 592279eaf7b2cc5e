#include "JsonText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>

namespace tavrel {
namespace {

std::string ShortestForm(double value) {
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

TEST(JsonText, NumbersKeepTheirShortestForm) {
    const std::pair<double, const char*> kept[] = {
        {0.0, "0"},
        {1e-5, "1e-05"},
        {0.00012, "0.00012"},
        {123456.5, "123456.5"},
        {-2.25, "-2.25"},
        {1e17, "1e+17"},
        {360000.0, "360000"},
        {142.0, "142"},
        {-7.0, "-7"},
        {0.6f, "0.6000000238418579"},
        {9922.406459195536, "9922.406459195536"},
        {9007199254740992.0, "9007199254740992"},
        {2.5e-7, "2.5e-07"},
        {1e300, "1e+300"},
    };
    for (const auto& [value, text] : kept) {
        EXPECT_EQ(ShortestForm(value), text) << "the table is std::to_chars' shortest form";
        EXPECT_EQ(JsonText(JsonNumber(value)), text);
    }
    for (const double value : {std::nan(""), std::numeric_limits<double>::infinity(), -HUGE_VAL})
        EXPECT_EQ(JsonText(JsonNumber(value)), "null");

    // Where the shortest form uses an exponent or a sign that nlohmann does not write, the
    // text differs from it but reads back as the same number.
    const std::tuple<double, const char*, const char*> respelled[] = {
        {-0.0, "-0", "0"},
        {0.0001, "1e-04", "0.0001"},
        {100000.0, "1e+05", "100000"},
        {12000000.0, "1.2e+07", "12000000"},
        {1e15, "1e+15", "1000000000000000"},
        {12345678901234568.0, "12345678901234568", "1.2345678901234568e+16"},
    };
    for (const auto& [value, shortest, text] : respelled) {
        EXPECT_EQ(ShortestForm(value), shortest);
        EXPECT_EQ(JsonText(JsonNumber(value)), text);
        EXPECT_EQ(Json::parse(text).get<double>(), value);
    }
}

TEST(JsonText, StringsAreEscapedAndNeverFailTheReport) {
    const std::pair<std::string, std::string> kept[] = {
        {"plain", "\"plain\""},
        {"a\"b\\c", R"("a\"b\\c")"},
        {"line\nreturn\rtab\t", R"("line\nreturn\rtab\t")"},
        {std::string("nul\0soh\x01us\x1f", 11), R"("nul\u0000soh\u0001us\u001f")"},
        {"caf\xc3\xa9 \x7f", "\"caf\xc3\xa9 \x7f\""},
    };
    for (const auto& [value, text] : kept)
        EXPECT_EQ(JsonText(Json(value)), text);

    // Backspace and form feed take their short escapes, not \u0008 and \u000c; a byte that is
    // not UTF-8 becomes U+FFFD so that the text stays JSON.
    EXPECT_EQ(JsonText(Json("back\bfeed\f")), R"("back\bfeed\f")");
    EXPECT_EQ(JsonText(Json("bad\xff byte")), "\"bad\xef\xbf\xbd byte\"");
}

TEST(JsonText, KeysKeepTheirOrderInCompactText) {
    const Json report = {{"z", 1}, {"a", Json::array({true, nullptr})}, {"m", {{"y", "x"}}}};
    EXPECT_EQ(JsonText(report), R"({"z":1,"a":[true,null],"m":{"y":"x"}})");
}

} // namespace
} // namespace tavrel
