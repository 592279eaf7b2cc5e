#include "import/MeshToSolid.h"

#include "import/MeshTopology.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRep_Builder.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pnt.hxx>

#include <algorithm>

namespace tavrel {
namespace {

constexpr double kMinEdgeLength = 0.0000001;

gp_Pnt Point(const std::vector<float>& positions, uint32_t v) {
    const size_t i = 3 * size_t{v};
    return gp_Pnt(positions[i], positions[i + 1], positions[i + 2]);
}

// The triangle rules both paths share: distinct corners within `positions`, no edge
// shorter than the sewing can handle.
bool UsableTriangle(const std::vector<float>& positions, uint32_t a, uint32_t b, uint32_t c) {
    if (a == b || b == c || c == a) return false;
    const size_t vertexCount = positions.size() / 3;
    if (a >= vertexCount || b >= vertexCount || c >= vertexCount) return false;
    const gp_Pnt pa = Point(positions, a), pb = Point(positions, b), pc = Point(positions, c);
    return pa.Distance(pb) >= kMinEdgeLength && pb.Distance(pc) >= kMinEdgeLength && pc.Distance(pa) >= kMinEdgeLength;
}

TopoDS_Face MakeTriangleFace(const gp_Pnt& pa, const gp_Pnt& pb, const gp_Pnt& pc) {
    try {
        BRepBuilderAPI_MakePolygon polygon(pa, pb, pc, Standard_True);
        if (!polygon.IsDone()) return {};
        BRepBuilderAPI_MakeFace face(polygon.Wire(), Standard_True);
        if (!face.IsDone()) return {};
        return face.Face();
    } catch (const Standard_Failure&) {
        return {};
    }
}

// Slivers whose plane is not well defined are left to the sewing path, which decides
// for itself whether it can make a face of them.
bool HasWellDefinedPlane(const gp_Pnt& pa, const gp_Pnt& pb, const gp_Pnt& pc) {
    const double longest = std::max({pa.Distance(pb), pb.Distance(pc), pc.Distance(pa)});
    const double twiceArea = gp_Vec(pa, pb).Crossed(gp_Vec(pa, pc)).Magnitude();
    return twiceArea / longest >= Precision::Confusion();
}

bool AllTrianglesUsable(const std::vector<float>& positions, const std::vector<uint32_t>& indices,
                        size_t triangleCount) {
    for (size_t t = 0; t < triangleCount; ++t) {
        const uint32_t a = indices[3 * t], b = indices[3 * t + 1], c = indices[3 * t + 2];
        if (!UsableTriangle(positions, a, b, c)) return false;
        if (!HasWellDefinedPlane(Point(positions, a), Point(positions, b), Point(positions, c))) return false;
    }
    return true;
}

TopoDS_Edge MakeStraightEdge(const BRep_Builder& builder, const TopoDS_Vertex& from, const gp_Pnt& pFrom,
                             const TopoDS_Vertex& to, const gp_Pnt& pTo) {
    const gp_Vec direction(pFrom, pTo);
    TopoDS_Edge edge;
    builder.MakeEdge(edge, new Geom_Line(pFrom, gp_Dir(direction)), Precision::Confusion());
    builder.Add(edge, from.Oriented(TopAbs_FORWARD));
    builder.Add(edge, to.Oriented(TopAbs_REVERSED));
    builder.Range(edge, 0.0, direction.Magnitude());
    return edge;
}

// One vertex per used mesh vertex, one edge per pair of twins, one planar face per
// triangle whose normal follows the winding: the shells sewing would produce, built
// without any geometric search, each made a solid of its own.
TopoDS_Shape BuildShellSolids(const std::vector<float>& positions, const std::vector<uint32_t>& indices,
                              const std::vector<uint32_t>& twin, size_t triangleCount) {
    const BRep_Builder builder;
    const double tolerance = Precision::Confusion();

    std::vector<TopoDS_Vertex> vertices(positions.size() / 3);
    for (size_t i = 0; i < 3 * triangleCount; ++i) {
        TopoDS_Vertex& vertex = vertices[indices[i]];
        if (vertex.IsNull()) builder.MakeVertex(vertex, Point(positions, indices[i]), tolerance);
    }

    std::vector<TopoDS_Edge> edges(3 * triangleCount);
    for (size_t h = 0; h < edges.size(); ++h) {
        if (twin[h] < h) continue;
        const uint32_t from = indices[h], to = indices[h % 3 == 2 ? h - 2 : h + 1];
        edges[h] =
            MakeStraightEdge(builder, vertices[from], Point(positions, from), vertices[to], Point(positions, to));
        edges[twin[h]] = TopoDS::Edge(edges[h].Reversed());
    }

    std::vector<uint32_t> body;
    const uint32_t bodyCount = LabelBodies(twin, body);
    std::vector<TopoDS_Shell> shells(bodyCount);
    for (TopoDS_Shell& shell : shells)
        builder.MakeShell(shell);
    for (size_t t = 0; t < triangleCount; ++t) {
        const gp_Pnt pa = Point(positions, indices[3 * t]);
        const gp_Vec ab(pa, Point(positions, indices[3 * t + 1]));
        const gp_Vec ac(pa, Point(positions, indices[3 * t + 2]));
        TopoDS_Wire wire;
        builder.MakeWire(wire);
        for (size_t k = 0; k < 3; ++k)
            builder.Add(wire, edges[3 * t + k]);
        wire.Closed(Standard_True);

        TopoDS_Face face;
        builder.MakeFace(face, new Geom_Plane(gp_Ax3(pa, gp_Dir(ab.Crossed(ac)), gp_Dir(ab))), tolerance);
        builder.Add(face, wire);
        builder.Add(shells[body[t]], face);
    }

    std::vector<TopoDS_Solid> solids(bodyCount);
    for (uint32_t b = 0; b < bodyCount; ++b) {
        shells[b].Closed(Standard_True);
        builder.MakeSolid(solids[b]);
        builder.Add(solids[b], shells[b]);
    }
    if (bodyCount == 1) return solids.front();
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    for (const TopoDS_Solid& solid : solids)
        builder.Add(compound, solid);
    return compound;
}

} // namespace

double SewingTolerance(const std::array<float, 3>& boundsMin, const std::array<float, 3>& boundsMax) {
    const float dx = boundsMax[0] - boundsMin[0];
    const float dy = boundsMax[1] - boundsMin[1];
    const float dz = boundsMax[2] - boundsMin[2];
    const float extent = std::max({dx, dy, dz, 0.000001f});
    return std::min(0.1, std::max(0.000001, static_cast<double>(extent) * 0.00001));
}

TopoDS_Shape SewMeshToShape(const std::vector<float>& positions, const std::vector<uint32_t>& indices,
                            const std::array<float, 3>& boundsMin, const std::array<float, 3>& boundsMax) {
    TopoDS_Shape sewn;
    try {
        BRepBuilderAPI_Sewing sewing(SewingTolerance(boundsMin, boundsMax), Standard_True, Standard_True, Standard_True,
                                     Standard_False);
        size_t added = 0;
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
            if (!UsableTriangle(positions, a, b, c)) continue;
            const TopoDS_Face face = MakeTriangleFace(Point(positions, a), Point(positions, b), Point(positions, c));
            if (face.IsNull()) continue;
            sewing.Add(face);
            ++added;
        }
        if (added == 0) return {};
        sewing.Perform();
        sewn = sewing.SewedShape();
    } catch (const Standard_Failure&) {
        return {};
    }
    if (sewn.IsNull()) return {};

