/*
 * Checks the builders of three display shapes, a unit sphere, a tapered cylinder and a channel
 * box, along with the circle basis that fixes where a cylinder's rings start. The meshes share one
 * layout: six floats per vertex, position then normal, and three indices per triangle. The small
 * helpers decode that layout, and the tests use them to pin vertex order, winding, normals and
 * clamping. Exact indices are compared, so reordering vertices in a builder fails here even if the
 * shape looks the same.
 */
#include "scene/DisplayMeshes.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tavrel {
namespace {

glm::vec3 PositionAt(const TriangleMesh& mesh, uint32_t v) {
    return {mesh.vertices[6 * v], mesh.vertices[6 * v + 1], mesh.vertices[6 * v + 2]};
}

glm::vec3 NormalAt(const TriangleMesh& mesh, uint32_t v) {
    return {mesh.vertices[6 * v + 3], mesh.vertices[6 * v + 4], mesh.vertices[6 * v + 5]};
}

// Integer division would hide a trailing partial vertex, which is why ExpectWellFormed checks the
// remainder first.
uint32_t VertexCount(const TriangleMesh& mesh) { return uint32_t(mesh.vertices.size() / 6); }

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

std::vector<uint32_t> Triangle(const TriangleMesh& mesh, size_t t) {
    return {mesh.indices[3 * t], mesh.indices[3 * t + 1], mesh.indices[3 * t + 2]};
}

// This normal comes from the winding alone: counter-clockwise corners, seen from outside, point it
// outwards. A triangle without area has no direction and would give NaN.
glm::vec3 FaceNormal(const TriangleMesh& mesh, size_t t) {
    const glm::vec3 a = PositionAt(mesh, mesh.indices[3 * t]);
    const glm::vec3 b = PositionAt(mesh, mesh.indices[3 * t + 1]);
    const glm::vec3 c = PositionAt(mesh, mesh.indices[3 * t + 2]);
    return glm::normalize(glm::cross(b - a, c - a));
}

// Checks the rules common to the non-empty meshes: whole vertices, whole triangles, indices within
// range and unit normals. The separate positions array must stay empty, since positions are
// already interleaved with the normals. A failed ASSERT leaves only this helper; the calling test
// goes on.
void ExpectWellFormed(const TriangleMesh& mesh) {
    ASSERT_EQ(mesh.vertices.size() % 6, 0u);
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    EXPECT_TRUE(mesh.positions.empty());
    for (uint32_t index : mesh.indices)
        ASSERT_LT(index, VertexCount(mesh));
    for (uint32_t v = 0; v < VertexCount(mesh); ++v)
        EXPECT_NEAR(glm::length(NormalAt(mesh, v)), 1.0f, 1e-5f);
}

TEST(DisplayMeshSphere, RingsOfSeventeenVerticesWithRadialNormals) {
    const TriangleMesh sphere = BuildUnitSphere();
    ExpectWellFormed(sphere);
    // 13 rings from pole to pole with 17 vertices each make 221.
    EXPECT_EQ(VertexCount(sphere), 221u);
    // 12 bands * 16 quads * 2 triangles * 3 indices = 1152.
    EXPECT_EQ(sphere.indices.size(), 1152u);

    ExpectNear(PositionAt(sphere, 0), {0.0f, 1.0f, 0.0f});
    ExpectNear(PositionAt(sphere, 220), {0.0f, -1.0f, 0.0f});
    // Ring 6 is the equator; its fifth vertex sits a quarter turn round at +Z.
    ExpectNear(PositionAt(sphere, 6 * 17), {1.0f, 0.0f, 0.0f});
    // Sixteen steps make a full turn, so four steps are 90 degrees.
    ExpectNear(PositionAt(sphere, 6 * 17 + 4), {0.0f, 0.0f, 1.0f});
    for (uint32_t ring = 0; ring < 13; ++ring) {
        // The seventeenth vertex repeats the first one's position, so the last quad of a band can
        // use the next index without wrapping round.
        ExpectNear(PositionAt(sphere, 17 * ring + 16), PositionAt(sphere, 17 * ring));
    }
    for (uint32_t v = 0; v < 221; ++v) {
        EXPECT_NEAR(glm::length(PositionAt(sphere, v)), 1.0f, 1e-5f);
        // On a unit sphere around the origin the outward normal has the same components as the
        // position, so exact equality is expected.
        EXPECT_EQ(NormalAt(sphere, v), PositionAt(sphere, v));
    }

    // For a vertex a and the one below it, b = a + 17, a quad is split into (a, b, a + 1) and (a +
    // 1, b, b + 1).
    EXPECT_EQ(Triangle(sphere, 0), (std::vector<uint32_t>{0, 17, 1}));
    EXPECT_EQ(Triangle(sphere, 1), (std::vector<uint32_t>{1, 17, 18}));
    EXPECT_EQ(Triangle(sphere, 2), (std::vector<uint32_t>{1, 18, 2}));
    EXPECT_EQ(Triangle(sphere, 32), (std::vector<uint32_t>{17, 34, 18})) << "second ring band";
    // The last quad has ring 11 and step 15, so a = 11 * 17 + 15 = 202 and b = 219. Its second
    // triangle is (203, 219, 220).
    EXPECT_EQ(Triangle(sphere, 383), (std::vector<uint32_t>{203, 219, 220}));
}

TEST(DisplayMeshCircleBasis, AuxiliaryVectorDependsOnTheXComponent) {
    struct Case {
        glm::vec3 axis, u, v;
    };
    const std::vector<Case> cases = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
    };
    // u is the helper axis made perpendicular to the given axis, and v is axis cross u: for +Y
    // that is Y cross X = -Z. The -X row shows that the size of x decides, not its sign; with X as
    // helper there, nothing perpendicular would be left.
    for (const Case& c : cases) {
        const CircleBasis basis = CircleBasisAround(c.axis);
        ExpectNear(basis.u, c.u);
        ExpectNear(basis.v, c.v);
    }
    // Just below 0.9 the x axis is still the helper, just above it y takes over.
    const glm::vec3 below = glm::normalize(glm::vec3(0.89f, std::sqrt(1.0f - 0.89f * 0.89f), 0.0f));
    const glm::vec3 above = glm::normalize(glm::vec3(0.91f, 0.0f, std::sqrt(1.0f - 0.91f * 0.91f)));
    EXPECT_NEAR(CircleBasisAround(below).u.z, 0.0f, 1e-6f);
    // Removing the axis part from X leaves (1 - 0.89 * 0.89, ...), a positive x. With Y as the
    // helper, x would come out negative, so the sign tells which helper was used.
    EXPECT_GT(CircleBasisAround(below).u.x, 0.0f);
    EXPECT_NEAR(CircleBasisAround(above).u.x, 0.0f, 1e-6f);
    // This axis has no y component, so the Y helper is already perpendicular and comes back
    // unchanged.
    ExpectNear(CircleBasisAround(above).u, {0, 1, 0});

