#pragma once

#include "analysis/Mouldability.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tavrel {

// The undercut of one part, numbered from 1 as the user counts objects.
struct PartUndercuts {
    size_t object = 0;
    size_t regions = 0;
    double area = 0.0; // mm²
};

PartUndercuts UndercutsOf(size_t object, const MouldabilityReport& report);

// "Undercuts: object 1, 2 regions, 38 mm²; object 3, 1 region, 5 mm²", naming only parts
// with undercut area; empty when none has any.
std::string UndercutSummary(const std::vector<PartUndercuts>& parts);

} // namespace tavrel
