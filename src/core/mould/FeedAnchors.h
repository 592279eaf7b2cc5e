#pragma once

#include "mould/CavityScale.h"
#include "mould/FeedRecords.h"

#include <optional>
#include <vector>

namespace tavrel {

// The feed-system records with every anchor that lies on or in a part moved as that part's
// cavity grows (one entry per scene part; nothing for a part that did not grow): gate ends on
// the wall, vent lands, ejector tops and runner ends. The features keep their sizes, so a
// gate still meets the cavity wall at its own diameter.
FeedRecords GrowFeedAnchors(const FeedRecords& feed, const std::vector<std::optional<CavityGrowth>>& parts);

} // namespace tavrel