    if (sewn.ShapeType() == TopAbs_SHELL) {
        try {
            BRepBuilderAPI_MakeSolid solid(TopoDS::Shell(sewn));
            if (solid.IsDone()) return solid.Solid();
        } catch (const Standard_Failure&) {
            // Not made into a solid: the shell is returned as sewn.
        }
    }
    return sewn;
}

TopoDS_Shape BuildClosedMeshSolid(const std::vector<float>& positions, const std::vector<uint32_t>& indices) {
    const size_t triangleCount = indices.size() / 3;
    if (triangleCount == 0) return {};
    if (!AllTrianglesUsable(positions, indices, triangleCount)) return {};

    std::vector<uint32_t> twin;
    if (!FindTwins(indices, twin)) return {};

    try {
        return BuildShellSolids(positions, indices, twin, triangleCount);
    } catch (const Standard_Failure&) {
        return {};
    }
}

TopoDS_Shape MeshToSolid(const std::vector<float>& positions, const std::vector<uint32_t>& indices,
                         const std::array<float, 3>& boundsMin, const std::array<float, 3>& boundsMax) {
    if (indices.size() < 3 || positions.size() < 9) return {};
    TopoDS_Shape solid = BuildClosedMeshSolid(positions, indices);
    if (!solid.IsNull()) return solid;
    return SewMeshToShape(positions, indices, boundsMin, boundsMax);
}

} // namespace tavrel
