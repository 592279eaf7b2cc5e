#pragma once

#include "document/MouldParameters.h"
#include "scene/Scene.h"
#include "mould/FeedRecords.h"

#include <TopoDS_Shape.hxx>

#include <optional>
#include <vector>

namespace tavrel {

// The plastic that fills the mould: the placed parts fused with the sprue, runners and gates
// (vents and ejector pins are cut, never filled). A piece whose fuse fails is left out.
// Nothing when no piece yields a solid.
std::optional<TopoDS_Shape> BuildShotModel(const Scene& scene, const MouldParameters& dimensions);

// The same with the parts already placed in world space, one entry per part of the scene
// (a null shape for a part that yields none).
std::optional<TopoDS_Shape> BuildShotModel(const Scene& scene, const MouldParameters& dimensions,
                                           const std::vector<TopoDS_Shape>& placedParts);

// The same from copies of the feed-system records.
std::optional<TopoDS_Shape> BuildShotModel(const FeedRecords& feed, const MouldParameters& dimensions,
                                           const std::vector<TopoDS_Shape>& placedParts);

} // namespace tavrel
