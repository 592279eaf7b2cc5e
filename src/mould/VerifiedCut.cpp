#include "mould/VerifiedCut.h"

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBndLib.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>
#include <TopTools_ListOfShape.hxx>

#include <cmath>
#include <optional>

namespace tavrel {
namespace {

Bnd_Box BoxOf(const TopoDS_Shape& shape) {
    Bnd_Box box;
    BRepBndLib::Add(shape, box);
    return box;
}

std::optional<TopoDS_Shape> Subtract(const TopoDS_Shape& work, const TopoDS_Shape& tool, double fuzzy) {
    try {
        BRepAlgoAPI_Cut cut;
        TopTools_ListOfShape arguments, tools;
        arguments.Append(work);
        tools.Append(tool);
        cut.SetArguments(arguments);
        cut.SetTools(tools);
        if (fuzzy > 0.0) cut.SetFuzzyValue(fuzzy);
        cut.Build();
        if (!cut.IsDone() || cut.Shape().IsNull()) return std::nullopt;
        return cut.Shape();
    } catch (const Standard_Failure&) {
        return std::nullopt;
    }
}

std::optional<double> OverlapVolume(const TopoDS_Shape& work, const TopoDS_Shape& tool) {
    try {
        BRepAlgoAPI_Common common(work, tool);
        if (!common.IsDone()) return std::nullopt;
        return ShapeVolume(common.Shape());
    } catch (const Standard_Failure&) {
        return std::nullopt;
    }
}

bool Agrees(double removed, double expected) { return std::abs(removed - expected) <= 1e-3 * expected + 1e-3; }

} // namespace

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
    volume = ShapeVolume(half);
    const Bnd_Box box = BoxOf(half);
    fuzzy = box.IsVoid() ? 1e-6 : 1e-5 * std::sqrt(box.SquareExtent());
}

CutOutcome VerifiedCutter::Cut(const TopoDS_Shape& tool, ToolCut& record) {
    if (tool.IsNull()) return CutOutcome::Skipped;
    const auto result = Subtract(work, tool, 0.0);
    if (!result) {
        record.failed = true;
        return CutOutcome::Failed;
    }
    if (!verify) {
        work = *result;
        return CutOutcome::Done;
    }

    double after = ShapeVolume(*result);
    double removed = volume - after;
    const double toolVolume = ShapeVolume(tool);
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

    std::optional<double> expected = OverlapVolume(work, tool);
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
        if (const auto retried = Subtract(work, tool, fuzzy)) {
            after = ShapeVolume(*retried);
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
