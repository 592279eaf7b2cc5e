#include "analysis/HalfTriangulation.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <optional>
#include <unordered_map>

namespace tavrel {
namespace {

using Vec = std::array<double, 3>;

Vec Sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec Cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

bool EveryFaceMeshed(const TopoDS_Shape& shape) {
    bool any = false;
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
        TopLoc_Location location;
        if (BRep_Tool::Triangulation(TopoDS::Face(it.Current()), location).IsNull()) return false;
        any = true;
    }
    return any;
}

// Takes the surface's normal at the triangle's centre in parameters, unless it strays from
// the facet's by more than a right angle, which no chord of a meshed face does.
void FaceNormals(const FaceSpan& span, HalfTriangulation& mesh) {
    const Handle(Poly_Triangulation)& triangulation = span.triangulation;
    const BRepAdaptor_Surface surface(span.face, false);
    const bool plane = surface.GetType() == GeomAbs_Plane;
    std::optional<Vec> planeNormal;
    for (uint32_t k = 0; k < span.triangleCount; ++k) {
        const uint32_t t = span.firstTriangle + k;
        Vec& normal = mesh.normals[t];
        if (Dot(normal, normal) == 0.0 || !triangulation->HasUVNodes()) continue;
        Vec exact;
        if (plane && planeNormal) {
            exact = *planeNormal;
        } else {
            Standard_Integer n1 = 0, n2 = 0, n3 = 0;
            triangulation->Triangle(static_cast<Standard_Integer>(k + 1)).Get(n1, n2, n3);
            const gp_XY uv =
                (triangulation->UVNode(n1).XY() + triangulation->UVNode(n2).XY() + triangulation->UVNode(n3).XY()) /
                3.0;
            if (!OutwardNormal(span.face, surface, uv.X(), uv.Y(), exact)) continue;
            if (plane) planeNormal = exact;
        }
        if (Dot(exact, normal) > 0.0) normal = exact;
    }
}

void CollectFaces(const TopoDS_Shape& shape, HalfTriangulation& mesh) {
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
        const TopoDS_Face& face = TopoDS::Face(it.Current());
        TopLoc_Location location;
        const Handle(Poly_Triangulation) triangulation = BRep_Tool::Triangulation(face, location);
        if (triangulation.IsNull()) continue;
        FaceSpan span{face, triangulation, static_cast<uint32_t>(mesh.triangles.size()),
                      static_cast<uint32_t>(triangulation->NbTriangles()), static_cast<uint32_t>(mesh.nodes.size())};
        const gp_Trsf& trsf = location.Transformation();
        for (Standard_Integer i = 1; i <= triangulation->NbNodes(); ++i) {
            const gp_Pnt p = triangulation->Node(i).Transformed(trsf);
            mesh.nodes.push_back({p.X(), p.Y(), p.Z()});
        }
        const bool reversed = face.Orientation() == TopAbs_REVERSED;
        for (Standard_Integer i = 1; i <= triangulation->NbTriangles(); ++i) {
            Standard_Integer n1 = 0, n2 = 0, n3 = 0;
            triangulation->Triangle(i).Get(n1, n2, n3);
            if (reversed) std::swap(n2, n3);
            const std::array<uint32_t, 3> corners{span.firstNode + n1 - 1, span.firstNode + n2 - 1,
                                                  span.firstNode + n3 - 1};
            mesh.triangles.push_back(corners);
            const Vec& a = mesh.nodes[corners[0]];
            const Vec cross = Cross(Sub(mesh.nodes[corners[1]], a), Sub(mesh.nodes[corners[2]], a));
            const double length = std::sqrt(Dot(cross, cross));
            mesh.areas.push_back(0.5 * length);
            mesh.normals.push_back(length > 0.0 ? Vec{cross[0] / length, cross[1] / length, cross[2] / length}
                                                : Vec{0, 0, 0});
            mesh.faceOf.push_back(static_cast<uint32_t>(mesh.faces.size()));
        }
        mesh.faces.push_back(span);
    }
    for (const FaceSpan& span : mesh.faces) {
        try {
            FaceNormals(span, mesh);
        } catch (const Standard_Failure&) {
            // The face keeps its facets' normals.
        }
    }
}

struct FloatPointHash {
    size_t operator()(const std::array<float, 3>& p) const {
        uint32_t bits[3];
        std::memcpy(bits, p.data(), sizeof bits);
        return (size_t(bits[0]) * 73856093u) ^ (size_t(bits[1]) * 19349663u) ^ (size_t(bits[2]) * 83492791u);
    }
};

