#include "analysis/MillabilityOverlay.h"

namespace tavrel {

std::vector<DraftOverlayGroup> BuildMillabilityOverlay(const MillabilityReport& report,
                                                       const std::vector<uint32_t>& indices,
                                                       const std::array<float, 3>& plain) {
    const size_t triangles = indices.size() / 3;
    if (!report.analysed || report.triangleCount != triangles || indices.size() % 3 != 0) return {};
    constexpr uint8_t kPlain = kMillIssueKinds;
    std::vector<uint8_t> group(triangles, kPlain);
    for (const MillIssue& issue : report.issues) {
        const auto kind = static_cast<uint8_t>(issue.kind);
        for (const uint32_t t : issue.triangles)
            if (t < triangles && kind < group[t]) group[t] = kind;
    }
    std::vector<DraftOverlayGroup> groups(kMillIssueKinds + 1);
    groups[0].colour = plain;
    for (size_t kind = 0; kind < kMillIssueKinds; ++kind) {
        groups[kind + 1].colour = kMillIssueColours[kind];
        groups[kind + 1].flat = true;
    }
    for (size_t t = 0; t < triangles; ++t) {
        DraftOverlayGroup& into = groups[group[t] == kPlain ? 0 : group[t] + 1];
        into.indices.insert(into.indices.end(), indices.begin() + 3 * t, indices.begin() + 3 * t + 3);
    }
    return groups;
}

} // namespace tavrel
