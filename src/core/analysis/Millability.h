#pragma once

#include "document/MillingTool.h"

#include <TopoDS_Shape.hxx>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tavrel {

enum class MillIssueKind : uint8_t {
    Hidden, // the tool cannot see it straight along its axis: another set-up or EDM
    Corner, // an inside corner or rounding tighter than the tool
    Gap,    // walls closer together than the tool is wide
    Deep,   // further below the parting face than the flutes reach
};
inline constexpr size_t kMillIssueKinds = 4;

struct MillIssue {
    MillIssueKind kind = MillIssueKind::Hidden;
    std::string text;                // "Gap 1.50 mm wide, narrower than the tool (2.00 mm)"
    std::array<double, 3> point{};   // where it is, mm
    std::vector<uint32_t> triangles; // of the half's triangulation, ascending
    // mm² hidden, the corner's radius (0 for a sharp one), the gap's width or the depth, mm.
    double figure = 0.0;
};

// One mould half milled from its parting face with an end mill along the milling axis.
struct MillabilityReport {
    bool analysed = false;
    std::string failure;                      // why the half could not be analysed
    std::array<double, 3> toolSide{0, -1, 0}; // unit, from the half towards the tool
    MillingTool tool;
    // Triangles of the triangulation the issues number: the half's display mesh when the
    // half was analysed with the triangulation that mesh was made from.
    size_t triangleCount = 0;
    double totalArea = 0.0, hiddenArea = 0.0; // mm²
    double deepestReach = 0.0;                // mm below the parting face, of what the tool reaches
    std::array<double, 3> deepestPoint{};
    std::vector<MillIssue> issues; // hidden, corners, gaps, deep, each worst first
    size_t Count(MillIssueKind kind) const;
};

// The side a half is milled from: its parting face's. -Y for a half lying mostly above the
// parting plane (the upper half, cut up into from below), +Y for one below it.
std::array<double, 3> MillingSideOf(const TopoDS_Shape& half);

// Judges the half for the tool coming from `toolSide` (a unit vector): the faces it cannot
// reach straight along its axis, the inside corners and gaps too tight for it and what lies
// deeper than its flutes. Faces facing away from the tool that are open to the back of the
// half (the back itself) are left to the set-up that squares the blank, and openings through
// to the back count for no depth. Works on the half's own triangulation when it has one.
MillabilityReport AnalyseMillability(const TopoDS_Shape& half, const std::array<double, 3>& toolSide,
                                     const MillingTool& tool);

} // namespace tavrel
