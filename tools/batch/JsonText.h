#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace tavrel {

// Keys stay in the order they are written, which is the report's documented order.
using Json = nlohmann::ordered_json;

// Integral values within a double's exact range go in as integers, so that 360000.0 reads
// "360000" and not "360000.0"; non-finite values are written as null.
Json JsonNumber(double value);

// The compact text. Bytes that are not UTF-8 (a path in a legacy encoding) become U+FFFD
// instead of failing the report.
std::string JsonText(const Json& json);

} // namespace tavrel
