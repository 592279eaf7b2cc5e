#pragma once

#include <TopoDS_Shape.hxx>

#include <optional>
#include <string>

namespace tavrel {

// How a face lies to the pull direction +Y, by the outward normals over it.
enum class PullFacing { Up, Down, Vertical, Mixed };

PullFacing FacingOf(const TopoDS_Shape& face);

// The shape with neighbouring faces that lie on one surface merged into one, when that
// leaves a valid solid; otherwise the shape as it was.
TopoDS_Shape MergeSameDomainFaces(const TopoDS_Shape& shape);

// The part with every curved face that turns from facing down to facing up divided where
// it turns, so that each face of the result faces one way. Nothing when a face turns along
// a line that is not one of its surface's iso-lines (or the kernel fails): such a face
// cannot be divided here.
std::optional<TopoDS_Shape> DivideAtSilhouettes(const TopoDS_Shape& part);

// What a part takes with it moving along the pull axis: `down` is the part and everything
// under it down to `bottom`, `up` the part and everything over it up to `top`. Each is the
// part fused with the prisms of its down- or up-facing faces, so that where a sweep meets
// the part it has the part's own faces. Null shapes and `failure` in words when they
// cannot be made.
struct PullSweeps {
    // The part divided at its silhouettes: the sweeps share its faces, so the halves made
    // from them are cut with it rather than with the part as it came.
    TopoDS_Shape part;
    TopoDS_Shape down;
    TopoDS_Shape up;
    std::string failure;
};
PullSweeps SweepAlongPull(const TopoDS_Shape& part, double bottom, double top);

} // namespace tavrel
