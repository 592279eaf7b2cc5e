#include "mould/PullSweeps.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBndLib.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp_Face.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepTools.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom_Surface.hxx>
#include <ShapeExtend.hxx>
#include <ShapeFix_Shape.hxx>
#include <ShapeUpgrade_FaceDivide.hxx>
#include <ShapeUpgrade_ShapeDivide.hxx>
#include <ShapeUpgrade_SplitSurface.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_HSequenceOfReal.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace tavrel {
namespace {

// Every face that faces down or up is swept as a prism of its own and fused with the part:
// a fine mesh part would take minutes.
constexpr size_t kMostSweptFaces = 1000;

// A normal this close to horizontal is taken as vertical: the face sweeps no volume.
constexpr double kVertical = 1e-6;

bool IsPlane(const Handle(Geom_Surface) & surface) { return GeomAdaptor_Surface(surface).GetType() == GeomAbs_Plane; }

// The pull component of the surface's unit normal (as parametrised, not as a face turns
// it); nothing at a singular point.
std::optional<double> PullComponent(const Geom_Surface& surface, double u, double v) {
    gp_Pnt point;
    gp_Vec du, dv;
    surface.D1(u, v, point, du, dv);
    const gp_Vec normal = du.Crossed(dv);
    const double length = normal.Magnitude();
    if (length < 1e-12) return std::nullopt;
    return normal.Y() / length;
}

// The parameters in [first, last] where the normal's pull component changes sign along a
// line of the other parameter fixed at `other`, found by bisection.
std::vector<double> SignChanges(const Geom_Surface& surface, bool alongU, double first, double last, double other) {
    constexpr int kSamples = 64;
    auto g = [&](double t) { return alongU ? PullComponent(surface, t, other) : PullComponent(surface, other, t); };
    std::vector<double> roots;
    // The last sample clear of zero: a sample that falls on the turn itself is stepped over.
    std::optional<std::pair<double, bool>> clear;
    for (int i = 0; i <= kSamples; ++i) {
        const double t = first + (last - first) * i / kSamples;
        const std::optional<double> value = g(t);
        if (!value || std::abs(*value) <= kVertical) continue;
        const bool positive = *value > 0;
        if (clear && clear->second != positive) {
            double lo = clear->first, hi = t;
            for (int k = 0; k < 80 && hi - lo > 1e-15 * std::max(1.0, std::abs(hi)); ++k) {
                const double mid = 0.5 * (lo + hi);
                const std::optional<double> gm = g(mid);
                if (!gm) break;
                ((*gm > 0) == clear->second ? lo : hi) = mid;
            }
            roots.push_back(0.5 * (lo + hi));
        }
        clear = std::make_pair(t, positive);
    }
    return roots;
}

// Parameters of iso-lines along which the normal is horizontal all the way: where the
// surface turns from facing down to facing up when its silhouette is an iso-line
// (cylinders, cones, extrusions in any direction; spheres, tori and surfaces of revolution
// whose axis is along or across the pull).
std::vector<double> SilhouetteIsoLines(const Geom_Surface& surface, bool alongU, double first, double last,
                                       double otherFirst, double otherLast) {
    constexpr int kRows = 7;
    std::vector<double> candidates;
    for (int r = 0; r < kRows; ++r) {
        const double other = otherFirst + (otherLast - otherFirst) * (r + 0.5) / kRows;
        for (const double root : SignChanges(surface, alongU, first, last, other))
            candidates.push_back(root);
    }
    std::sort(candidates.begin(), candidates.end());
    std::vector<double> lines;
    const double merge = 1e-9 * std::max(1.0, last - first);
    for (const double candidate : candidates) {
        if (!lines.empty() && candidate - lines.back() < merge) continue;
        bool horizontal = true;
        for (int r = 0; r <= 4 * kRows && horizontal; ++r) {
            const double other = otherFirst + (otherLast - otherFirst) * r / (4 * kRows);
            const std::optional<double> g =
                alongU ? PullComponent(surface, candidate, other) : PullComponent(surface, other, candidate);
            horizontal = !g || std::abs(*g) < 1e-7;
        }
        if (horizontal) lines.push_back(candidate);
    }
    return lines;
}

// Divides a surface at its silhouette iso-lines.
class SilhouetteSplit : public ShapeUpgrade_SplitSurface {
public:
    void Compute(const Standard_Boolean) override {
        myStatus = ShapeExtend::EncodeStatus(ShapeExtend_OK);
        if (mySurface.IsNull() || IsPlane(mySurface)) return;
        const double u0 = myUSplitValues->First(), u1 = myUSplitValues->Last();
        const double v0 = myVSplitValues->First(), v1 = myVSplitValues->Last();
        if (!(u1 > u0) || !(v1 > v0)) return;
        auto sequence = [](const std::vector<double>& values) {
            Handle(TColStd_HSequenceOfReal) out = new TColStd_HSequenceOfReal;
            for (const double value : values)
                out->Append(value);
            return out;
        };
        SetUSplitValues(sequence(SilhouetteIsoLines(*mySurface, true, u0, u1, v0, v1)));
        SetVSplitValues(sequence(SilhouetteIsoLines(*mySurface, false, v0, v1, u0, u1)));
    }
};

TopoDS_Compound CompoundOf(const std::vector<TopoDS_Shape>& shapes) {
    TopoDS_Compound compound;
    BRep_Builder builder;
    builder.MakeCompound(compound);
    for (const TopoDS_Shape& shape : shapes)
        builder.Add(compound, shape);
    return compound;
}

bool Valid(const TopoDS_Shape& shape) {
    if (shape.IsNull()) return false;
    TopExp_Explorer solid(shape, TopAbs_SOLID);
    return solid.More() && BRepCheck_Analyzer(shape).IsValid();
}

// The part fused with the prisms of the given faces of it swept `along`; null when the
// kernel fails or the result is not a valid solid.
TopoDS_Shape Sweep(const TopoDS_Shape& part, const std::vector<TopoDS_Shape>& faces, const gp_Vec& along) {
    if (faces.empty()) return part;
    BRepPrimAPI_MakePrism prisms(CompoundOf(faces), along);
    if (!prisms.IsDone()) return {};
    TopTools_ListOfShape arguments, tools;
    arguments.Append(part);
    for (TopExp_Explorer solidIt(prisms.Shape(), TopAbs_SOLID); solidIt.More(); solidIt.Next())
        tools.Append(solidIt.Current());
    BRepAlgoAPI_Fuse fuse;
    fuse.SetArguments(arguments);
    fuse.SetTools(tools);
    fuse.SetRunParallel(false);
    fuse.Build();
    if (!fuse.IsDone() || fuse.HasErrors()) return {};
    const TopoDS_Shape swept = MergeSameDomainFaces(fuse.Shape());
    return Valid(swept) ? swept : TopoDS_Shape{};
}

} // namespace

