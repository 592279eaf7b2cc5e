#include "analysis/Millability.h"

#include "analysis/HalfTriangulation.h"
#include "analysis/InParallel.h"
#include "analysis/MillCorners.h"
#include "analysis/TriangleRays.h"
#include "document/TextFormat.h"

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace tavrel {
namespace {

using Vec = std::array<double, 3>;

constexpr double kPi = 3.14159265358979323846;
// Faces within this many degrees of the milling axis are walls: neither facing the tool nor
// away from it, and only material facing the ray more steeply blocks it.
constexpr double kVerticalDegrees = 0.5;
// Rays start this share of the half's size off their triangle.
constexpr double kInset = 1e-5;
// A wall a sideways ray meets within about 3° of its plane is passed over.
constexpr double kGrazing = 0.05;
// Gaps are measured between chords of a 0.05 mm mesh, which stand up to that much inside
// each wall: a gap counts as narrower than the tool only beyond this, mm.
constexpr double kGapTolerance = 0.1;
// A point counts as deeper than the flutes reach beyond this, mm.
constexpr double kDepthTolerance = 0.01;
// Hidden regions under this share of the half's area are rays that grazed an edge.
constexpr double kNoiseShare = 1e-5;

Vec Add(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec Scaled(const Vec& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double Sin(double degrees) { return std::sin(degrees * kPi / 180.0); }

constexpr size_t kBlock = 1024;

// How the tool reaches a triangle.
enum class Reach : uint8_t {
    None,   // degenerate: no normal to judge it by
    Tool,   // faces the tool with nothing in the way
    Side,   // a wall with nothing over it: the side of the tool cuts it
    Back,   // open only to the back of the half
    Hidden, // from neither side
};

struct Triangles {
    const HalfTriangulation& mesh;
    std::vector<Vec> centres;
    double size = 0.0;        // the half's diagonal
    double toolExtreme = 0.0; // the parting face: the nodes' furthest reach towards the tool

    explicit Triangles(const HalfTriangulation& mesh) : mesh(mesh) {
        Vec low{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                std::numeric_limits<double>::max()};
        Vec high = Scaled(low, -1.0);
        for (const Vec& p : mesh.nodes) {
            for (int i = 0; i < 3; ++i) {
                low[i] = std::min(low[i], p[i]);
                high[i] = std::max(high[i], p[i]);
            }
        }
        const Vec span = Add(high, Scaled(low, -1.0));
        size = std::sqrt(Dot(span, span));
        centres.reserve(mesh.triangles.size());
        for (const auto& t : mesh.triangles)
            centres.push_back(Scaled(Add(Add(mesh.nodes[t[0]], mesh.nodes[t[1]]), mesh.nodes[t[2]]), 1.0 / 3.0));
    }

    // The triangle's corner furthest below the parting face.
    uint32_t DeepestCorner(uint32_t t, const Vec& toolSide) const {
        uint32_t deepest = mesh.triangles[t][0];
        for (const uint32_t v : mesh.triangles[t])
            if (Dot(mesh.nodes[v], toolSide) < Dot(mesh.nodes[deepest], toolSide)) deepest = v;
        return deepest;
    }
};

std::unique_ptr<TriangleRays> RaysOf(const HalfTriangulation& mesh) {
    std::vector<double> corners;
    corners.reserve(9 * mesh.triangles.size());
    for (const auto& t : mesh.triangles)
        for (const uint32_t v : t)
            corners.insert(corners.end(), mesh.nodes[v].begin(), mesh.nodes[v].end());
    return std::make_unique<TriangleRays>(corners, mesh.normals);
}

std::vector<Reach> ReachOf(const Triangles& triangles, const TriangleRays& rays, const Vec& toolSide) {
    const HalfTriangulation& mesh = triangles.mesh;
    std::vector<Reach> reach(mesh.triangles.size(), Reach::None);
    const double vertical = Sin(kVerticalDegrees);
    const double inset = kInset * triangles.size;
    const Vec back = Scaled(toolSide, -1.0);
    const auto judge = [&](size_t t) {
        const Vec& normal = mesh.normals[t];
        if (Dot(normal, normal) == 0.0) return Reach::None;
        const Vec origin = Add(triangles.centres[t], Scaled(normal, inset));
        const double along = Dot(normal, toolSide);
        const auto open = [&](const Vec& direction) { return !rays.Blocked(origin, direction, vertical); };
        if (along > vertical) return open(toolSide) ? Reach::Tool : Reach::Hidden;
        if (along >= -vertical) return open(toolSide) ? Reach::Side : open(back) ? Reach::Back : Reach::Hidden;
        return open(back) ? Reach::Back : Reach::Hidden;
    };
    std::atomic<bool> failed{false};
    InParallel(reach.size(), kBlock, [&](size_t first, size_t last) {
        try {
            for (size_t t = first; t < last; ++t)
                reach[t] = judge(t);
        } catch (const std::exception&) {
            failed = true;
        }
    });
    if (failed) throw std::runtime_error("the rays along the milling direction could not be cast");
    return reach;
}

// Faces that meet the back of the half: openings through it, such as the sprue, ejector
// holes and the blank's own sides, which no tool plunges to the bottom of.
std::vector<bool> ThroughFaces(const HalfTriangulation& mesh, const std::vector<Reach>& reach) {
    std::vector<bool> backCorner;
    for (size_t t = 0; t < reach.size(); ++t) {
        if (reach[t] != Reach::Back) continue;
        for (const uint32_t v : mesh.welded[t]) {
            if (v >= backCorner.size()) backCorner.resize(v + 1, false);
            backCorner[v] = true;
        }
    }
    std::vector<bool> through(mesh.faces.size(), false);
    for (size_t t = 0; t < mesh.triangles.size(); ++t)
        for (const uint32_t v : mesh.welded[t])
            if (v < backCorner.size() && backCorner[v]) through[mesh.faceOf[t]] = true;
    return through;
}

Vec NearestCentre(const Triangles& triangles, const std::vector<uint32_t>& group, const Vec& point) {
    Vec best = triangles.centres[group.front()];
    double distance = std::numeric_limits<double>::infinity();
    for (const uint32_t t : group) {
        const Vec offset = Add(triangles.centres[t], Scaled(point, -1.0));
        if (Dot(offset, offset) < distance) {
            distance = Dot(offset, offset);
            best = triangles.centres[t];
        }
    }
    return best;
}

std::string Millimetres(double value, int decimals) { return FormatFixed(value, decimals) + " mm"; }

void HiddenIssues(const Triangles& triangles, const std::vector<Reach>& reach, MillabilityReport& report) {
    std::vector<uint32_t> hidden;
    for (uint32_t t = 0; t < reach.size(); ++t)
        if (reach[t] == Reach::Hidden) hidden.push_back(t);
    std::vector<MillIssue> issues;
    for (std::vector<uint32_t>& group : ConnectedGroups(triangles.mesh, hidden)) {
        double area = 0.0;
        Vec centre{0, 0, 0};
        for (const uint32_t t : group) {
            area += triangles.mesh.areas[t];
            centre = Add(centre, Scaled(triangles.centres[t], triangles.mesh.areas[t]));
        }
        if (!(area > kNoiseShare * report.totalArea)) continue;
        report.hiddenArea += area;
        MillIssue issue;
        issue.kind = MillIssueKind::Hidden;
        issue.figure = area;
        issue.point = NearestCentre(triangles, group, Scaled(centre, 1.0 / area));
        issue.text =
            "Hidden from the milling direction: " + FormatFixed(area, 1) + " mm\u00b2 that needs another set-up or EDM";
        issue.triangles = std::move(group);
        issues.push_back(std::move(issue));
    }
    std::stable_sort(issues.begin(), issues.end(),
                     [](const MillIssue& a, const MillIssue& b) { return a.figure > b.figure; });
    report.issues.insert(report.issues.end(), issues.begin(), issues.end());
}

// Walls closer to the wall across from them than the tool is wide, measured along each wall
// triangle's normal turned square to the axis.
void GapIssues(const Triangles& triangles, const TriangleRays& rays, const std::vector<Reach>& reach,
               const Vec& toolSide, MillabilityReport& report) {
    const HalfTriangulation& mesh = triangles.mesh;
    const double diameter = 2.0 * report.tool.radius;
    if (!(diameter > kGapTolerance)) return;
    const double wall = std::sin(kMillWallDegrees * kPi / 180.0);
    const double inset = kInset * triangles.size;
    std::vector<double> width(mesh.triangles.size(), std::numeric_limits<double>::infinity());
    std::vector<uint32_t> across(mesh.triangles.size(), 0);
    const auto measure = [&](size_t t) {
        if (reach[t] != Reach::Tool && reach[t] != Reach::Side) return;
        const Vec& normal = mesh.normals[t];
        const double along = Dot(normal, toolSide);
        if (std::abs(along) >= wall) return;
        Vec sideways = Add(normal, Scaled(toolSide, -along));
        sideways = Scaled(sideways, 1.0 / std::sqrt(Dot(sideways, sideways)));
        const Vec origin = Add(triangles.centres[t], Scaled(sideways, inset));
        size_t entered = 0;
        if (const auto distance = rays.Entry(origin, sideways, kGrazing, t, &entered)) {
            width[t] = *distance + inset;
            across[t] = static_cast<uint32_t>(entered);
        }
    };
    std::atomic<bool> failed{false};
    InParallel(width.size(), kBlock, [&](size_t first, size_t last) {
        try {
            for (size_t t = first; t < last; ++t)
                measure(t);
        } catch (const std::exception&) {
            failed = true;
        }
    });
    if (failed) throw std::runtime_error("the rays across the walls could not be cast");
    // The walls on either side of a gap are one issue, and so are the narrow places of one
    // face, such as the turns of a thread.
    std::vector<uint32_t> narrow;
    std::vector<std::pair<uint32_t, uint32_t>> links;
    std::vector<int64_t> firstOfFace(mesh.faces.size(), -1);
    for (uint32_t t = 0; t < width.size(); ++t) {
        if (!(width[t] < diameter - kGapTolerance)) continue;
        narrow.push_back(t);
        links.emplace_back(t, across[t]);
        int64_t& first = firstOfFace[mesh.faceOf[t]];
        if (first < 0) first = t;
        links.emplace_back(t, static_cast<uint32_t>(first));
    }
    std::vector<MillIssue> issues;
    for (std::vector<uint32_t>& group : ConnectedGroups(mesh, narrow, links)) {
        const uint32_t narrowest =
            *std::min_element(group.begin(), group.end(), [&](uint32_t a, uint32_t b) { return width[a] < width[b]; });
        MillIssue issue;
        issue.kind = MillIssueKind::Gap;
        issue.figure = width[narrowest];
        issue.point = triangles.centres[narrowest];
        issue.text =
            "Gap " + Millimetres(issue.figure, 2) + " wide, narrower than the tool (" + Millimetres(diameter, 2) + ")";
        issue.triangles = std::move(group);
        issues.push_back(std::move(issue));
    }
    std::stable_sort(issues.begin(), issues.end(),
                     [](const MillIssue& a, const MillIssue& b) { return a.figure < b.figure; });
    report.issues.insert(report.issues.end(), issues.begin(), issues.end());
}

// The deepest point the tool must reach, and what lies deeper than its flutes.
void DepthIssues(const Triangles& triangles, const std::vector<Reach>& reach, const Vec& toolSide,
                 MillabilityReport& report) {
    const HalfTriangulation& mesh = triangles.mesh;
    const std::vector<bool> through = ThroughFaces(mesh, reach);
    std::vector<double> depth(mesh.triangles.size(), 0.0);
    std::vector<uint32_t> deep;
    for (uint32_t t = 0; t < depth.size(); ++t) {
        if ((reach[t] != Reach::Tool && reach[t] != Reach::Side) || through[mesh.faceOf[t]]) continue;
        const uint32_t corner = triangles.DeepestCorner(t, toolSide);
        depth[t] = triangles.toolExtreme - Dot(mesh.nodes[corner], toolSide);
        if (depth[t] > report.deepestReach) {
            report.deepestReach = depth[t];
            report.deepestPoint = mesh.nodes[corner];
        }
        if (depth[t] > report.tool.fluteLength + kDepthTolerance) deep.push_back(t);
    }
    std::vector<MillIssue> issues;
    for (std::vector<uint32_t>& group : ConnectedGroups(mesh, deep)) {
        const uint32_t deepest =
            *std::max_element(group.begin(), group.end(), [&](uint32_t a, uint32_t b) { return depth[a] < depth[b]; });
        MillIssue issue;
        issue.kind = MillIssueKind::Deep;
        issue.figure = depth[deepest];
        issue.point = triangles.centres[deepest];
        issue.text = "Reaches " + Millimetres(issue.figure, 1) + " below the parting face, beyond the flute length (" +
                     Millimetres(report.tool.fluteLength, 1) + ")";
        issue.triangles = std::move(group);
        issues.push_back(std::move(issue));
    }
    std::stable_sort(issues.begin(), issues.end(),
                     [](const MillIssue& a, const MillIssue& b) { return a.figure > b.figure; });
    report.issues.insert(report.issues.end(), issues.begin(), issues.end());
}

void Analyse(const HalfTriangulation& mesh, const Vec& toolSide, MillabilityReport& report) {
    Triangles triangles(mesh);
    triangles.toolExtreme = -std::numeric_limits<double>::max();
    for (const Vec& p : mesh.nodes)
        triangles.toolExtreme = std::max(triangles.toolExtreme, Dot(p, toolSide));
    for (const double area : mesh.areas)
        report.totalArea += area;
    const std::unique_ptr<TriangleRays> rays = RaysOf(mesh);
    const std::vector<Reach> reach = ReachOf(triangles, *rays, toolSide);
    HiddenIssues(triangles, reach, report);
    // A corner wholly within hidden faces is part of what the hidden issue reports already.
    for (MillIssue& issue : TightCorners(mesh, toolSide, report.tool)) {
        const bool hidden =
            !issue.triangles.empty() && std::all_of(issue.triangles.begin(), issue.triangles.end(),
                                                    [&](uint32_t t) { return reach[t] == Reach::Hidden; });
        if (!hidden) report.issues.push_back(std::move(issue));
    }
    GapIssues(triangles, *rays, reach, toolSide, report);
    DepthIssues(triangles, reach, toolSide, report);
}

// A report that says why the half could not be judged, and nothing else.
MillabilityReport Failed(const MillingTool& tool, const Vec& toolSide, const std::string& why) {
    MillabilityReport report;
    report.tool = tool;
    report.toolSide = toolSide;
    report.failure = why;
    return report;
}

} // namespace

size_t MillabilityReport::Count(MillIssueKind kind) const {
    return static_cast<size_t>(
        std::count_if(issues.begin(), issues.end(), [kind](const MillIssue& issue) { return issue.kind == kind; }));
}

std::array<double, 3> MillingSideOf(const TopoDS_Shape& half) {
    Bnd_Box box;
    try {
        if (!half.IsNull()) BRepBndLib::Add(half, box);
    } catch (const Standard_Failure&) {
        box.SetVoid();
    }
    if (box.IsVoid()) return {0.0, -1.0, 0.0};
    const double middle = 0.5 * (box.CornerMin().Y() + box.CornerMax().Y());
    return {0.0, middle > 0.0 ? -1.0 : 1.0, 0.0};
}

MillabilityReport AnalyseMillability(const TopoDS_Shape& half, const std::array<double, 3>& toolSide,
                                     const MillingTool& tool) {
    const double length = std::sqrt(Dot(toolSide, toolSide));
    if (!(length > 0.0) || !std::isfinite(length) || !ToolRadiusInRange(tool.radius) ||
        !FluteLengthInRange(tool.fluteLength))
        return Failed(tool, toolSide, "no milling direction or tool to judge the half by");
    const Vec side = Scaled(toolSide, 1.0 / length);
    try {
        const HalfTriangulation mesh = TriangulateHalf(half);
        if (mesh.triangles.empty()) return Failed(tool, side, "the half could not be meshed");
        MillabilityReport report;
        report.tool = tool;
        report.toolSide = side;
        report.triangleCount = mesh.triangles.size();
        Analyse(mesh, side, report);
        report.analysed = true;
        return report;
    } catch (const Standard_Failure& failure) {
        return Failed(tool, side, std::string("the kernel failed: ") + failure.GetMessageString());
    } catch (const std::exception& failure) {
        return Failed(tool, side, failure.what());
    }
}

} // namespace tavrel
