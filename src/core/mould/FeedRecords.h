#pragma once

#include "scene/Scene.h"

#include <vector>

namespace tavrel {

// The feed-system records a generation job reads, copied on the thread that owns the
// scene: the scene may change them while the job runs (a repaint moves gate feeds).
struct FeedRecords {
    SprueRecord sprue;
    std::vector<RunnerPoint> runnerPoints;
    std::vector<GatePlacement> gates;
    std::vector<VentPlacement> vents;
    std::vector<EjectorPlacement> ejectors;
};

inline FeedRecords CopyFeedRecords(const Scene& scene) {
    return FeedRecords{scene.sprue, scene.runnerPoints, scene.gates, scene.vents, scene.ejectors};
}

} // namespace tavrel
