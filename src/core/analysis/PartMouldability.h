#pragma once

#include "analysis/Mouldability.h"
#include "analysis/OrientSearch.h"
#include "document/SceneTypes.h"

#include <array>
#include <optional>
#include <string>

namespace tavrel {

// The part's triangles in world space, as placed.
PartTriangles WorldTriangles(const SceneObject& part);

// The part's faces classed for the pull along +Y.
MouldabilityReport AnalysePart(const SceneObject& part, double verticalBelowDeg);

// How far to move the part along Y so that its flat parting line lies on y = 0; nothing
// when the line is not flat or there is none.
std::optional<float> PartingPlaneShift(const PartingLine& line);

// "The parting line of object n runs from Y = a to Y = b: a flat parting plane leaves an
// undercut or a step."
std::string SteppedPartingLineMessage(size_t object, const PartingLine& line);

// Yaw, pitch and roll (degrees, as the project stores them) that turn the part about its
// origin so that `direction`, in world space, points along +Y.
std::array<float, 3> TurnedRotation(const SceneObject& part, const std::array<double, 3>& direction);

// The part's Y position once turned that way, so that the parting line found lies on y = 0.
float TurnedPositionY(const SceneObject& part, const PullAdvice& advice);

// What "Orient for Moulding" found, in a sentence.
std::string OrientMessage(const PullAdvice& advice);

} // namespace tavrel