    for (const glm::vec3& axis : {below, above, glm::normalize(glm::vec3(-0.3f, 0.5f, 0.8f))}) {
        const CircleBasis basis = CircleBasisAround(axis);
        EXPECT_NEAR(glm::length(basis.u), 1.0f, 1e-5f);
        EXPECT_NEAR(glm::length(basis.v), 1.0f, 1e-5f);
        EXPECT_NEAR(glm::dot(basis.u, axis), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::dot(basis.v, axis), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::dot(basis.u, basis.v), 0.0f, 1e-5f);
    }
}

TEST(DisplayMeshCylinder, LayoutOfSideAndCaps) {
    // The axis is +Z, for which the basis is u = +X and v = +Y, so the expected ring points can be
    // read off directly.
    const glm::vec3 start(1, 2, 3), end(1, 2, 13);
    const TriangleMesh cylinder = BuildTaperedCylinder(start, end, 2.0f, 0.0f);
    ExpectWellFormed(cylinder);
    // Two side rings of 32, plus two caps with a centre and 32 ring vertices each: 64 + 66 = 130.
    ASSERT_EQ(VertexCount(cylinder), 130u);
    // 64 side triangles and 32 per cap make 128, with three indices each.
    ASSERT_EQ(cylinder.indices.size(), 384u);

    // Side: start ring 0..31, end ring 32..63; caps: centre 64 with ring 65..96, centre 97 with ring 98..129.
    ExpectNear(PositionAt(cylinder, 0), start + glm::vec3(2, 0, 0));
    ExpectNear(PositionAt(cylinder, 8), start + glm::vec3(0, 2, 0));
    ExpectNear(PositionAt(cylinder, 32), end + glm::vec3(2, 0, 0));
    // The caps keep their own copies of the ring positions, because cap normals run along the axis
    // while side normals point outwards.
    ExpectNear(PositionAt(cylinder, 64), start);
    ExpectNear(PositionAt(cylinder, 65), start + glm::vec3(2, 0, 0));
    ExpectNear(PositionAt(cylinder, 97), end);
    ExpectNear(PositionAt(cylinder, 129), PositionAt(cylinder, 63));

    // Side quad j uses j and its neighbour on the start ring, and the same two plus 32 on the end
    // ring.
    EXPECT_EQ(Triangle(cylinder, 0), (std::vector<uint32_t>{0, 32, 33}));
    EXPECT_EQ(Triangle(cylinder, 1), (std::vector<uint32_t>{0, 33, 1}));
    // Unlike the sphere, these rings have no repeated vertex, so the quad at j = 31 wraps back to
    // 0 and 32.
    EXPECT_EQ(Triangle(cylinder, 62), (std::vector<uint32_t>{31, 63, 32}));
    EXPECT_EQ(Triangle(cylinder, 63), (std::vector<uint32_t>{31, 32, 0}));
    // The start cap lists the later ring vertex first and the end cap the earlier one. The caps
    // face opposite ways, so their winding has to be opposite too.
    EXPECT_EQ(Triangle(cylinder, 64), (std::vector<uint32_t>{64, 66, 65}));
    EXPECT_EQ(Triangle(cylinder, 95), (std::vector<uint32_t>{64, 65, 96}));
    EXPECT_EQ(Triangle(cylinder, 96), (std::vector<uint32_t>{97, 98, 99}));
    EXPECT_EQ(Triangle(cylinder, 127), (std::vector<uint32_t>{97, 129, 98}));
}

