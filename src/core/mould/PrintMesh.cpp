#include "mould/PrintMesh.h"

#include "document/TextFormat.h"
#include "import/VertexWelder.h"

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <array>
#include <exception>
#include <limits>

namespace tavrel {
namespace {

// The triangles of every face in world space, before welding: three corners each.
struct RawTriangles {
    std::vector<gp_Pnt> corners;
    size_t facesWithoutMesh = 0;
};

RawTriangles CollectTriangles(const TopoDS_Shape& meshed) {
    RawTriangles raw;
    for (TopExp_Explorer it(meshed, TopAbs_FACE); it.More(); it.Next()) {
        const TopoDS_Face& face = TopoDS::Face(it.Current());
        TopLoc_Location location;
        const Handle(Poly_Triangulation) triangulation = BRep_Tool::Triangulation(face, location);
        if (triangulation.IsNull() || triangulation->NbTriangles() == 0) {
            ++raw.facesWithoutMesh;
            continue;
        }
        const gp_Trsf& trsf = location.Transformation();
        const bool reversed = face.Orientation() == TopAbs_REVERSED;
        for (Standard_Integer i = 1; i <= triangulation->NbTriangles(); ++i) {
            Standard_Integer n[3] = {0, 0, 0};
            triangulation->Triangle(i).Get(n[0], n[1], n[2]);
            if (reversed) std::swap(n[1], n[2]);
            for (const Standard_Integer node : n)
                raw.corners.push_back(triangulation->Node(node).Transformed(trsf));
        }
    }
    return raw;
}

// Grows the corners about their own box centre: the printer shrinks a half about itself,
// so the corrected half keeps its place beside the STEP halves and on the slicer's plate.
void Compensate(std::vector<gp_Pnt>& corners, const PrinterCompensation& compensation) {
    if (compensation.xy == 0.0f && compensation.z == 0.0f) return;
    std::array<double, 3> low{}, high{};
    low.fill(std::numeric_limits<double>::max());
    high.fill(std::numeric_limits<double>::lowest());
    for (const gp_Pnt& p : corners) {
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], p.Coord(k + 1));
            high[k] = std::max(high[k], p.Coord(k + 1));
        }
    }
    const gp_XYZ centre(0.5 * (low[0] + high[0]), 0.5 * (low[1] + high[1]), 0.5 * (low[2] + high[2]));
    // The printer's Z is the mould's pull axis Y; its XY the parting plane, X and Z.
    const double across = 1.0 + compensation.xy / 100.0, along = 1.0 + compensation.z / 100.0;
    const gp_XYZ factor(across, along, across);
    for (gp_Pnt& p : corners) {
        const gp_XYZ offset = p.XYZ() - centre;
        p.SetXYZ(centre + gp_XYZ(offset.X() * factor.X(), offset.Y() * factor.Y(), offset.Z() * factor.Z()));
    }
}

// Corners on one node of the welder's 0.00001 mm grid become one vertex; a triangle left
// with two equal corners has no area in the file and goes, which keeps a closed mesh closed.
PrintMesh Weld(const std::vector<gp_Pnt>& corners) {
    TriangleMesh welded;
    VertexWelder welder(welded, corners.size() / 2);
    PrintMesh mesh;
    mesh.indices.reserve(corners.size());
    for (size_t t = 0; t + 2 < corners.size(); t += 3) {
        std::array<uint32_t, 3> v{};
        for (size_t k = 0; k < 3; ++k) {
            const gp_Pnt& p = corners[t + k];
            v[k] = welder.Add(static_cast<float>(p.X()), static_cast<float>(p.Y()), static_cast<float>(p.Z()));
        }
        if (v[0] == v[1] || v[1] == v[2] || v[2] == v[0]) continue;
        mesh.indices.insert(mesh.indices.end(), v.begin(), v.end());
    }
    mesh.positions = std::move(welded.positions);
    return mesh;
}

struct EdgeFaults {
    size_t open = 0;        // edges not shared by exactly two triangles
    size_t misoriented = 0; // edges whose two triangles run along them the same way
};