TopoDS_Shape MergeSameDomainFaces(const TopoDS_Shape& shape) {
    try {
        ShapeUpgrade_UnifySameDomain unify(shape, true, true, false);
        unify.Build();
        if (Valid(unify.Shape())) return unify.Shape();
    } catch (const Standard_Failure&) {
    }
    return shape;
}

PullFacing FacingOf(const TopoDS_Shape& shape) {
    const TopoDS_Face& face = TopoDS::Face(shape);
    const bool reversed = face.Orientation() == TopAbs_REVERSED;
    double lowest = 1.0, highest = -1.0;
    BRepAdaptor_Surface adaptor(face, false);
    if (adaptor.GetType() == GeomAbs_Plane) {
        const double ny = adaptor.Plane().Axis().Direction().Y() * (reversed ? -1.0 : 1.0);
        lowest = highest = ny;
    } else {
        double u0, u1, v0, v1;
        BRepTools::UVBounds(face, u0, u1, v0, v1);
        BRepTopAdaptor_FClass2d inside(face, 1e-9);
        BRepGProp_Face normals(face);
        constexpr int kGrid = 16;
        for (int i = 0; i <= kGrid; ++i) {
            for (int j = 0; j <= kGrid; ++j) {
                const double u = u0 + (u1 - u0) * i / kGrid, v = v0 + (v1 - v0) * j / kGrid;
                if (inside.Perform(gp_Pnt2d(u, v)) == TopAbs_OUT) continue;
                gp_Pnt point;
                gp_Vec normal;
                normals.Normal(u, v, point, normal);
                const double length = normal.Magnitude();
                if (length < 1e-12) continue;
                lowest = std::min(lowest, normal.Y() / length);
                highest = std::max(highest, normal.Y() / length);
            }
        }
        if (highest < lowest) return PullFacing::Vertical;
    }
    if (highest <= kVertical && lowest >= -kVertical) return PullFacing::Vertical;
    if (lowest >= -kVertical) return PullFacing::Up;
    if (highest <= kVertical) return PullFacing::Down;
    return PullFacing::Mixed;
}

