/*
 * Checks the geometry tests that decide what drawing work can be skipped. One group covers whether
 * a mesh is closed and wound outwards, so that its back faces stay hidden, and whether the eye is
 * far enough outside its box for that to hold. The other covers the pixel rectangle that a
 * projected box occupies, together with the rectangle arithmetic. Box, Inverted and Join build the
 * meshes, and the closed-surface test damages copies of one good box in different ways.
 */
#include "geometry/ClosedSurface.h"
#include "scene/ScreenRect.h"

#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrel {
namespace {

// Flat arrays: three floats make a vertex and three indices a triangle.
struct Mesh {
    std::vector<float> positions;
    std::vector<uint32_t> indices;
};

// An axis-aligned box with its triangles wound anticlockwise seen from outside; with
// `sharedCorners` false every face has its own four corners (coincident positions).
Mesh Box(glm::vec3 min, glm::vec3 max, bool sharedCorners = true) {
    // Corners 0 to 3 go round the min.z face, and 4 to 7 lie above them in the same order at
    // max.z.
    const glm::vec3 c[8] = {{min.x, min.y, min.z}, {max.x, min.y, min.z}, {max.x, max.y, min.z}, {min.x, max.y, min.z},
                            {min.x, min.y, max.z}, {max.x, min.y, max.z}, {max.x, max.y, max.z}, {min.x, max.y, max.z}};
    // The order gives the outward side. For {0, 3, 2, 1} the first edge runs along +y and the
    // diagonal towards +x and +y; their cross product points to -z, out of the bottom face.
    const uint32_t quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}};
    Mesh mesh;
    if (sharedCorners) {
        for (const glm::vec3& p : c)
            mesh.positions.insert(mesh.positions.end(), {p.x, p.y, p.z});
    }
    for (const auto& q : quads) {
        uint32_t v[4];
        for (int k = 0; k < 4; ++k) {
            if (sharedCorners) {
                v[k] = q[k];
            } else {
                // Taken before the insert, so the count of existing vertices is the index of the
                // new one.
                v[k] = uint32_t(mesh.positions.size() / 3);
                mesh.positions.insert(mesh.positions.end(), {c[q[k]].x, c[q[k]].y, c[q[k]].z});
            }
        }
        // Cuts the quad along the diagonal from v[0] to v[2]; both halves keep its winding.
        mesh.indices.insert(mesh.indices.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
    }
    return mesh;
}

// Swapping two corners of a triangle turns its winding round. The mesh is taken by value, so the
// caller's copy stays as it was.
Mesh Inverted(Mesh mesh) {
    for (size_t t = 0; t < mesh.indices.size(); t += 3)
        std::swap(mesh.indices[t + 1], mesh.indices[t + 2]);
    return mesh;
}

Mesh Join(const Mesh& a, const Mesh& b) {
    Mesh joined = a;
    // The second mesh's indices count from its own first vertex and must move past those of the
    // first: after an eight-corner box, index 0 becomes 8.
    const auto offset = uint32_t(a.positions.size() / 3);
    joined.positions.insert(joined.positions.end(), b.positions.begin(), b.positions.end());
    for (const uint32_t i : b.indices)
        joined.indices.push_back(i + offset);
    return joined;
}

TEST(ClosedSurface, OnlyClosedPiecesWoundOutwardsHideTheirBackFaces) {
    const Mesh box = Box({0, 0, 0}, {2, 1, 3});
    Mesh open = box;
    // Dropping three indices removes the last triangle and leaves a hole.
    open.indices.resize(open.indices.size() - 3);
    Mesh doubled = box;
    // Repeating the first triangle leaves no hole, but its edges are now used too often.
    doubled.indices.insert(doubled.indices.end(), box.indices.begin(), box.indices.begin() + 3);
    Mesh flipped = box;
    // The surface still has no gap, but this triangle now runs along its edges in the same
    // direction as its neighbours.
    std::swap(flipped.indices[1], flipped.indices[2]);
    Mesh outOfRange = box;
    // The box has eight vertices, so 99 must be refused before it is used to look up a position.
    outOfRange.indices[0] = 99;

    struct Case {
        std::string name;
        Mesh mesh;
        bool hidden;
    };
    // Faces with their own corners share no indices, so they count as closed only if corners are
    // matched by position. Separate boxes and the cavity show that pieces are judged one by one:
    // the outer box of the cavity case is fine, yet the inner piece spoils the result.
    const std::vector<Case> cases = {
        {"closed box", box, true},
        {"faces with their own corners", Box({0, 0, 0}, {2, 1, 3}, false), true},
        {"two separate boxes", Join(box, Box({5, 0, 0}, {6, 1, 1})), true},
        {"inside out", Inverted(box), false},
        {"one triangle missing", open, false},
        {"a triangle twice", doubled, false},
        {"one triangle flipped", flipped, false},
        // A cavity is wound inwards: its piece alone encloses a negative volume.
        {"box with a cavity", Join(box, Inverted(Box({0.5f, 0.25f, 0.5f}, {1.5f, 0.75f, 2.5f}))), false},
        {"index out of range", outOfRange, false},
        {"empty", Mesh{}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsClosedOutwardSurface(c.mesh.positions, c.mesh.indices), c.hidden);
    }
}

