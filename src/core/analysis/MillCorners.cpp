#include "analysis/MillCorners.h"

#include "document/TextFormat.h"

#include <BRepAdaptor_Curve2d.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRep_Tool.hxx>
#include <ChFi3d.hxx>
#include <Poly_PolygonOnTriangulation.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopTools_DataMapOfShapeInteger.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <unordered_set>

namespace tavrel {
namespace {

using Vec = std::array<double, 3>;

constexpr double kPi = 3.14159265358979323846;
// What a tool may leave in a sharp corner unreported, mm: the facets of a meshed part's round
// meet at angles the tool rounds off by less than this.
constexpr double kCornerTolerance = 0.01;
// A rounding this close to the tool's radius takes the tool, mm.
constexpr double kRadiusTolerance = 0.005;
// Faces meeting within this angle at an edge continue one another.
constexpr double kTangentDegrees = 1.0;
// Points of a curved face whose curvature is read: analytic faces vary little, free-form ones may.
constexpr int kAnalyticSamples = 24;
constexpr int kFreeFormSamples = 200;

double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec Of(const gp_XYZ& v) { return {v.X(), v.Y(), v.Z()}; }
Vec Cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Sin(double degrees) { return std::sin(degrees * kPi / 180.0); }
double Cos(double degrees) { return std::cos(degrees * kPi / 180.0); }
std::string Millimetres(double value) { return FormatFixed(value, 2) + " mm"; }

// The face's outward unit normal where the edge runs through its middle; false where the
// surface has none.
bool NormalAtEdge(const TopoDS_Edge& edge, const TopoDS_Face& face, Vec& normal, gp_Pnt* point = nullptr) {
    const BRepAdaptor_Curve2d onFace(edge, face);
    const gp_Pnt2d uv = onFace.Value(0.5 * (onFace.FirstParameter() + onFace.LastParameter()));
    const BRepAdaptor_Surface surface(face, false);
    if (!OutwardNormal(face, surface, uv.X(), uv.Y(), normal)) return false;
    if (point) *point = surface.Value(uv.X(), uv.Y());
    return true;
}

// The triangles of the face along the edge: those with two corners on the edge's polygon,
// or the one nearest the point when the edge has no polygon on the face's triangulation.
void AddEdgeTriangles(const HalfTriangulation& mesh, const FaceSpan& span, const TopoDS_Edge& edge, const gp_Pnt& point,
                      std::vector<uint32_t>& triangles) {
    TopLoc_Location location;
    const Handle(Poly_Triangulation) triangulation = BRep_Tool::Triangulation(span.face, location);
    Handle(Poly_PolygonOnTriangulation) polygon;
    if (!triangulation.IsNull()) polygon = BRep_Tool::PolygonOnTriangulation(edge, triangulation, location);
    const uint32_t last = span.firstTriangle + span.triangleCount;
    if (polygon.IsNull()) {
        uint32_t nearest = span.firstTriangle;
        double best = std::numeric_limits<double>::infinity();
        for (uint32_t t = span.firstTriangle; t < last; ++t) {
            double distance = 0.0;
            for (const uint32_t v : mesh.triangles[t])
                distance += point.SquareDistance(gp_Pnt(mesh.nodes[v][0], mesh.nodes[v][1], mesh.nodes[v][2]));
            if (distance < best) best = distance, nearest = t;
        }
        if (span.triangleCount > 0) triangles.push_back(nearest);
        return;
    }
    std::unordered_set<uint32_t> onEdge;
    for (Standard_Integer i = 1; i <= polygon->NbNodes(); ++i)
        onEdge.insert(span.firstNode + static_cast<uint32_t>(polygon->Node(i)) - 1);
    for (uint32_t t = span.firstTriangle; t < last; ++t) {
        int corners = 0;
        for (const uint32_t v : mesh.triangles[t])
            corners += onEdge.count(v) ? 1 : 0;
        if (corners >= 2) triangles.push_back(t);
    }
}

// A sharp concave edge the tool leaves rounded to its radius, or nothing when it makes the
// corner well enough.
std::optional<MillIssue> EdgeCorner(const HalfTriangulation& mesh, const TopoDS_Edge& edge, const FaceSpan& a,
                                    const FaceSpan& b, const Vec& toolSide, const MillingTool& tool) {
    gp_Pnt point;
    Vec na, nb;
    if (!NormalAtEdge(edge, a.face, na, &point) || !NormalAtEdge(edge, b.face, nb)) return std::nullopt;
    // The tool's circle touching both faces stands this far off the corner along its bisector.
    const double half = 0.5 * std::acos(std::clamp(Dot(na, nb), -1.0, 1.0));
    const double left = tool.radius * (1.0 / std::max(std::cos(half), 1e-9) - 1.0);
    // Whether the edge is concave is the costlier question, asked only of edges that matter.
    if (!(left > kCornerTolerance) ||
        ChFi3d::DefineConnectType(edge, a.face, b.face, Sin(kTangentDegrees), Standard_False) != ChFiDS_Concave)
        return std::nullopt;
    const double along[2] = {Dot(na, toolSide), Dot(nb, toolSide)};
    const bool floor = along[0] > Cos(kMillFloorDegrees) || along[1] > Cos(kMillFloorDegrees);
    if (floor && tool.shape == EndMill::Flat) return std::nullopt;
    const bool walls = std::abs(along[0]) < Sin(kMillWallDegrees) && std::abs(along[1]) < Sin(kMillWallDegrees);

    MillIssue issue;
    issue.kind = MillIssueKind::Corner;
    issue.point = Of(point.XYZ());
    const std::string rounded = "rounded to " + Millimetres(tool.radius);
    if (walls) {
        issue.text = "Sharp inside corner between walls: the tool leaves it " + rounded;
    } else if (floor) {
        issue.text = "Sharp corner at a floor: a ball end mill leaves it " + rounded + " (a flat one would not)";
    } else {
        issue.text = "Sharp inside edge: the tool leaves it " + rounded;
    }
    AddEdgeTriangles(mesh, a, edge, point, issue.triangles);
    AddEdgeTriangles(mesh, b, edge, point, issue.triangles);
    std::sort(issue.triangles.begin(), issue.triangles.end());
    issue.triangles.erase(std::unique(issue.triangles.begin(), issue.triangles.end()), issue.triangles.end());
    return issue;
}

void SharpEdges(const HalfTriangulation& mesh, const Vec& toolSide, const MillingTool& tool,
                std::vector<MillIssue>& issues) {
    TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
    TopExp::MapShapesAndAncestors(mesh.shape, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
    TopTools_DataMapOfShapeInteger spanOf;
    for (size_t i = 0; i < mesh.faces.size(); ++i)
        spanOf.Bind(mesh.faces[i].face, static_cast<int>(i));
    for (int e = 1; e <= edgeFaces.Extent(); ++e) {
        const TopoDS_Edge& edge = TopoDS::Edge(edgeFaces.FindKey(e));
        if (BRep_Tool::Degenerated(edge)) continue;
        std::vector<int> faces;
        for (const TopoDS_Shape& face : edgeFaces(e)) {
            const int* span = spanOf.Seek(face);
            if (span && std::find(faces.begin(), faces.end(), *span) == faces.end()) faces.push_back(*span);
        }
        // A seam runs within one face, and an edge of more than two faces has no one corner.
        if (faces.size() != 2) continue;
        try {
            if (auto issue = EdgeCorner(mesh, edge, mesh.faces[faces[0]], mesh.faces[faces[1]], toolSide, tool))
                issues.push_back(std::move(*issue));
        } catch (const Standard_Failure&) {
            // An edge the kernel cannot judge is passed over.
        }
    }
}

// The tightest inward curvature of the face the tool must fit, 1/mm, and where; zero when
// the face curves inward nowhere the tool's shape minds.
double TightestCurvature(const FaceSpan& span, const Vec& toolSide, EndMill shape, gp_Pnt& at) {
    const BRepAdaptor_Surface surface(span.face, false);
    const GeomAbs_SurfaceType type = surface.GetType();
    if (type == GeomAbs_Plane || !span.triangulation->HasUVNodes()) return 0.0;
    const bool analytic =
        type == GeomAbs_Cylinder || type == GeomAbs_Cone || type == GeomAbs_Sphere || type == GeomAbs_Torus;
    const int nodes = span.triangulation->NbNodes();
    const int stride = std::max(1, nodes / (analytic ? kAnalyticSamples : kFreeFormSamples));
    const double sign = span.face.Orientation() == TopAbs_REVERSED ? -1.0 : 1.0;
    BRepLProp_SLProps props(surface, 2, Precision::Confusion());
    double tightest = 0.0;
    for (int i = 1; i <= nodes; i += stride) {
        const gp_Pnt2d uv = span.triangulation->UVNode(i);
        props.SetParameters(uv.X(), uv.Y());
        if (!props.IsNormalDefined() || !props.IsCurvatureDefined()) continue;
        // Positive where the face curves towards the air, as an inside rounding does.
        const double k1 = sign * props.MaxCurvature(), k2 = sign * props.MinCurvature();
        double inward = std::max(k1, k2);
        if (shape == EndMill::Flat) {
            // A flat end mill fits the face's section across its axis, which matters at walls only.
            const Vec n = Of(props.Normal().XYZ() * sign);
            const double along = Dot(n, toolSide);
            if (std::abs(along) >= Sin(kMillWallDegrees)) continue;
            Vec across = Cross(toolSide, n);
            const double length = std::sqrt(Dot(across, across));
            if (!(length > 0.0)) continue;
            for (double& c : across)
                c /= length;
            double bend = k1;
            if (!props.IsUmbilic()) {
                gp_Dir first, second;
                props.CurvatureDirections(first, second);
                const double c1 = Dot(across, Of(first.XYZ())), c2 = Dot(across, Of(second.XYZ()));
                bend = k1 * c1 * c1 + k2 * c2 * c2;
            }
            inward = bend / std::sqrt(1.0 - along * along);
        }
        if (inward > tightest) {
            tightest = inward;
            at = props.Value();
        }
    }
    return tightest;
}

void CurvedFaces(const HalfTriangulation& mesh, const Vec& toolSide, const MillingTool& tool,
                 std::vector<MillIssue>& issues) {
    for (const FaceSpan& span : mesh.faces) {
        try {
            gp_Pnt at;
            const double curvature = TightestCurvature(span, toolSide, tool.shape, at);
            if (!(curvature > 0.0) || !(1.0 / curvature < tool.radius - kRadiusTolerance)) continue;
            MillIssue issue;
            issue.kind = MillIssueKind::Corner;
            issue.figure = 1.0 / curvature;
            issue.text = "Inside radius " + Millimetres(issue.figure) + ", tighter than the tool (" +
                         Millimetres(tool.radius) + ")";
            issue.point = Of(at.XYZ());
            for (uint32_t k = 0; k < span.triangleCount; ++k)
                issue.triangles.push_back(span.firstTriangle + k);
            issues.push_back(std::move(issue));
        } catch (const Standard_Failure&) {
            // A face whose curvature the kernel cannot read is passed over.
        }
    }
}

} // namespace

std::vector<MillIssue> TightCorners(const HalfTriangulation& mesh, const Vec& toolSide, const MillingTool& tool) {
    std::vector<MillIssue> issues;
    if (!(tool.radius > 0.0f) || mesh.shape.IsNull()) return issues;
    SharpEdges(mesh, toolSide, tool, issues);
    CurvedFaces(mesh, toolSide, tool, issues);
    std::stable_sort(issues.begin(), issues.end(),
                     [](const MillIssue& a, const MillIssue& b) { return a.figure < b.figure; });
    return issues;
}

} // namespace tavrel
