#pragma once

#include <functional>
#include <string_view>

namespace tavrel {

// Walks the INI-like text of our project and fixture files. Lines are trimmed of blanks;
// empty lines and lines starting with "#" are skipped. A line starting with "[" is a
// header whose name is the line without its first and last character (whatever that
// is), trimmed. Any other line with an "=" is an entry: key and value trimmed.
struct IniHandler {
    std::function<void(std::string_view name)> header;
    std::function<void(std::string_view key, std::string_view value)> entry;
};

void WalkIniText(std::string_view text, const IniHandler& handler);

} // namespace tavrel
