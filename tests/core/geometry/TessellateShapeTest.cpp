/*
 * Checks that TessellateShape turns an Open CASCADE shape into triangles that face outwards and
 * know which face they came from. A box covers numbering, winding and normals, a single flat face
 * covers reversed orientation, and shapes without faces cover the empty result. Expected
 * directions come from the shape's own planes, so the triangles are compared with the exact
 * geometry and not with stored numbers.
 */
#include "geometry/TessellateShape.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>
#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include <set>

namespace tavrel {
namespace {

glm::vec3 Vertex(const TriangleMesh& m, uint32_t v) { return {m.vertices[6 * v], m.vertices[6 * v + 1], m.vertices[6 * v + 2]}; }
glm::vec3 Normal(const TriangleMesh& m, uint32_t v) { return {m.vertices[6 * v + 3], m.vertices[6 * v + 4], m.vertices[6 * v + 5]}; }

glm::vec3 TriangleNormal(const TriangleMesh& m, size_t t) {
    const glm::vec3 a = Vertex(m, m.indices[3 * t]);
    return glm::normalize(glm::cross(Vertex(m, m.indices[3 * t + 1]) - a, Vertex(m, m.indices[3 * t + 2]) - a));
}

// Outward normal of a planar face, honouring its orientation.
glm::vec3 OutwardNormal(const TopoDS_Face& face) {
    // The plane's axis ignores how the face is used in the solid, so a reversed face needs the
    // opposite direction.
    const gp_Dir d = BRepAdaptor_Surface(face).Plane().Axis().Direction();
    const glm::vec3 n(float(d.X()), float(d.Y()), float(d.Z()));
    return face.Orientation() == TopAbs_REVERSED ? -n : n;
}

TEST(TessellateShape, BoxFacesAreNumberedAndOutward) {
    // Spans -5 to 5, 0 to 20 and 2 to 32, which gives the centre (0, 10, 17) used below.
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(-5, 0, 2), 10, 20, 30).Shape();
    TriangleMesh mesh;
    std::vector<int32_t> faceNumbers;
    TessellateShape(box, mesh, &faceNumbers);

    ASSERT_FALSE(mesh.indices.empty());
    ASSERT_EQ(faceNumbers.size(), mesh.indices.size() / 3);
    EXPECT_EQ(mesh.vertices.size(), mesh.positions.size() * 2) << "flat faces, no shared vertices to split";
    // The box begins at (-5, 0, 2), so zeros show that the bounds are not filled in by this call.
    EXPECT_EQ(mesh.boundsMin, (std::array<float, 3>{0, 0, 0}));

    // The map counts from 1 in the order it finds the faces. The numbers in faceNumbers must
    // follow the same order, because they are used below to look the faces up.
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(box, TopAbs_FACE, faces);
    std::set<int32_t> seen(faceNumbers.begin(), faceNumbers.end());
    EXPECT_EQ(seen, (std::set<int32_t>{1, 2, 3, 4, 5, 6}));
    const glm::vec3 centre(0, 10, 17);
    for (size_t t = 0; t < faceNumbers.size(); ++t) {
        const glm::vec3 n = TriangleNormal(mesh, t);
        EXPECT_NEAR(glm::dot(n, OutwardNormal(TopoDS::Face(faces(faceNumbers[t])))), 1.0f, 1e-5f) << t;
        // The vector from the centre to a corner points outwards, so a positive product confirms
        // the winding without relying on face orientation.
        EXPECT_GT(glm::dot(n, Vertex(mesh, mesh.indices[3 * t]) - centre), 0.0f);
        EXPECT_EQ(Normal(mesh, mesh.indices[3 * t]), n);
    }
}

TEST(TessellateShape, ReversedFaceSwapsSecondAndThirdCorner) {
    const TopoDS_Face face = BRepBuilderAPI_MakeFace(gp_Pln(gp::XOY()), 0, 4, 0, 3).Face();
    TriangleMesh forward, backward;
    TessellateShape(face, forward);
    // Reversed returns the same face with only its orientation changed, so the points must match
    // exactly and just the winding and normals may differ.
    TessellateShape(face.Reversed(), backward);

    ASSERT_FALSE(forward.indices.empty());
    EXPECT_EQ(forward.positions, backward.positions);
    ASSERT_EQ(forward.indices.size(), backward.indices.size());
    for (size_t t = 0; t < forward.indices.size() / 3; ++t) {
        EXPECT_EQ(backward.indices[3 * t], forward.indices[3 * t]);
        EXPECT_EQ(backward.indices[3 * t + 1], forward.indices[3 * t + 2]);
        EXPECT_EQ(backward.indices[3 * t + 2], forward.indices[3 * t + 1]);
    }
    EXPECT_EQ(Normal(forward, 0), glm::vec3(0, 0, 1));
    EXPECT_EQ(Normal(backward, 0), glm::vec3(0, 0, -1));
}

TEST(TessellateShape, NothingToTessellateLeavesTheMeshEmpty) {
    TriangleMesh mesh;
    // Leftovers are put into both outputs first, so that finding them empty proves the call clears
    // them and does not merely add nothing.
    mesh.positions = {1, 2, 3};
    std::vector<int32_t> faceNumbers = {7};
    TessellateShape(TopoDS_Shape(), mesh, &faceNumbers);
    EXPECT_TRUE(mesh.positions.empty());
    EXPECT_TRUE(faceNumbers.empty());

    // Unlike the null shape above, an edge is a real shape, but it has no face to divide into
    // triangles.
    TessellateShape(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0)).Edge(), mesh, &faceNumbers);
    EXPECT_TRUE(mesh.positions.empty());
    EXPECT_TRUE(mesh.vertices.empty());
    EXPECT_TRUE(faceNumbers.empty());
}

} // namespace
} // namespace tavrel
