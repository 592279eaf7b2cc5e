/*
 * Checks how BuildRenderMesh turns positions and indices into vertices that carry normals.
 * Triangles meeting at a vertex share one smooth normal while the angle between them stays below
 * the crease angle; beyond it the vertex is split. The tests build small meshes with the local
 * Mesh helper, call Render, and look at the vertex count, the normals and which corners still
 * share an index. A cube and a fine sphere stand for the two extremes, followed by cases at the
 * limit, chained groups, triangles without area and malformed input.
 */
#include "geometry/RenderMesh.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec3.hpp>

#include <cmath>
#include <set>

namespace tavrel {
namespace {

// A render vertex is six floats: position first, then normal.
glm::vec3 RenderPosition(const RenderMesh& m, uint32_t v) { return {m.vertices[6 * v], m.vertices[6 * v + 1], m.vertices[6 * v + 2]}; }
glm::vec3 RenderNormal(const RenderMesh& m, uint32_t v) { return {m.vertices[6 * v + 3], m.vertices[6 * v + 4], m.vertices[6 * v + 5]}; }

struct Mesh {
    std::vector<float> positions;
    std::vector<uint32_t> indices;
    uint32_t Add(glm::vec3 p) {
        for (int k = 0; k < 3; ++k) positions.push_back(p[k]);
        // Worked out after the push, hence the minus one; callers use the result as a triangle
        // corner.
        return static_cast<uint32_t>(positions.size() / 3 - 1);
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c) { indices.insert(indices.end(), {a, b, c}); }
    RenderMesh Render() const { return BuildRenderMesh(positions, indices, kCreaseAngleDegrees); }
};

Mesh Cube() {
    Mesh m;
    // The bits of i are the coordinates: bit 0 is x, bit 1 is y and bit 2 is z, so corner 5 is (1,
    // 0, 1).
    for (int i = 0; i < 8; ++i) m.Add({float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1)});
    const uint32_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : quads) {
        m.Triangle(q[0], q[1], q[2]);
        m.Triangle(q[0], q[2], q[3]);
    }
    return m;
}

// UV sphere with shared seam and pole vertices.
Mesh Sphere(int slices, int stacks) {
    Mesh m;
    // The north pole takes index 0, which is why ring vertices start at 1. The south pole has to
    // be added after the last ring.
    const uint32_t north = m.Add({0, 1, 0});
    for (int i = 1; i < stacks; ++i) {
        const float phi = float(M_PI) * i / stacks;
        for (int j = 0; j < slices; ++j) {
            const float theta = 2.0f * float(M_PI) * j / slices;
            m.Add({std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)});
        }
    }
    const uint32_t south = m.Add({0, -1, 0});
    // Rings count from 1, and j wraps round so that the last slice joins the first without
    // duplicate vertices. With 64 slices, ring(2, 64) is 1 + 64 + 0 = 65.
    auto ring = [&](int i, int j) { return 1 + uint32_t((i - 1) * slices + (j % slices)); };
    for (int j = 0; j < slices; ++j) {
        m.Triangle(north, ring(1, j + 1), ring(1, j));
        m.Triangle(south, ring(stacks - 1, j), ring(stacks - 1, j + 1));
        // The poles are closed by single triangles above; only the bands between two rings need a
        // pair.
        for (int i = 1; i < stacks - 1; ++i) {
            m.Triangle(ring(i, j), ring(i, j + 1), ring(i + 1, j + 1));
            m.Triangle(ring(i, j), ring(i + 1, j + 1), ring(i + 1, j));
        }
    }
    return m;
}

// A triangle at p with the given unit normal; its second corner is p + (1, 0, 0).
void AddTriangleFacing(Mesh& m, uint32_t p, glm::vec3 normal) {
    // Works for normals at right angles to x, as TiltedAboutX returns. Then u × (normal × u) gives
    // the normal back, so the corners p, p + u, p + v face the right way.
    const glm::vec3 u(1, 0, 0);
    const glm::vec3 v = glm::cross(normal, u);
    const glm::vec3 origin(m.positions[3 * p], m.positions[3 * p + 1], m.positions[3 * p + 2]);
    const uint32_t a = m.Add(origin + u);
    const uint32_t b = m.Add(origin + v);
    m.Triangle(p, a, b);
}

glm::vec3 TiltedAboutX(float degrees) {
    // Turns +z about the x axis. The angle between two such normals is the difference of their
    // degrees, which lets the tests below choose crease angles directly.
    const float a = glm::radians(degrees);
    return {0.0f, -std::sin(a), std::cos(a)};
}

TEST(BuildRenderMesh, CubeCornersSplitIntoAxisNormals) {
    const RenderMesh r = Cube().Render();
    // Each of the 8 corners touches three faces at right angles and splits into three: 8 × 3 = 24
    // vertices. The 12 triangles keep their 36 indices.
    ASSERT_EQ(r.vertices.size(), 24u * 6);
    ASSERT_EQ(r.indices.size(), 36u);
    for (uint32_t v = 0; v < 24; ++v) {
        const glm::vec3 n = RenderNormal(r, v);
        // For a vector of length 1 the components add up to 1 only when it lies along an axis.
        EXPECT_FLOAT_EQ(std::abs(n.x) + std::abs(n.y) + std::abs(n.z), 1.0f);
        EXPECT_FLOAT_EQ(glm::length(n), 1.0f);
    }
    for (size_t t = 0; t < 12; ++t) {
        const glm::vec3 a = RenderPosition(r, r.indices[3 * t]);
        const glm::vec3 faceNormal = glm::normalize(glm::cross(RenderPosition(r, r.indices[3 * t + 1]) - a,
                                                               RenderPosition(r, r.indices[3 * t + 2]) - a));
        // Exact equality: two triangles of one cube face must not bring in even a small part of a
        // neighbouring face's normal.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(RenderNormal(r, r.indices[3 * t + k]), faceNormal);
        EXPECT_GT(glm::dot(faceNormal, a - glm::vec3(0.5f)), 0.0f) << "outward";
    }
}

