#include "mould/VerifiedCut.h"

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBndLib.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepGProp_Domain.hxx>
#include <BRepGProp_Face.hxx>
#include <BRepGProp_Vinert.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include <cmath>
#include <optional>

namespace tavrel {
namespace {

Bnd_Box BoxOf(const TopoDS_Shape& shape) {
    Bnd_Box box;
    BRepBndLib::Add(shape, box);
    return box;
}

std::optional<TopoDS_Shape> Subtract(const TopoDS_Shape& work, const TopoDS_Shape& tool, double fuzzy,
                                     bool checkInverted) {
    try {
        BRepAlgoAPI_Cut cut;
        TopTools_ListOfShape arguments, tools;
        arguments.Append(work);
        tools.Append(tool);
        cut.SetArguments(arguments);
        cut.SetTools(tools);
        // A cut found wrong leaves the half as it was, so the kernel must not change its arguments.
        cut.SetNonDestructive(true);
        cut.SetCheckInverted(checkInverted);
        if (fuzzy > 0.0) cut.SetFuzzyValue(fuzzy);
        cut.Build();
        if (!cut.IsDone() || cut.Shape().IsNull()) return std::nullopt;
        return cut.Shape();
    } catch (const Standard_Failure&) {
        return std::nullopt;
    }
}

std::optional<double> OverlapVolume(const TopoDS_Shape& work, const TopoDS_Shape& tool, VolumeLedger& ledger) {
    try {
        BRepAlgoAPI_Common common;
        TopTools_ListOfShape arguments, tools;
        arguments.Append(work);
        tools.Append(tool);
        common.SetArguments(arguments);
        common.SetTools(tools);
        common.SetNonDestructive(true);
        common.Build();
        if (!common.IsDone()) return std::nullopt;
        return ledger.Volume(common.Shape());
    } catch (const Standard_Failure&) {
        return std::nullopt;
    }
}

bool Agrees(double removed, double expected) { return std::abs(removed - expected) <= 1e-3 * expected + 1e-3; }

bool Opposite(TopAbs_Orientation a, TopAbs_Orientation b) {
    return (a == TopAbs_FORWARD && b == TopAbs_REVERSED) || (a == TopAbs_REVERSED && b == TopAbs_FORWARD);
}

} // namespace

std::optional<double> VolumeLedger::Contribution(const TopoDS_Shape& shape) {
    // Measured from the origin for every face: a whole-shape integration measures from the
    // shape's own centre, which would make the contributions of one face differ between shapes.
    try {
        const TopoDS_Face& face = TopoDS::Face(shape);
        TopLoc_Location location;
        if (BRep_Tool::Surface(face, location).IsNull()) return std::nullopt;
        BRepGProp_Face surface(face);
        BRepGProp_Vinert integral;
        integral.SetLocation(gp_Pnt(0.0, 0.0, 0.0));
        if (surface.NaturalRestriction()) {
            integral.Perform(surface);
        } else {
            BRepGProp_Domain domain(face);
            integral.Perform(surface, domain);
        }
        return integral.Mass();
    } catch (const Standard_Failure&) {
        return std::nullopt;
    }
}

std::optional<double> VolumeLedger::SignedVolume(const TopoDS_Shape& shape) {
    double sum = 0.0;
    for (TopExp_Explorer faceIt(shape, TopAbs_FACE); faceIt.More(); faceIt.Next()) {
        const TopoDS_Shape& face = faceIt.Current();
        const TopAbs_Orientation orientation = face.Orientation();
        // The kernel leaves internal and external faces out of a volume too.
        if (orientation != TopAbs_FORWARD && orientation != TopAbs_REVERSED) continue;
        if (const auto* known = faces.Seek(face)) {
            if (known->second == orientation) {
                sum += known->first;
                continue;
            }
            if (Opposite(known->second, orientation)) {
                sum -= known->first;
                continue;
            }
        }
        const std::optional<double> contribution = Contribution(face);
        if (!contribution) return std::nullopt;
        sum += *contribution;
        if (!faces.IsBound(face)) faces.Bind(face, {*contribution, orientation});
    }
    return sum;
}

double VolumeLedger::Volume(const TopoDS_Shape& shape) {
    if (shape.IsNull()) return 0.0;
    const std::optional<double> sum = SignedVolume(shape);
    return sum ? std::abs(*sum) : ShapeVolume(shape);
}

bool VolumeLedger::Outward(const TopoDS_Shape& shape) {
    for (TopExp_Explorer solidIt(shape, TopAbs_SOLID); solidIt.More(); solidIt.Next()) {
        const std::optional<double> sum = SignedVolume(solidIt.Current());
        if (!sum || *sum <= 0.0) return false;
    }
    return true;
}

double ShapeVolume(const TopoDS_Shape& shape) {
    if (shape.IsNull()) return 0.0;
    try {
        GProp_GProps props;
        BRepGProp::VolumeProperties(shape, props);
        return std::abs(props.Mass());
    } catch (const Standard_Failure&) {
        return 0.0;
    }
}

bool IsValidShape(const TopoDS_Shape& shape) {
    try {
        return !shape.IsNull() && BRepCheck_Analyzer(shape).IsValid();
    } catch (const Standard_Failure&) {
        return false;
    }
}

VerifiedCutter::VerifiedCutter(const TopoDS_Shape& half, bool verify) : work(half), verify(verify) {
    if (!verify) return;
    volume = ledger.Volume(half);
    const Bnd_Box box = BoxOf(half);
    fuzzy = box.IsVoid() ? 1e-6 : 1e-5 * std::sqrt(box.SquareExtent());
}

CutOutcome VerifiedCutter::Cut(const TopoDS_Shape& tool, ToolCut& record) {
    if (tool.IsNull()) return CutOutcome::Skipped;
    // The kernel's own check for solids turned inside out classifies a point against every
    // face of the half, on each cut; the signed volumes known here answer the same question.
    const bool outward = verify && ledger.Outward(work) && ledger.Outward(tool);
    const auto result = Subtract(work, tool, 0.0, !outward);
    if (!result) {
        record.failed = true;
        return CutOutcome::Failed;
    }
    if (!verify) {
        work = *result;
        return CutOutcome::Done;
    }

    double after = ledger.Volume(*result);
    double removed = volume - after;
    const double toolVolume = ledger.Volume(tool);
    // Only a cut that looks wrong pays for the overlap check: one that took (almost)
    // nothing although the tool reaches into the half, or more than the tool holds.
    const bool tookNothing = removed < 0.01 * toolVolume && !BoxOf(work).IsOut(BoxOf(tool));
    const bool tookTooMuch = removed > toolVolume * 1.001 + 1e-3;
    if (!tookNothing && !tookTooMuch) {
        work = *result;
        volume = after;
        record.removed = removed;
        return CutOutcome::Done;
    }

    std::optional<double> expected = OverlapVolume(work, tool, ledger);
    // No overlap can hold more than the tool itself: a tool turned inside out makes the
    // kernel take everything but the overlap, in the cut and in the common alike.
    if (expected && *expected > toolVolume * 1.001 + 1e-3) expected.reset();
    if (expected && Agrees(removed, *expected)) {
        work = *result;
        volume = after;
        record.removed = removed;
        return CutOutcome::Done;
    }
    if (expected) {
        if (const auto retried = Subtract(work, tool, fuzzy, !outward)) {
            after = ledger.Volume(*retried);
            removed = volume - after;
            if (Agrees(removed, *expected)) {
                work = *retried;
                volume = after;
                record.removed = removed;
                return CutOutcome::Done;
            }
        }
    }
    record.failed = true;
    record.unverified = true;
    return CutOutcome::Failed;
}

} // namespace tavrel