// Faces repeat the nodes of the edges they share; the display mesh's floats decide which meet.
void WeldCorners(HalfTriangulation& mesh) {
    std::unordered_map<std::array<float, 3>, uint32_t, FloatPointHash> ids;
    ids.reserve(mesh.nodes.size());
    std::vector<uint32_t> idOf(mesh.nodes.size());
    for (size_t v = 0; v < mesh.nodes.size(); ++v) {
        // Adding zero turns -0 into +0, whose bits differ.
        const std::array<float, 3> p{static_cast<float>(mesh.nodes[v][0]) + 0.0f,
                                     static_cast<float>(mesh.nodes[v][1]) + 0.0f,
                                     static_cast<float>(mesh.nodes[v][2]) + 0.0f};
        idOf[v] = ids.try_emplace(p, static_cast<uint32_t>(ids.size())).first->second;
    }
    mesh.welded.resize(mesh.triangles.size());
    for (size_t t = 0; t < mesh.triangles.size(); ++t)
        for (int k = 0; k < 3; ++k)
            mesh.welded[t][k] = idOf[mesh.triangles[t][k]];
}

uint32_t Root(std::vector<uint32_t>& parent, uint32_t i) {
    while (parent[i] != i)
        i = parent[i] = parent[parent[i]];
    return i;
}

} // namespace

bool OutwardNormal(const TopoDS_Face& face, const BRepAdaptor_Surface& surface, double u, double v,
                   std::array<double, 3>& normal) {
    gp_Pnt point;
    gp_Vec du, dv;
    surface.D1(u, v, point, du, dv);
    const gp_Vec n = du.Crossed(dv);
    const double length = n.Magnitude();
    if (!(length > 1e-12)) return false;
    const double sign = face.Orientation() == TopAbs_REVERSED ? -1.0 / length : 1.0 / length;
    normal = {n.X() * sign, n.Y() * sign, n.Z() * sign};
    return true;
}

HalfTriangulation TriangulateHalf(const TopoDS_Shape& half) {
    HalfTriangulation mesh;
    if (half.IsNull()) return mesh;
    try {
        mesh.shape = half;
        if (!EveryFaceMeshed(half)) {
            // The caller's shape keeps no triangulation of ours.
            mesh.shape = BRepBuilderAPI_Copy(half, true, false).Shape();
            BRepMesh_IncrementalMesh mesher(mesh.shape, 0.05, false, 0.5, true);
        }
        CollectFaces(mesh.shape, mesh);
        WeldCorners(mesh);
    } catch (const Standard_Failure&) {
        mesh = HalfTriangulation{};
    }
    return mesh;
}

std::vector<std::vector<uint32_t>> ConnectedGroups(const HalfTriangulation& mesh, const std::vector<uint32_t>& chosen,
                                                   const std::vector<std::pair<uint32_t, uint32_t>>& links) {
    std::vector<std::pair<uint64_t, uint32_t>> edges;
    edges.reserve(3 * chosen.size());
    for (uint32_t slot = 0; slot < chosen.size(); ++slot) {
        const std::array<uint32_t, 3>& c = mesh.welded[chosen[slot]];
        for (int k = 0; k < 3; ++k) {
            const uint32_t a = c[k], b = c[(k + 1) % 3];
            edges.emplace_back((uint64_t(std::min(a, b)) << 32) | std::max(a, b), slot);
        }
    }
    std::sort(edges.begin(), edges.end());
    std::vector<uint32_t> parent(chosen.size());
    std::iota(parent.begin(), parent.end(), 0u);
    for (size_t e = 1; e < edges.size(); ++e)
        if (edges[e].first == edges[e - 1].first)
            parent[Root(parent, edges[e].second)] = Root(parent, edges[e - 1].second);
    if (!links.empty()) {
        std::unordered_map<uint32_t, uint32_t> slotOf;
        for (uint32_t slot = 0; slot < chosen.size(); ++slot)
            slotOf.emplace(chosen[slot], slot);
        for (const auto& [a, b] : links) {
            const auto first = slotOf.find(a), second = slotOf.find(b);
            if (first != slotOf.end() && second != slotOf.end())
                parent[Root(parent, first->second)] = Root(parent, second->second);
        }
    }
    std::vector<std::vector<uint32_t>> groups;
    std::unordered_map<uint32_t, size_t> groupOf;
    for (uint32_t slot = 0; slot < chosen.size(); ++slot) {
        const auto [at, added] = groupOf.try_emplace(Root(parent, slot), groups.size());
        if (added) groups.emplace_back();
        groups[at->second].push_back(chosen[slot]);
    }
    for (std::vector<uint32_t>& group : groups)
        std::sort(group.begin(), group.end());
    return groups;
}

} // namespace tavrel
