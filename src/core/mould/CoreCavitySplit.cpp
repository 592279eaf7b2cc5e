#include "mould/CoreCavitySplit.h"

#include "document/TextFormat.h"
#include "import/ImportNotices.h"
#include "mould/PullSweeps.h"

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS_Compound.hxx>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tavrel {
namespace {

// Regions smaller than this are the kernel's slivers along faces the sweeps share with the
// parts, not material.
constexpr double kNegligibleVolume = 1e-3; // mm³

enum class Op { Fuse, Common, Cut };

std::optional<TopoDS_Shape> Boolean(Op op, const TopoDS_Shape& a, const TopoDS_Shape& b) {
    try {
        TopTools_ListOfShape arguments, tools;
        arguments.Append(a);
        tools.Append(b);
        auto run = [&](BRepAlgoAPI_BooleanOperation& boolean) -> std::optional<TopoDS_Shape> {
            boolean.SetArguments(arguments);
            boolean.SetTools(tools);
            boolean.SetNonDestructive(true);
            boolean.SetRunParallel(true);
            boolean.Build();
            if (!boolean.IsDone() || boolean.HasErrors()) return std::nullopt;
            return boolean.Shape();
        };
        if (op == Op::Fuse) {
            BRepAlgoAPI_Fuse fuse;
            return run(fuse);
        }
        if (op == Op::Common) {
            BRepAlgoAPI_Common common;
            return run(common);
        }
        BRepAlgoAPI_Cut cut;
        return run(cut);
    } catch (const Standard_Failure&) {
        return std::nullopt;
    }
}

bool HasSolid(const TopoDS_Shape& shape) { return !shape.IsNull() && TopExp_Explorer(shape, TopAbs_SOLID).More(); }

TopoDS_Compound EmptyCompound() {
    TopoDS_Compound compound;
    BRep_Builder().MakeCompound(compound);
    return compound;
}

// The union of the shapes; an empty compound when there are none.
std::optional<TopoDS_Shape> Union(const std::vector<TopoDS_Shape>& shapes) {
    std::vector<TopoDS_Shape> solid;
    for (const TopoDS_Shape& shape : shapes)
        if (HasSolid(shape)) solid.push_back(shape);
    if (solid.empty()) return EmptyCompound();
    TopoDS_Shape united = solid.front();
    for (size_t i = 1; i < solid.size(); ++i) {
        const std::optional<TopoDS_Shape> next = Boolean(Op::Fuse, united, solid[i]);
        if (!next) return std::nullopt;
        united = *next;
    }
    return united;
}

// A minus b, a and b, or a with b, where either may hold no solid.
std::optional<TopoDS_Shape> Minus(const TopoDS_Shape& a, const TopoDS_Shape& b) {
    if (!HasSolid(a) || !HasSolid(b)) return a;
    return Boolean(Op::Cut, a, b);
}
std::optional<TopoDS_Shape> And(const TopoDS_Shape& a, const TopoDS_Shape& b) {
    if (!HasSolid(a) || !HasSolid(b)) return EmptyCompound();
    return Boolean(Op::Common, a, b);
}
std::optional<TopoDS_Shape> With(const TopoDS_Shape& a, const TopoDS_Shape& b) {
    if (!HasSolid(a)) return b;
    if (!HasSolid(b)) return a;
    return Boolean(Op::Fuse, a, b);
}

Bnd_Box BoxOf(const TopoDS_Shape& shape) {
    Bnd_Box box;
    if (!shape.IsNull()) BRepBndLib::Add(shape, box);
    return box;
}

// With `nearest`, a region in no part's box goes to the part whose box centre is nearest.
MaterialRegion RegionOf(const TopoDS_Shape& solid, const std::vector<TopoDS_Shape>& parts, bool nearest) {
    MaterialRegion region;
    GProp_GProps props;
    BRepGProp::VolumeProperties(solid, props);
    region.volume = std::abs(props.Mass());
    const gp_Pnt centre = props.CentreOfMass();
    region.centre = {centre.X(), centre.Y(), centre.Z()};
    const Bnd_Box box = BoxOf(solid);
    for (size_t n = 0; n < parts.size() && region.part == 0; ++n) {
        if (parts[n].IsNull()) continue;
        Bnd_Box partBox = BoxOf(parts[n]);
        partBox.Enlarge(1e-3);
        if (!box.IsVoid() && !partBox.IsVoid() && !partBox.IsOut(box.CornerMin()) && !partBox.IsOut(box.CornerMax()))
            region.part = n + 1;
    }
    if (region.part != 0 || !nearest) return region;
    double closest = 0.0;
    for (size_t n = 0; n < parts.size(); ++n) {
        const Bnd_Box partBox = BoxOf(parts[n]);
        if (partBox.IsVoid()) continue;
        const gp_XYZ middle = 0.5 * (partBox.CornerMin().XYZ() + partBox.CornerMax().XYZ());
        const double distance = (middle - centre.XYZ()).Modulus();
        if (region.part != 0 && distance >= closest) continue;
        closest = distance;
        region.part = n + 1;
    }
    return region;
}

std::string Point(const std::array<double, 3>& p) {
    // No "-0.0" for a coordinate that rounds to nothing.
    auto coordinate = [](double value) { return FormatFixed(std::abs(value) < 0.05 ? 0.0 : value, 1); };
    std::string text = "(";
    text += coordinate(p[0]);
    text += ", ";
    text += coordinate(p[1]);
    text += ", ";
    text += coordinate(p[2]);
    return text + ")";
}

// Whether the part meets the parting plane at its widest: no face facing down above the plane
// and none facing up below it. Such parts hold no material across the plane and trap none,
// so the split is the plain one.
bool PartedAtThePlane(const TopoDS_Shape& part) {
    const std::optional<TopoDS_Shape> divided = DivideAtSilhouettes(part);
    if (!divided) return false;
    const Bnd_Box whole = BoxOf(*divided);
    if (whole.IsVoid()) return true;
    const double tolerance = 1e-7 * std::sqrt(whole.SquareExtent()) + 1e-7;
    for (TopExp_Explorer faceIt(*divided, TopAbs_FACE); faceIt.More(); faceIt.Next()) {
        const PullFacing facing = FacingOf(faceIt.Current());
        if (facing == PullFacing::Vertical) continue;
        Bnd_Box box;
        BRepBndLib::AddOptimal(faceIt.Current(), box, false, false);
        if (box.IsVoid()) continue;
        if (facing == PullFacing::Down && box.CornerMax().Y() > tolerance) return false;
        if (facing == PullFacing::Up && box.CornerMin().Y() < -tolerance) return false;
    }
    return true;
}

} // namespace

CoreSplit SplitCoreAndCavity(const TopoDS_Shape& upper, const TopoDS_Shape& lower,
                             const std::vector<TopoDS_Shape>& parts) {
    CoreSplit split;
    const auto fail = [&](const std::string& why) {
        split.upper.Nullify();
        split.lower.Nullify();
        split.parts.clear();
        split.failure = why;
        return split;
    };
    try {
        Bnd_Box block = BoxOf(upper);
        block.Add(BoxOf(lower));
        if (block.IsVoid()) return fail("the mould halves have no extent");
        double x0, y0, z0, x1, y1, z1;
        block.Get(x0, y0, z0, x1, y1, z1);

        split.parts.resize(parts.size());
        if (std::all_of(parts.begin(), parts.end(),
                        [](const TopoDS_Shape& part) { return !HasSolid(part) || PartedAtThePlane(part); })) {
            split.upper = upper;
            split.lower = lower;
            return split;
        }
        std::vector<TopoDS_Shape> downs, ups;
        std::vector<TopoDS_Shape> cutWith = parts;
        for (size_t n = 0; n < parts.size(); ++n) {
            if (!HasSolid(parts[n])) continue;
            PullSweeps sweeps = SweepAlongPull(parts[n], y0, y1);
            if (!sweeps.failure.empty()) {
                split.notices.push_back("Object " + std::to_string(n + 1) + " is not in the core and cavity split: " +
                                        sweeps.failure + ". The halves meet at the parting plane around it.");
                continue;
            }
            split.parts[n] = cutWith[n] = sweeps.part;
            downs.push_back(sweeps.down);
            ups.push_back(sweeps.up);
        }
        const std::optional<TopoDS_Shape> down = Union(downs), up = Union(ups);
        if (!down || !up) return fail("the kernel could not unite the parts' sweeps");
        // Material with a part under it and none over it belongs to the upper half.
        const std::optional<TopoDS_Shape> overParts = Minus(*up, *down);
        if (!overParts) return fail("the kernel could not find the material over the parts");

        const std::optional<TopoDS_Shape> upperKept = Minus(upper, *down), core = And(lower, *overParts);
        const std::optional<TopoDS_Shape> lowerKept = Minus(lower, *overParts), cavity = And(upper, *down);
        if (!upperKept || !core || !lowerKept || !cavity) return fail("the kernel could not divide the blanks");
        const std::optional<TopoDS_Shape> newUpper = With(*upperKept, *core), newLower = With(*lowerKept, *cavity);
        if (!newUpper || !newLower || !HasSolid(*newUpper) || !HasSolid(*newLower))
            return fail("the kernel could not join the moved material to its half");
        split.upper = MergeSameDomainFaces(*newUpper);
        split.lower = MergeSameDomainFaces(*newLower);

        // Material under one part and over another (or the same) is trapped.
        const std::optional<TopoDS_Shape> both = And(*up, *down);
        const std::optional<TopoDS_Shape> partsUnion = Union(cutWith);
        if (!both || !partsUnion) return fail("the kernel could not find the trapped material");
        const std::optional<TopoDS_Shape> trapped = Minus(*both, *partsUnion);
        const TopoDS_Shape blockBox = BRepPrimAPI_MakeBox(gp_Pnt(x0, y0, z0), gp_Pnt(x1, y1, z1)).Shape();
        const std::optional<TopoDS_Shape> inBlock = trapped ? And(*trapped, blockBox) : std::nullopt;
        if (!inBlock) return fail("the kernel could not find the trapped material");
        for (TopExp_Explorer solidIt(*inBlock, TopAbs_SOLID); solidIt.More(); solidIt.Next()) {
            const MaterialRegion region = RegionOf(solidIt.Current(), cutWith, true);
            if (region.volume >= kNegligibleVolume) split.trapped.push_back(region);
        }
    } catch (const Standard_Failure&) {
        return fail("the kernel failed");
    }
    return split;
}

std::vector<MaterialRegion> LoosePieces(const TopoDS_Shape& shape, size_t keep, const std::vector<TopoDS_Shape>& parts,
                                        const std::vector<MaterialRegion>& trapped) {
    std::vector<MaterialRegion> pieces;
    std::vector<TopoDS_Shape> solids;
    for (TopExp_Explorer solidIt(shape, TopAbs_SOLID); solidIt.More(); solidIt.Next())
        solids.push_back(solidIt.Current());
    if (solids.size() <= keep) return pieces;
    try {
        for (const TopoDS_Shape& solid : solids)
            pieces.push_back(RegionOf(solid, parts, false));
    } catch (const Standard_Failure&) {
        return {};
    }
    std::sort(pieces.begin(), pieces.end(),
              [](const MaterialRegion& a, const MaterialRegion& b) { return a.volume > b.volume; });
    pieces.erase(pieces.begin(), pieces.begin() + static_cast<std::ptrdiff_t>(keep));
    // Feature cuts through a trapped region change it a little.
    const auto isTrapped = [&](const MaterialRegion& piece) {
        return std::any_of(trapped.begin(), trapped.end(), [&](const MaterialRegion& region) {
            const double size = std::cbrt(region.volume);
            const double dx = piece.centre[0] - region.centre[0], dy = piece.centre[1] - region.centre[1],
                         dz = piece.centre[2] - region.centre[2];
            return std::abs(piece.volume - region.volume) <= 0.05 * region.volume &&
                   std::sqrt(dx * dx + dy * dy + dz * dz) <= 0.05 * size;
        });
    };
    pieces.erase(std::remove_if(pieces.begin(), pieces.end(), isTrapped), pieces.end());
    return pieces;
}

std::string UndercutText(const MaterialRegion& region) {
    return "Object " + std::to_string(region.part) + " has an undercut of " + VolumeWords(region.volume) + " at " +
           Point(region.centre) + ": it needs a side action; the region is left in the lower half.";
}

std::string LoosePieceText(const std::string& half, const MaterialRegion& piece) {
    return half + " holds a loose piece of " + VolumeWords(piece.volume) + " at " + Point(piece.centre) +
           (piece.part > 0 ? ", enclosed by object " + std::to_string(piece.part) : "") +
           ": it would fall out of the mould. Turn on the core and cavity split or move the part.";
}

} // namespace tavrel
