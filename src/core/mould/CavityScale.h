#pragma once

#include "document/Shrinkage.h"

#include <TopoDS_Shape.hxx>

#include <glm/vec3.hpp>

#include <array>
#include <optional>

namespace tavrel {

// How a placed part grows into its cavity: about the point of the parting plane under the
// centre of its bounding box, so that its parting line stays in the parting plane.
struct CavityGrowth {
    glm::dvec3 centre{0.0};
    std::array<double, 3> factors{1.0, 1.0, 1.0};
    glm::dvec3 boxMin{0.0}, boxMax{0.0}; // the placed part's box, before growing
    // The point moved as the part's surface under it moves.
    glm::vec3 Grow(const glm::vec3& point) const;
    // Whether the point lies on or in the part's box (within `margin`).
    bool Holds(const glm::vec3& point, double margin) const;
};

// Nothing when the part has no box or the kernel fails.
std::optional<CavityGrowth> GrowthOf(const TopoDS_Shape& placed, const Shrinkage& shrinkage);

// A placed part grown into its cavity by the shrinkage allowance. The shape itself without an
// allowance; nothing when the kernel fails.
std::optional<TopoDS_Shape> ScaleToCavity(const TopoDS_Shape& placed, const Shrinkage& shrinkage);
std::optional<TopoDS_Shape> ScaleToCavity(const TopoDS_Shape& placed, const CavityGrowth& growth);

} // namespace tavrel