TEST(BuildRenderMesh, FineSphereStaysSmooth) {
    const Mesh sphere = Sphere(64, 32);
    const RenderMesh r = sphere.Render();
    // Three floats per vertex become six, so twice the size means that no vertex was split.
    ASSERT_EQ(r.vertices.size(), sphere.positions.size() * 2);
    for (uint32_t v = 0; v < r.vertices.size() / 6; ++v) {
        EXPECT_EQ(RenderPosition(r, v), glm::vec3(sphere.positions[3 * v], sphere.positions[3 * v + 1], sphere.positions[3 * v + 2]));
        // On a unit sphere about the origin the position is also the true normal.
        EXPECT_GT(glm::dot(RenderNormal(r, v), glm::normalize(RenderPosition(r, v))), 0.999f);
    }
    EXPECT_EQ(r.indices, sphere.indices);
}

TEST(BuildRenderMesh, CreaseAngleDecidesTheSplit) {
    // The two triangles share one edge. Below 35 degrees they use four vertices together; just
    // above it both ends of the edge are doubled, giving six.
    for (const auto& [angle, expectedVertices] : {std::pair{34.9f, 4u}, std::pair{35.1f, 6u}, std::pair{0.0f, 4u}}) {
        Mesh m;
        const uint32_t p0 = m.Add({0, 0, 0}), p1 = m.Add({1, 0, 0}), p2 = m.Add({0, 1, 0});
        const glm::vec3 n = TiltedAboutX(angle);
        const uint32_t p3 = m.Add({0, -n.z, n.y}); // in the tilted plane, across the x axis
        m.Triangle(p0, p1, p2);
        // Runs along the shared edge from p1 to p0, opposite to the first triangle, so that at 0
        // degrees both face the same side.
        m.Triangle(p0, p3, p1);
        EXPECT_EQ(m.Render().vertices.size() / 6, expectedVertices) << angle;
    }
}

TEST(BuildRenderMesh, GroupsChainAroundAVertex) {
    // 0 and 60 degrees are too far apart, but 30 degrees links them.
    Mesh m;
    const uint32_t centre = m.Add({0, 0, 0});
    AddTriangleFacing(m, centre, TiltedAboutX(0));
    AddTriangleFacing(m, centre, TiltedAboutX(60));
    // The linking triangle comes last on purpose: the first two are already apart when it arrives,
    // so their groups have to be merged.
    AddTriangleFacing(m, centre, TiltedAboutX(30));
    const RenderMesh r = m.Render();
    // The shared centre plus two own corners for each of three triangles: 1 + 3 × 2 = 7.
    EXPECT_EQ(r.vertices.size() / 6, 7u);
    EXPECT_EQ(r.indices[0], r.indices[3]);
    EXPECT_EQ(r.indices[0], r.indices[6]);
}

TEST(BuildRenderMesh, ZeroAreaTriangleDoesNotBendTheNormal) {
    Mesh m;
    const uint32_t centre = m.Add({0, 0, 0});
    AddTriangleFacing(m, centre, TiltedAboutX(20));
    const uint32_t far = m.Add({2, 0, 0});
    // Index 1 is the corner at (1, 0, 0) added by the helper, on a line with the centre and far.
    // The cross product is zero and has no direction, so it must neither split the centre nor
    // change its normal.
    m.Triangle(centre, 1, far); // collinear corners
    const RenderMesh r = m.Render();
    EXPECT_EQ(r.indices[0], r.indices[3]);
    const glm::vec3 n = RenderNormal(r, r.indices[0]);
    EXPECT_NEAR(glm::dot(n, TiltedAboutX(20)), 1.0f, 1e-6f);
}

TEST(BuildRenderMesh, BadInputs) {
    Mesh m;
    for (int i = 0; i < 4; ++i) m.Add({float(i), float(i * i), 0});
    m.Triangle(0, 1, 3);
    // Index 99 does not exist. The triangle is kept, and the bad corner is expected to become
    // render vertex 0.
    m.Triangle(0, 99, 1);
    const RenderMesh r = m.Render();
    ASSERT_EQ(r.indices.size(), 6u);
    EXPECT_EQ(r.indices[4], 0u);
    EXPECT_EQ(r.vertices.size() / 6, 3u) << "unused vertex 2 makes no render vertex";
    EXPECT_EQ(RenderPosition(r, r.indices[5]), glm::vec3(1, 1, 0));

    // Eight floats are not whole vertices and four indices are not whole triangles; both give an
    // empty mesh, as does empty input.
    EXPECT_TRUE(BuildRenderMesh({0, 0, 0, 1, 0, 0, 0, 1}, {0, 1, 2}, 35).vertices.empty());
    EXPECT_TRUE(BuildRenderMesh(m.positions, {0, 1, 2, 0}, 35).indices.empty());
    EXPECT_TRUE(BuildRenderMesh({}, {}, 35).vertices.empty());
}

} // namespace
} // namespace tavrel