EdgeFaults FindEdgeFaults(const std::vector<uint32_t>& indices) {
    // Each edge by its lower then higher vertex, and whether the triangle runs it upwards.
    std::vector<std::array<uint32_t, 3>> edges;
    edges.reserve(indices.size());
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        for (size_t k = 0; k < 3; ++k) {
            const uint32_t a = indices[t + k], b = indices[t + (k + 1) % 3];
            edges.push_back({std::min(a, b), std::max(a, b), a < b ? 1u : 0u});
        }
    }
    std::sort(edges.begin(), edges.end());
    EdgeFaults faults;
    for (size_t i = 0; i < edges.size();) {
        size_t j = i;
        while (j < edges.size() && edges[j][0] == edges[i][0] && edges[j][1] == edges[i][1])
            ++j;
        if (j - i != 2)
            ++faults.open;
        else if (edges[i][2] == edges[i + 1][2])
            ++faults.misoriented;
        i = j;
    }
    return faults;
}

std::string EdgeCount(size_t count) { return count == 1 ? "1 edge is" : std::to_string(count) + " edges are"; }

} // namespace

double EnclosedVolume(const PrintMesh& mesh) {
    double sixTimes = 0.0;
    auto at = [&](uint32_t v) {
        return gp_XYZ(mesh.positions[3 * v], mesh.positions[3 * v + 1], mesh.positions[3 * v + 2]);
    };
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
        sixTimes += at(mesh.indices[t]).Dot(at(mesh.indices[t + 1]).Crossed(at(mesh.indices[t + 2])));
    return sixTimes / 6.0;
}

std::optional<PrintMesh> MeshForPrinting(const TopoDS_Shape& shape, const PrintSettings& settings, std::string& error) {
    if (!(settings.chordTolerance >= kMinChordTolerance && settings.chordTolerance <= kMaxChordTolerance)) {
        error = "the chord tolerance must be from ";
        error += FormatFloat(float(kMinChordTolerance)) + " to " + FormatFloat(float(kMaxChordTolerance)) + " mm";
        return std::nullopt;
    }
    if (shape.IsNull()) {
        error = "it has no shape";
        return std::nullopt;
    }
    RawTriangles raw;
    try {
        // A copy without the shape's triangulation, so the display meshes are not replaced.
        const TopoDS_Shape copy = BRepBuilderAPI_Copy(shape, true, false).Shape();
        const BRepMesh_IncrementalMesh mesher(copy, settings.chordTolerance, false, 0.5, true);
        if (!mesher.IsDone()) {
            error = "the kernel could not mesh it";
            return std::nullopt;
        }
        raw = CollectTriangles(copy);
    } catch (const Standard_Failure& failure) {
        const std::string why = failure.GetMessageString();
        error = "the kernel could not mesh it";
        if (!why.empty()) error.append(" (").append(why).append(")");
        return std::nullopt;
    } catch (const std::exception& failure) {
        error = "it could not be meshed (";
        error += failure.what();
        error += ")";
        return std::nullopt;
    }
    if (raw.facesWithoutMesh > 0) {
        error = std::to_string(raw.facesWithoutMesh) + (raw.facesWithoutMesh == 1 ? " face" : " faces");
        error += " could not be meshed";
        return std::nullopt;
    }
    if (raw.corners.empty()) {
        error = "it has no faces to mesh";
        return std::nullopt;
    }
    Compensate(raw.corners, settings.compensation);
    PrintMesh mesh = Weld(raw.corners);

    const EdgeFaults faults = FindEdgeFaults(mesh.indices);
    if (faults.open > 0) {
        error = "the mesh is not closed: ";
        error += EdgeCount(faults.open) + " not shared by exactly two triangles";
        return std::nullopt;
    }
    if (faults.misoriented > 0) {
        error = "the mesh is not consistently oriented: ";
        error += EdgeCount(faults.misoriented) + " traversed the same way by both of their triangles";
        return std::nullopt;
    }
    if (!(EnclosedVolume(mesh) > 0.0)) {
        error = "the mesh faces inward";
        return std::nullopt;
    }
    return mesh;
}

} // namespace tavrel
