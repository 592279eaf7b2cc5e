#include "document/IniText.h"

#include "document/TextFormat.h"

namespace tavrel {

void WalkIniText(std::string_view text, const IniHandler& handler) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = TrimBlanks(text.substr(start, end - start));
        start = end + 1;

        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            handler.header(line.size() < 2 ? std::string_view{} : TrimBlanks(line.substr(1, line.size() - 2)));
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        handler.entry(TrimBlanks(line.substr(0, eq)), TrimBlanks(line.substr(eq + 1)));
    }
}

} // namespace tavrel
