#include "JsonText.h"

#include <cmath>
#include <cstdint>

namespace tavrel {

Json JsonNumber(double value) {
    constexpr double kLargestExactInteger = 9007199254740992.0; // 2^53
    if (std::trunc(value) == value && std::abs(value) <= kLargestExactInteger) return static_cast<int64_t>(value);
    return value;
}

std::string JsonText(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

} // namespace tavrel
