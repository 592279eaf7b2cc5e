#include "mould/FeedAnchors.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace tavrel {
namespace {

// Anchors are placed on the surface; this much off its box still counts as on it.
double Margin(const CavityGrowth& growth) { return std::max(0.01, 1e-3 * glm::length(growth.boxMax - growth.boxMin)); }

// The growth of the part an anchor sits on: its parent when it has one, else the first part
// whose box holds it.
const CavityGrowth* HostOf(const glm::vec3& point, int32_t parent,
                           const std::vector<std::optional<CavityGrowth>>& parts) {
    if (parent >= 0 && static_cast<size_t>(parent) < parts.size()) {
        const std::optional<CavityGrowth>& growth = parts[static_cast<size_t>(parent)];
        return growth ? &*growth : nullptr;
    }
    for (const std::optional<CavityGrowth>& growth : parts) {
        if (growth && growth->Holds(point, Margin(*growth))) return &*growth;
    }
    return nullptr;
}

} // namespace

FeedRecords GrowFeedAnchors(const FeedRecords& feed, const std::vector<std::optional<CavityGrowth>>& parts) {
    FeedRecords grown = feed;
    if (std::none_of(parts.begin(), parts.end(), [](const auto& growth) { return growth.has_value(); })) return grown;
    for (GatePlacement& gate : grown.gates) {
        if (const CavityGrowth* host = HostOf(gate.pos, gate.parentIndex, parts)) gate.pos = host->Grow(gate.pos);
    }
    for (VentPlacement& vent : grown.vents) {
        const CavityGrowth* host = HostOf(vent.channelStart, vent.parentIndex, parts);
        if (!host) continue;
        // The land starts at the grown wall; the channel still ends at the block's edge.
        const glm::vec3 shift = host->Grow(vent.channelStart) - vent.channelStart;
        vent.pos += shift;
        vent.channelStart += shift;
        for (glm::vec3& corner : vent.footprint)
            corner += shift;
    }
    for (EjectorPlacement& ejector : grown.ejectors) {
        if (const CavityGrowth* host = HostOf(ejector.pos, -1, parts)) ejector.pos = host->Grow(ejector.pos);
    }
    for (RunnerPoint& runner : grown.runnerPoints) {
        if (const CavityGrowth* host = HostOf(runner.pos, -1, parts)) runner.pos = host->Grow(runner.pos);
    }
    return grown;
}

} // namespace tavrel
