#pragma once

#include "document/CutReport.h"

#include <TopoDS_Shape.hxx>

#include <string>
#include <vector>

namespace tavrel {

// The two blanks with the mould material moved to the half that can pull away from it.
// Along the pull axis +Y a point of the block is held by the upper half when a part lies
// under it and none over it, by the lower half in the opposite case, by the half on its
// side of the parting plane when no part lies in its vertical line, and is trapped (an
// undercut, left in the lower half) when parts lie both over and under it.
struct CoreSplit {
    TopoDS_Shape upper, lower; // null when the split could not be made
    // Each part as the halves are to be cut with it: divided where it turns from facing
    // down to facing up, as the halves' faces are; null where the part is cut as it is.
    std::vector<TopoDS_Shape> parts;
    std::vector<MaterialRegion> trapped;
    // Parts whose sweeps could not be made, in words: they were left to the parting plane.
    std::vector<std::string> notices;
    std::string failure; // why the split could not be made
};

// `parts` are the placed parts as they are cut (grown into their cavities); null ones are
// passed over. The blanks are not changed.
CoreSplit SplitCoreAndCavity(const TopoDS_Shape& upper, const TopoDS_Shape& lower,
                             const std::vector<TopoDS_Shape>& parts);

// Solids of `shape` beyond the `keep` largest, each with the part (counted from 1) whose box
// holds it, if any. A solid that is one of the `trapped` regions is told of as an undercut
// already: the region a side action forms, left in the lower half.
std::vector<MaterialRegion> LoosePieces(const TopoDS_Shape& shape, size_t keep, const std::vector<TopoDS_Shape>& parts,
                                        const std::vector<MaterialRegion>& trapped = {});

// "Object n has an undercut of 38 mm³ at (x, y, z): it needs a side action; the region is
// left in the lower half."
std::string UndercutText(const MaterialRegion& region);

// "Fixture 2 holds a loose piece of 9408 mm³ at (x, y, z), enclosed by object 1: ..."
std::string LoosePieceText(const std::string& half, const MaterialRegion& piece);

} // namespace tavrel