TEST(DisplayMeshCylinder, RingStartsOnTheAuxiliaryDirection) {
    struct Case {
        glm::vec3 axis, firstRadial, quarterRadial;
    };
    const std::vector<Case> cases = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
    };
    const glm::vec3 start(-4, 5, 6);
    for (const Case& c : cases) {
        const TriangleMesh cylinder = BuildTaperedCylinder(start, start + 7.0f * c.axis, 1.5f, 0.0f);
        ASSERT_EQ(VertexCount(cylinder), 130u);
        ExpectNear(PositionAt(cylinder, 0), start + 1.5f * c.firstRadial);
        // Vertex 8 of 32 is a quarter turn on, so it lies along the second basis vector.
        ExpectNear(PositionAt(cylinder, 8), start + 1.5f * c.quarterRadial);
        ExpectNear(NormalAt(cylinder, 0), c.firstRadial);
    }
}

TEST(DisplayMeshCylinder, DraftIsClampedToZeroToFortyFive) {
    const glm::vec3 start(0, 0, 0), end(0, -20, 0);
    struct Case {
        float draft, sameAs;
    };
    for (const Case& c : std::vector<Case>{{60.0f, 45.0f}, {90.0f, 45.0f}, {-5.0f, 0.0f}}) {
        // Both calls should reach the same draft after clamping, so the vertex data has to match
        // exactly.
        EXPECT_EQ(BuildTaperedCylinder(start, end, 3.0f, c.draft).vertices,
                  BuildTaperedCylinder(start, end, 3.0f, c.sameAs).vertices)
            << c.draft;
    }
    const TriangleMesh steep = BuildTaperedCylinder(start, end, 3.0f, 45.0f);
    // The end radius is radius + length * tan(draft), here 3 + 20 * 1 = 23. Vertex 32 is the first
    // of the side's end ring and 98 the first of the end cap's ring.
    EXPECT_NEAR(glm::length(PositionAt(steep, 32) - end), 23.0f, 1e-4f) << "tan 45 widens by the length";
    EXPECT_NEAR(glm::length(PositionAt(steep, 98) - end), 23.0f, 1e-4f) << "the end cap matches";
    const TriangleMesh straight = BuildTaperedCylinder(start, end, 3.0f, -5.0f);
    EXPECT_NEAR(glm::length(PositionAt(straight, 32) - end), 3.0f, 1e-5f);
}