TEST(ClosedSurface, TheEyeMustBeOutsideThePlacedBoxByTheNearPlanesReach) {
    const glm::vec3 min(-1, -1, -1), max(1, 1, 1);
    const glm::mat4 identity(1.0f);
    // Scaling applies first, then the move, so the placed box spans 8 to 12 in x and -2 to 2 in y
    // and z. That puts x = 11 inside it and the origin outside.
    const glm::mat4 moved = glm::scale(glm::translate(identity, {10, 0, 0}), glm::vec3(2.0f));
    EXPECT_TRUE(EyeOutsideBox({0, 0, 5}, min, max, identity, 0.1f, 45.0f, 1.6f));
    EXPECT_FALSE(EyeOutsideBox({0, 0, 0.5f}, min, max, identity, 0.1f, 45.0f, 1.6f));
    // The eye is 0.05 in front of the face, closer than the near distance of 0.1. At 1.5 the gap
    // of 0.5 is enough, until a very wide window stretches the near plane sideways.
    EXPECT_FALSE(EyeOutsideBox({0, 0, 1.05f}, min, max, identity, 0.1f, 45.0f, 1.6f)) << "the near plane cuts in";
    EXPECT_TRUE(EyeOutsideBox({0, 0, 1.5f}, min, max, identity, 0.1f, 45.0f, 1.6f));
    EXPECT_FALSE(EyeOutsideBox({0, 0, 1.5f}, min, max, identity, 0.1f, 45.0f, 1000.0f)) << "a very wide window";
    EXPECT_FALSE(EyeOutsideBox({11, 0, 0}, min, max, moved, 0.1f, 45.0f, 1.6f));
    EXPECT_TRUE(EyeOutsideBox({0, 0, 0}, min, max, moved, 0.1f, 45.0f, 1.6f));
}

TEST(ScreenRect, AProjectedBoxCoversItsImageAndTheWholeSurfaceWhenItReachesBehindTheEye) {
    const glm::mat4 proj = glm::perspective(glm::radians(90.0f), 1.0f, 0.1f, 100.0f);
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 0, 10), glm::vec3(0), glm::vec3(0, 1, 0));
    const Bounds3 box{{-1, -1, -1}, {1, 1, 1}, true};
    // The near face at distance 9 spans 100/9 pixels either side of the centre of 200.
    const PixelRect rect = ProjectedRect(box, proj * view, 200, 200);
    // 100 / 9 is about 11.1, so a covering rectangle must reach at least 12 pixels from the
    // centre; up to 15 leaves room for rounding and a small margin.
    EXPECT_LE(rect.x0, 100 - 12);
    EXPECT_GE(rect.x0, 100 - 15);
    EXPECT_GE(rect.x1, 100 + 12);
    EXPECT_LE(rect.x1, 100 + 15);
    EXPECT_EQ(rect.x0, rect.y0);
    EXPECT_EQ(rect.x1, rect.y1);

    // The eye is inside the box, with the corners at z = 1 behind it. Their projection gives no
    // usable limits, so the whole surface is expected.
    const glm::mat4 inside = glm::lookAt(glm::vec3(0, 0, 0.5f), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
    EXPECT_EQ(ProjectedRect(box, proj * inside, 200, 200), FullRect(200, 200));
    EXPECT_EQ(ProjectedRect(Bounds3{}, proj * view, 200, 200), FullRect(200, 200));
    const glm::mat4 away = glm::lookAt(glm::vec3(0, 0, 10), glm::vec3(0, 0, 20), glm::vec3(0, 1, 0));
    EXPECT_EQ(ProjectedRect(box, proj * away, 200, 200), FullRect(200, 200)) << "behind the eye";
    // In front of the eye but far to the right: 99 / 9 = 11 half-widths from the centre, where the
    // surface ends at 1.
    const Bounds3 offToTheSide{{99, -1, -1}, {101, 1, 1}, true};
    EXPECT_TRUE(ProjectedRect(offToTheSide, proj * view, 200, 200).Empty());

    const PixelRect a{10, 10, 20, 20}, b{15, 5, 30, 12};
    EXPECT_EQ(Union(a, b), (PixelRect{10, 5, 30, 20}));
    EXPECT_TRUE(a.Intersects(b));
    EXPECT_FALSE(a.Intersects(PixelRect{20, 10, 25, 20})) << "far edges are exclusive";
    EXPECT_TRUE(Union(a, b).Contains(a));
    EXPECT_FALSE(a.Contains(b));
    // Grows by 15 on each side and is then cut to a 40 by 28 surface: 10 - 15 becomes 0, 20 + 15 =
    // 35 fits, and in y 35 is cut to 28.
    EXPECT_EQ(a.Grown(15, 40, 28), (PixelRect{0, 0, 35, 28}));
}

} // namespace
} // namespace tavrel