std::optional<TopoDS_Shape> DivideAtSilhouettes(const TopoDS_Shape& part) {
    try {
        bool mixed = false;
        for (TopExp_Explorer faceIt(part, TopAbs_FACE); faceIt.More() && !mixed; faceIt.Next())
            mixed = FacingOf(faceIt.Current()) == PullFacing::Mixed;
        if (!mixed) return part;
        ShapeUpgrade_ShapeDivide divide(part);
        Handle(ShapeUpgrade_FaceDivide) faceTool = new ShapeUpgrade_FaceDivide;
        faceTool->SetSplitSurfaceTool(new SilhouetteSplit);
        divide.SetSplitFaceTool(faceTool);
        divide.Perform();
        const TopoDS_Shape divided = divide.Result();
        for (TopExp_Explorer faceIt(divided, TopAbs_FACE); faceIt.More(); faceIt.Next())
            if (FacingOf(faceIt.Current()) == PullFacing::Mixed) return std::nullopt;
        if (Valid(divided)) return divided;
        // The new edges can come with tolerances too tight for the faces they bound.
        ShapeFix_Shape fix(divided);
        fix.Perform();
        if (!Valid(fix.Shape())) return std::nullopt;
        return fix.Shape();
    } catch (const Standard_Failure&) {
        return std::nullopt;
    }
}

PullSweeps SweepAlongPull(const TopoDS_Shape& part, double bottom, double top) {
    PullSweeps sweeps;
    try {
        // A mesh part's triangles that lie in one plane sweep as one face.
        const TopoDS_Shape merged = MergeSameDomainFaces(part);
        size_t faces = 0;
        for (TopExp_Explorer faceIt(merged, TopAbs_FACE); faceIt.More(); faceIt.Next())
            ++faces;
        if (faces > kMostSweptFaces) {
            sweeps.failure = "its " + std::to_string(faces) + " faces are more than the split sweeps in good time (" +
                             std::to_string(kMostSweptFaces) + ")";
            return sweeps;
        }
        const std::optional<TopoDS_Shape> divided = DivideAtSilhouettes(merged);
        if (!divided) {
            sweeps.failure = "a curved face turns from facing down to facing up along a line it cannot be divided at";
            return sweeps;
        }
        Bnd_Box box;
        BRepBndLib::Add(*divided, box);
        if (box.IsVoid()) {
            sweeps.failure = "it has no extent";
            return sweeps;
        }
        double x0, y0, z0, x1, y1, z1;
        box.Get(x0, y0, z0, x1, y1, z1);
        const double margin = 1.0 + 0.01 * (y1 - y0);
        std::vector<TopoDS_Shape> down, up;
        for (TopExp_Explorer faceIt(*divided, TopAbs_FACE); faceIt.More(); faceIt.Next()) {
            const PullFacing facing = FacingOf(faceIt.Current());
            if (facing == PullFacing::Down) down.push_back(faceIt.Current());
            if (facing == PullFacing::Up) up.push_back(faceIt.Current());
        }
        sweeps.down = Sweep(*divided, down, gp_Vec(0.0, -(std::max(y1, bottom) - bottom + margin), 0.0));
        sweeps.up = Sweep(*divided, up, gp_Vec(0.0, top - std::min(y0, top) + margin, 0.0));
        sweeps.part = *divided;
        if (sweeps.down.IsNull() || sweeps.up.IsNull()) {
            sweeps.failure = "the kernel could not sweep it along the pull";
            sweeps = PullSweeps{{}, {}, {}, sweeps.failure};
        }
    } catch (const Standard_Failure&) {
        sweeps = PullSweeps{};
        sweeps.failure = "the kernel could not sweep it along the pull";
    }
    return sweeps;
}

} // namespace tavrel