TEST(DisplayMeshCylinder, NormalsAreOutwardAndFollowTheTaper) {
    const glm::vec3 start(2, 1, -3), end(-4, 9, 5);
    const glm::vec3 d = glm::normalize(end - start);
    const TriangleMesh cone = BuildTaperedCylinder(start, end, 1.0f, 10.0f);
    ExpectWellFormed(cone);
    for (uint32_t j = 0; j < 32; ++j) {
        const glm::vec3 n = NormalAt(cone, j);
        // A side line is straight, so one normal serves both of its ends.
        EXPECT_EQ(n, NormalAt(cone, 32 + j));
        EXPECT_GT(glm::dot(n, PositionAt(cone, j) - start), 0.0f);
        // Perpendicular to the slanted side line, tilted back against the widening.
        EXPECT_NEAR(glm::dot(n, PositionAt(cone, 32 + j) - PositionAt(cone, j)), 0.0f, 1e-4f);
        // The normal is the radial direction times cos 10 minus the axis times sin 10, so its part
        // along the axis is -sin 10, about -0.174. Without taper it would be zero.
        EXPECT_NEAR(glm::dot(n, d), -std::sin(10.0f * 0.017453292f), 1e-5f);
    }
    for (uint32_t v = 64; v < 97; ++v)
        ExpectNear(NormalAt(cone, v), -d);
    for (uint32_t v = 97; v < 130; ++v)
        ExpectNear(NormalAt(cone, v), d);
    // Both cap fans are wound to face outwards.
    for (size_t t = 64; t < 96; ++t)
        ExpectNear(FaceNormal(cone, t), -d, 1e-4f);
    // Triangles 0 to 63 are the side, 64 to 95 the start cap and 96 to 127 the end cap.
    for (size_t t = 96; t < 128; ++t)
        ExpectNear(FaceNormal(cone, t), d, 1e-4f);
}

TEST(DisplayMeshCylinder, DegenerateInputGivesAnEmptyMesh) {
    struct Case {
        glm::vec3 end;
        float radius;
        bool empty;
    };
    const glm::vec3 start(5, 5, 5);
    // Near 5, neighbouring floats are about 4.8e-7 apart, so the second end point differs from the
    // start by a single step: a tiny length counts as degenerate, not just zero. A radius of 5e-7
    // is refused as well, while 1e-5 is still built.
    const std::vector<Case> cases = {
        {start, 2.0f, true},
        {start + glm::vec3(0, 5e-7f, 0), 2.0f, true},
        {start + glm::vec3(0, 1, 0), 0.0f, true},
        {start + glm::vec3(0, 1, 0), 5e-7f, true},
        {start + glm::vec3(0, 1, 0), -1.0f, true},
        {start + glm::vec3(0, 1, 0), 1e-5f, false},
    };
    for (const Case& c : cases) {
        const TriangleMesh mesh = BuildTaperedCylinder(start, c.end, c.radius, 1.0f);
        EXPECT_EQ(mesh.vertices.empty(), c.empty) << c.radius;
        EXPECT_EQ(mesh.indices.empty(), c.empty) << c.radius;
    }
}

TEST(DisplayMeshChannelBox, FacesInOrderWithFlatOutwardNormals) {
    const ChannelSegment segment{{0, 0, 0}, {10, 0, 0}, true};
    // The arguments are width 2, height 4, then the extensions before the start and beyond the
    // end. The box therefore reaches 1 to each side and 2 up and down from the segment line.
    const TriangleMesh box = BuildChannelBox(segment, 2.0f, 4.0f, 0.5f, 1.5f);
    ExpectWellFormed(box);
    // Every face has four vertices of its own, since a shared corner could not carry three
    // different flat normals.
    ASSERT_EQ(VertexCount(box), 24u);
    ASSERT_EQ(box.indices.size(), 36u);

    // dir = +X, so the side direction (dir.z, 0, -dir.x) is -Z.
    const glm::vec3 normals[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {0, 1, 0}, {0, 0, 1}};
    for (uint32_t face = 0; face < 6; ++face) {
        for (uint32_t k = 0; k < 4; ++k)
            EXPECT_EQ(NormalAt(box, 4 * face + k), normals[face]) << face;
        // Each face is a fan from its first vertex, so its four corners must be listed in order
        // around the outline.
        EXPECT_EQ(Triangle(box, 2 * face), (std::vector<uint32_t>{4 * face, 4 * face + 1, 4 * face + 2}));
        EXPECT_EQ(Triangle(box, 2 * face + 1), (std::vector<uint32_t>{4 * face, 4 * face + 2, 4 * face + 3}));
        ExpectNear(FaceNormal(box, 2 * face), normals[face]);
        ExpectNear(FaceNormal(box, 2 * face + 1), normals[face]);
    }
    // Start face corners A0, A3, A2, A1, extended back by 0.5.
    ExpectNear(PositionAt(box, 0), {-0.5f, -2, 1});
    ExpectNear(PositionAt(box, 1), {-0.5f, 2, 1});
    ExpectNear(PositionAt(box, 2), {-0.5f, 2, -1});
    ExpectNear(PositionAt(box, 3), {-0.5f, -2, -1});
    // End face corners B0, B1, B2, B3, extended beyond by 1.5.
    ExpectNear(PositionAt(box, 4), {11.5f, -2, 1});
    ExpectNear(PositionAt(box, 5), {11.5f, -2, -1});
    ExpectNear(PositionAt(box, 6), {11.5f, 2, -1});
    ExpectNear(PositionAt(box, 7), {11.5f, 2, 1});
}

