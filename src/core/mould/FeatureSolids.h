#pragma once

#include "document/SceneTypes.h"

#include <TopoDS_Shape.hxx>

#include <optional>

namespace tavrel {

// Lengths and radii below this count as zero in feature geometry.
inline constexpr float kZeroLength = 0.000001f;

// The tool solids of the feed-system features. A null shape means that solid was not made:
// the feature is degenerate or its primitive could not be built.

struct SprueSolids {
    TopoDS_Shape body;     // from 0.1 mm before pathStart to pathEnd
    TopoDS_Shape coldSlug; // continues the body beyond pathEnd at its end radius
};

struct RunnerSolids {
    TopoDS_Shape runner;   // partingPos to the runner point, 0.1 mm past both ends
    TopoDS_Shape coldPlug; // continues the runner beyond its point
};

struct GateSolids {
    // The whole gate up to the feed point, or, when `split`, the frustum up to where its
    // taper reaches the sub-runner radius.
    TopoDS_Shape gate;
    TopoDS_Shape subRunner; // only when `split`, and not made when shorter than 1e-6 mm
    bool split = false;
};

SprueSolids MakeSprueSolids(const SprueRecord& sprue);

// rR: runner radius; D: cold-plug length.
RunnerSolids MakeRunnerSolids(const SprueRecord& sprue, const RunnerPoint& point, float rR, float D);

// rG: gate radius at the part surface; rS: sub-runner radius. The draft is clamped to 0..45 degrees.
GateSolids MakeGateSolids(const GatePlacement& gate, float rG, float draftDeg, float overrun, float rS);

// The footprint swept along the channel, overruns included.
TopoDS_Shape MakeVentSolid(const VentPlacement& vent);

// A pin straight down from 0.1 mm above the point to 0.1 mm past its length.
TopoDS_Shape MakeEjectorSolid(const EjectorPlacement& ejector, float rE, float length);

// The part's B-rep in world space: its solid, or else its file read again as STEP, placed by
// its model matrix. Nothing when there is no shape to place or it cannot be placed.
std::optional<TopoDS_Shape> PlacedPartSolid(const SceneObject& object);

} // namespace tavrel
