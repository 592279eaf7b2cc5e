#pragma once

#include <BRepAdaptor_Surface.hxx>
#include <Poly_Triangulation.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace tavrel {

// One face's share of a HalfTriangulation.
struct FaceSpan {
    TopoDS_Face face;
    Handle(Poly_Triangulation) triangulation;
    uint32_t firstTriangle = 0, triangleCount = 0;
    uint32_t firstNode = 0; // of the face's node 1
};

// A mould half's triangles in the order AppendFaceTriangles lists them (face by face in
// explorer order, outward facing), so that triangle numbers match the half's display mesh,
// with the surface's own normal at each triangle's centre and the face it lies on.
struct HalfTriangulation {
    TopoDS_Shape shape; // the shape the triangulation belongs to
    std::vector<std::array<double, 3>> nodes;
    std::vector<std::array<uint32_t, 3>> triangles; // into nodes
    std::vector<std::array<double, 3>> normals;     // unit, outward; zero for a degenerate triangle
    std::vector<double> areas;
    std::vector<uint32_t> faceOf; // index into faces
    std::vector<FaceSpan> faces;
    // Per triangle, its corners numbered by position: corners of neighbouring faces meet.
    std::vector<std::array<uint32_t, 3>> welded;
};

// Reads the triangulation the half already carries (Generate Mould meshes every half it
// cuts); when a face has none, a copy of the half is meshed as the display meshes are
// (0.05 mm, 0.5 rad). An empty result means the half could not be meshed.
HalfTriangulation TriangulateHalf(const TopoDS_Shape& half);

// The face's outward unit normal at (u, v) of its surface; false where the surface has none.
bool OutwardNormal(const TopoDS_Face& face, const BRepAdaptor_Surface& surface, double u, double v,
                   std::array<double, 3>& normal);

// The chosen triangles joined across shared edges and by `links` between two chosen ones,
// each group ascending.
std::vector<std::vector<uint32_t>> ConnectedGroups(const HalfTriangulation& mesh, const std::vector<uint32_t>& chosen,
                                                   const std::vector<std::pair<uint32_t, uint32_t>>& links = {});

} // namespace tavrel