TEST(DisplayMeshChannelBox, SlopesBetweenEndsAtDifferentHeights) {
    // The horizontal offset is (3, 4), hence length 5 and direction (0.6, 0, 0.8); the drop from 3
    // to -1 does not enter it.
    const ChannelSegment segment{{1, 3, 1}, {4, -1, 5}, true}; // horizontal length 5
    const TriangleMesh box = BuildChannelBox(segment, 1.0f, 2.0f, 0.0f, 5.0f);
    ExpectWellFormed(box);
    ASSERT_EQ(VertexCount(box), 24u);
    const glm::vec3 dir(0.6f, 0.0f, 0.8f);
    ExpectNear(NormalAt(box, 0), -dir);
    // Vertex 12 opens the fourth face, whose normal is (dir.z, 0, -dir.x). The start normal above
    // is horizontal as well, so the ends stay upright although the box slopes.
    ExpectNear(NormalAt(box, 12), {0.8f, 0.0f, -0.6f});
    // The start face stays around the start point, the end face is pushed out horizontally only.
    ExpectNear(0.25f * (PositionAt(box, 0) + PositionAt(box, 1) + PositionAt(box, 2) + PositionAt(box, 3)), {1, 3, 1});
    // The average of the four corners is the face centre: (4, -1, 5) + 5 * (0.6, 0, 0.8) = (7, -1,
    // 9). The height remains that of the end point.
    ExpectNear(0.25f * (PositionAt(box, 4) + PositionAt(box, 5) + PositionAt(box, 6) + PositionAt(box, 7)),
               glm::vec3(4, -1, 5) + 5.0f * dir);
    // The midpoint of the two face centres, (4, 1, 5), lies inside the convex box. An outward
    // normal therefore has a positive dot product with the vector from there to any corner of its
    // face.
    const glm::vec3 centre = 0.5f * (glm::vec3(1, 3, 1) + glm::vec3(4, -1, 5) + 5.0f * dir);
    for (size_t t = 0; t < 12; ++t) {
        const glm::vec3 a = PositionAt(box, box.indices[3 * t]);
        EXPECT_GT(glm::dot(FaceNormal(box, t), a - centre), 0.0f) << "triangle " << t << " faces outwards";
        // Only the same side is required here: the stored normal need not equal the geometric one
        // on the sloping faces.
        EXPECT_GT(glm::dot(FaceNormal(box, t), NormalAt(box, box.indices[3 * t])), 0.0f);
    }
}

TEST(DisplayMeshChannelBox, DegenerateSegmentsGiveAnEmptyMesh) {
    struct Case {
        ChannelSegment segment;
        bool empty;
    };
    // Invalid, vertical, a point, nearly vertical, and just slanted enough.
    const std::vector<Case> cases = {
        {{{0, 0, 0}, {10, 0, 0}, false}, true},     {{{2, 0, 3}, {2, 8, 3}, true}, true},
        {{{2, 0, 3}, {2, 0, 3}, true}, true},       {{{2, 0, 3}, {2 + 5e-7f, 1, 3}, true}, true},
        {{{2, 0, 3}, {2, 5, 3.001f}, true}, false},
    };
    // The direction is taken from the horizontal offset, so a segment without a usable one cannot
    // be built, however tall it is. An offset of 5e-7 is refused, while 0.001 with a rise of 5 is
    // enough.
    for (size_t i = 0; i < cases.size(); ++i) {
        const TriangleMesh mesh = BuildChannelBox(cases[i].segment, 2.0f, 5.0f, 0.5f, 0.5f);
        EXPECT_EQ(mesh.vertices.empty(), cases[i].empty) << "case " << i;
        EXPECT_EQ(mesh.indices.empty(), cases[i].empty) << "case " << i;
    }
}

} // namespace
} // namespace tavrel
