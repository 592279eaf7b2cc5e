#include "analysis/UndercutSummary.h"

#include <cmath>

namespace tavrel {

PartUndercuts UndercutsOf(size_t object, const MouldabilityReport& report) {
    return PartUndercuts{object, report.undercuts.size(), report.undercutArea};
}

std::string UndercutSummary(const std::vector<PartUndercuts>& parts) {
    std::string text;
    for (const PartUndercuts& part : parts) {
        // Below half a square millimetre the figure would read 0.
        if (part.regions == 0 || part.area < 0.5) continue;
        text += text.empty() ? "Undercuts: " : "; ";
        text += "object " + std::to_string(part.object) + ", " + std::to_string(part.regions) +
                (part.regions == 1 ? " region, " : " regions, ") + std::to_string(std::lround(part.area)) + " mm\u00b2";
    }
    return text;
}

} // namespace tavrel
