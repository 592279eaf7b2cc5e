/*
 * Checks the tools that lay a face of a part, or the plane midway between two faces, on the
 * parting plane y = 0. A ray picks a triangle, CollectFlatRegion grows it over neighbours with
 * nearly the same normal, and the region's normal and centroid decide how the part turns and
 * drops. AlignTool keeps what lasts between calls, the hovered face and the first midplane face,
 * while Scene holds the parts and reports an edit through notifyEdited. Expected placements are
 * worked out apart from the tools, by hand or with glm.
 */
#include "core/scene/PartFixtures.h"
#include "support/RecordingSeams.h"

#include "scene/Scene.h"
#include "scene/AlignTool.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace tavrel {
namespace {

using test::AppendBox;
using test::BoxPart;
using test::DownOnto;
using test::Near;
using test::ToWorld;
using test::UpOnto;

// Radians in one degree, pi / 180.
constexpr float kDegrees = 0.017453292f;

// A strip of 20 flat quads on a cylinder of radius 100 about the Z axis, each quad turned
// 0.4 degrees further than the one before; quad 10 starts at the top (x = 0, y = 100).
SceneObject CurvedStrip() {
    // Each step of i adds two vertices, one at z = 0 and one at z = 10, so 21 steps give 42
    // vertices. The angle runs from -4 to +4 degrees.
    SceneObject part;
    for (int i = 0; i <= 20; ++i) {
        const float angle = float(i - 10) * 0.4f * kDegrees;
        const float x = 100.0f * std::sin(angle), y = 100.0f * std::cos(angle);
        part.positions.insert(part.positions.end(), {x, y, 0.0f, x, y, 10.0f});
    }
    for (uint32_t k = 0; k < 20; ++k) {
        // Neighbouring quads share vertices c and d by index, which is what makes them neighbours.
        // Quad k owns triangles 2k and 2k + 1, and both are wound so that their normals point away
        // from the axis.
        const uint32_t a = 2 * k, b = a + 1, c = a + 2, d = a + 3;
        part.indices.insert(part.indices.end(), {a, b, c, c, b, d});
    }
    return part;
}

// Uses the same bit order as AppendBox: bit 0 picks x, bit 1 y and bit 2 z.
std::array<glm::vec3, 8> BoxCorners(const glm::vec3& lo, const glm::vec3& hi) {
    std::array<glm::vec3, 8> corners;
    for (int i = 0; i < 8; ++i)
        corners[i] = {i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
    return corners;
}

// Lowest and highest world y over the part's vertices.
std::pair<float, float> WorldHeightRange(const SceneObject& part) {
    // The start values lie far outside the heights used here, so the first vertex replaces both. A
    // part without vertices would return them as they are, with lo above hi.
    float lo = 1e30f, hi = -1e30f;
    for (size_t v = 0; v < part.positions.size() / 3; ++v) {
        const float y = ToWorld(part, {part.positions[3 * v], part.positions[3 * v + 1], part.positions[3 * v + 2]}).y;
        lo = std::min(lo, y);
        hi = std::max(hi, y);
    }
    return {lo, hi};
}

// Holds a scene with an AlignTool on it and counts the edit notifications, so a test can tell one
// edit from none or several.
class SceneAlignmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.notifyEdited = [this] { ++notified; };
    }

    // Adds a cube of edge 10 centred on pos. The returned reference points into scene.parts, so
    // use it only until another part is added.
    SceneObject& AddCube(const glm::vec3& pos) {
        SceneObject& part = scene.parts.emplace_back(BoxPart(glm::vec3(-5.0f), glm::vec3(5.0f)));
        part.posX = pos.x;
        part.posY = pos.y;
        part.posZ = pos.z;
        return part;
    }

    // The order matters: the scene takes references to prompts and uploader, and the tool takes
    // one to the scene, so each must be built before its user and destroyed after it.
    test::RecordingPrompts prompts;
    test::CountingUploader uploader;
    Scene scene{prompts, uploader};
    AlignTool align{scene};
    int notified = 0;
};

TEST_F(SceneAlignmentTest, FlatRegionOfABoxFaceIsItsTwoTrianglesInDiscoveryOrder) {
    AddCube({0.0f, 0.0f, 0.0f});
    glm::vec3 normal;

    // AppendBox stores the faces in pairs, so 6 and 7 are +Y, 10 and 11 are +Z. The starting
    // triangle comes first in the result, which is why 11 gives 11, 10.
    EXPECT_EQ(scene.CollectFlatRegion(0, 6, normal), (std::vector<int32_t>{6, 7}));
    EXPECT_TRUE(Near(normal, {0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(scene.CollectFlatRegion(0, 11, normal), (std::vector<int32_t>{11, 10}));
    EXPECT_TRUE(Near(normal, {0.0f, 0.0f, 1.0f}));
    // AddCube does not ask for the neighbour table; it is there once a region has been collected.
    EXPECT_TRUE(scene.parts[0].hasNeighbours);
}

TEST_F(SceneAlignmentTest, FlatRegionOnACurvedSurfaceKeepsWithinADegreeOfTheClickedTriangle) {
    scene.parts.push_back(CurvedStrip());

    // Quad 10 spans x from 0 to about 0.7, so a ray at x = 0.3 meets it.
    align.Hover(DownOnto({0.3f, 100.0f, 5.0f}));

    ASSERT_EQ(align.hoverFace.part, 0);
    EXPECT_EQ(align.hoverFace.region.front(), align.hoverFace.triangle);
    std::vector<int32_t> region = align.hoverFace.region;
    // Only the first place in the region is fixed by the check above; sorting makes the comparison
    // independent of the order in which the others were found.
    std::sort(region.begin(), region.end());
    // Quads 8 to 12 lie within 0.8 degrees of quad 10; quads 7 and 13 are 1.2 degrees off,
    // although each is only 0.4 degrees from its neighbour in the region.
    EXPECT_EQ(region, (std::vector<int32_t>{16, 17, 18, 19, 20, 21, 22, 23, 24, 25}));
    // The region's normal is that of the picked triangle and not an average over the curved strip.
    EXPECT_TRUE(Near(align.hoverFace.normal, scene.TriangleNormal(0, align.hoverFace.triangle)));
    // Ten triangles of three corners with three coordinates each.
    EXPECT_EQ(align.hoverFace.highlight.size(), 10u * 9u);
}

TEST_F(SceneAlignmentTest, HoverRefreshesOnlyWhenTheTriangleUnderTheCursorChanges) {
    SceneObject& part = AddCube({0.0f, 20.0f, 0.0f});
    // At scale 2 the cube's top lies at 20 + 2 * 5 = 30, the height that the rays aim at and the
    // highlight must have.
    part.scale = 2.0f;

    align.Hover(DownOnto({1.0f, 30.0f, 2.0f}));
    ASSERT_EQ(align.hoverFace.part, 0);
    ASSERT_EQ(align.hoverFace.highlight.size(), 18u);
    for (size_t i = 1; i < 18; i += 3)
        EXPECT_FLOAT_EQ(align.hoverFace.highlight[i], 30.0f) << "world space";
    // The version tells whoever draws the highlight that it has changed, so it must stand still
    // while the same triangle is hovered.
    const uint64_t shown = align.version;

    align.Hover(DownOnto({1.0f, 30.0f, 2.0f}));
    EXPECT_EQ(align.version, shown);

    // The cube reaches only to x = 10, so this ray misses and the hover state must be emptied,
    // which counts as a change.
    align.Hover(DownOnto({100.0f, 30.0f, 2.0f}));
    EXPECT_EQ(align.hoverFace.part, -1);
    EXPECT_EQ(align.hoverFace.triangle, -1);
    EXPECT_TRUE(align.hoverFace.region.empty());
    EXPECT_TRUE(align.hoverFace.highlight.empty());
    EXPECT_GT(align.version, shown);
}

TEST_F(SceneAlignmentTest, AlignFaceOnADownFacingFaceOnlyMovesThePartVertically) {
    SceneObject& part = AddCube({7.0f, 50.0f, -3.0f});
    part.yaw = 30.0f;
    part.scale = 2.0f;
    // The gate sits on the side face at the height of the part's centre, which is 50 here, and
    // belongs to part 0.
    scene.PlaceGate(PartingHit{ToWorld(part, {5.0f, 0.0f, 0.0f}), {1.0f, 0.0f, 0.0f}, 0});
    // Placing the gate may notify as well; only the alignment is to be counted.
    notified = 0;

    // The bottom lies at 50 - 2 * 5 = 40. Its normal already points straight down, so no turn is
    // needed and the part drops by 40, from 50 to 10.
    align.Hover(UpOnto({7.0f, 40.0f, -3.0f}));
    align.ClickAlignFace(UpOnto({7.0f, 40.0f, -3.0f}));

    const SceneObject& aligned = scene.parts[0];
    EXPECT_NEAR(aligned.yaw, 30.0f, 1e-4f);
    EXPECT_NEAR(aligned.pitch, 0.0f, 1e-4f);
    EXPECT_NEAR(aligned.roll, 0.0f, 1e-4f);
    EXPECT_EQ(aligned.scale, 2.0f);
    EXPECT_TRUE(Near({aligned.posX, aligned.posY, aligned.posZ}, {7.0f, 10.0f, -3.0f}));
    EXPECT_TRUE(Near(scene.gates[0].pos, ToWorld(aligned, {5.0f, 0.0f, 0.0f})));
    EXPECT_NEAR(scene.gates[0].pos.y, 10.0f, 1e-4f) << "the gate follows the part";
    // Part and gate both move, yet this is a single edit.
    EXPECT_EQ(notified, 1);
    // The hovered face was set just before the click; the alignment clears it, as its highlight
    // would stay at the old place.
    EXPECT_EQ(align.hoverFace.part, -1);
    EXPECT_TRUE(align.hoverFace.highlight.empty());
}

// One face of the cube and the placement that tilts it. facePoint is off the face's centre, so
// turning about the clicked point instead of the centroid would show.
struct SlantCase {
    bool mirrorX, mirrorZ;
    float roll;
    glm::vec3 faceNormal, facePoint, faceCentroid; // model space
};

// The part turns about the face centroid by 45 degrees about the horizontal axis across the
// face normal, then drops so that the centroid lies on the parting plane; mirrored parts too.
TEST_F(SceneAlignmentTest, AlignFaceOnASlantedFaceTiltsThePartAndPutsTheCentroidOnThePartingPlane) {
    const glm::vec3 top(0.0f, 1.0f, 0.0f), topPoint(1.0f, 5.0f, 1.0f), topCentroid(0.0f, 5.0f, 0.0f);
    // In the last case the mirror swaps the direction of the +X face, so it takes a roll of -45
    // for it to look up; the ray from above could not reach it otherwise.
    const std::vector<SlantCase> cases = {
        {false, false, 45.0f, top, topPoint, topCentroid},
        {true, false, 45.0f, top, topPoint, topCentroid},
        {false, true, 45.0f, top, topPoint, topCentroid},
        {true, true, 45.0f, top, topPoint, topCentroid},
        {true, false, -45.0f, {1.0f, 0.0f, 0.0f}, {5.0f, 1.0f, 1.0f}, {5.0f, 0.0f, 0.0f}},
    };
    for (const SlantCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mirrorX " << c.mirrorX << ", mirrorZ " << c.mirrorZ << ", roll " << c.roll);
        Scene fresh(prompts, uploader);
        AlignTool tool(fresh);
        SceneObject& part = fresh.parts.emplace_back(BoxPart(glm::vec3(-5.0f), glm::vec3(5.0f)));
        part.posX = 10.0f;
        part.posY = 40.0f;
        part.posZ = -5.0f;
        part.yaw = 30.0f;
        part.roll = c.roll;
        part.scale = 2.0f;
        part.mirrorX = c.mirrorX;
        part.mirrorZ = c.mirrorZ;
        // A copy, because the click changes the part in place and the expected result is built
        // from the old placement.
        const SceneObject before = part;
        // The scale is uniform, so the model matrix turns normals correctly even when mirrored;
        // normalizing takes out the factor 2.
        const glm::vec3 faceNormal = glm::normalize(glm::mat3(ModelMatrix(before)) * c.faceNormal);
        // Makes sure that the case is set up as meant: the tilt below is right only for a face 45
        // degrees away from straight up.
        ASSERT_NEAR(std::acos(faceNormal.y), 45.0f * kDegrees, 1e-4f);
        const glm::vec3 centroid = ToWorld(before, c.faceCentroid);
        // Turning about the cross product of the normal and up takes the normal to up by the
        // shortest way.
        const glm::mat3 tilt(glm::rotate(glm::mat4(1.0f), 45.0f * kDegrees,
                                         glm::normalize(glm::cross(faceNormal, glm::vec3(0.0f, 1.0f, 0.0f)))));

        tool.ClickAlignFace(DownOnto(ToWorld(before, c.facePoint)));

        const SceneObject& after = fresh.parts[0];
        // The centroid starts at 40 + 10 * cos 45, about 47.07, and must end at 0 with x and z
        // unchanged.
        EXPECT_TRUE(Near(ToWorld(after, c.faceCentroid), {centroid.x, 0.0f, centroid.z}, 1e-3f));
        for (const glm::vec3& corner : BoxCorners(glm::vec3(-5.0f), glm::vec3(5.0f))) {
            // Checking all eight corners, not just the centroid, also catches a part that was spun
            // about the vertical or mirrored the wrong way.
            const glm::vec3 expected =
                tilt * (ToWorld(before, corner) - centroid) + glm::vec3(centroid.x, 0.0f, centroid.z);
            EXPECT_TRUE(Near(ToWorld(after, corner), expected, 1e-3f));
        }
        EXPECT_EQ(after.mirrorX, c.mirrorX);
        EXPECT_EQ(after.mirrorZ, c.mirrorZ);
        EXPECT_EQ(after.scale, 2.0f);
    }
}

// The boxes become one part, so that the two picked faces may lie on separate bodies.
struct MidplaneCase {
    std::string name;
    std::vector<std::pair<glm::vec3, glm::vec3>> boxes; // model space
    glm::vec3 partPos;
    Ray first, second;
    float lowest, highest; // world heights afterwards
};

TEST_F(SceneAlignmentTest, AlignMidplanePutsThePlaneBetweenTheTwoFacesOnThePartingPlane) {
    // The drop is the mean of the two face heights. The plate gives (20 + 30) / 2 = 25, so 20..30
    // becomes -5..5 in either click order. For the two blocks it is (10 + 20) / 2 = 15, so 0..20
    // becomes -15..5, although both faces look the same way.
    const std::vector<MidplaneCase> cases = {
        {"top then bottom of a 10 mm plate at y 20..30",
         {{{-20.0f, 0.0f, -10.0f}, {20.0f, 10.0f, 10.0f}}},
         {0.0f, 20.0f, 0.0f},
         DownOnto({3.0f, 30.0f, 2.0f}),
         UpOnto({3.0f, 20.0f, 2.0f}),
         -5.0f,
         5.0f},
        {"bottom then top of the same plate",
         {{{-20.0f, 0.0f, -10.0f}, {20.0f, 10.0f, 10.0f}}},
         {0.0f, 20.0f, 0.0f},
         UpOnto({-4.0f, 20.0f, 7.0f}),
         DownOnto({3.0f, 30.0f, 2.0f}),
         -5.0f,
         5.0f},
        {"two upward faces at heights 10 and 20",
         {{{0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 10.0f}}, {{20.0f, 0.0f, 0.0f}, {30.0f, 20.0f, 10.0f}}},
         {0.0f, 0.0f, 0.0f},
         DownOnto({5.0f, 10.0f, 5.0f}),
         DownOnto({25.0f, 20.0f, 5.0f}),
         -15.0f,
         5.0f},
    };
    for (const MidplaneCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scene fresh(prompts, uploader);
        int notifications = 0;
        fresh.notifyEdited = [&] { ++notifications; };
        AlignTool tool(fresh);
        SceneObject& part = fresh.parts.emplace_back();
        for (const auto& [lo, hi] : c.boxes)
            AppendBox(part, lo, hi);
        part.posX = c.partPos.x;
        part.posY = c.partPos.y;
        part.posZ = c.partPos.z;

        tool.ClickAlignMidplane(c.first);
        tool.ClickAlignMidplane(c.second);

        const auto [lowest, highest] = WorldHeightRange(fresh.parts[0]);
        EXPECT_NEAR(lowest, c.lowest, 1e-4f);
        EXPECT_NEAR(highest, c.highest, 1e-4f);
        EXPECT_NEAR(fresh.parts[0].yaw, 0.0f, 1e-4f);
        EXPECT_NEAR(fresh.parts[0].pitch, 0.0f, 1e-4f);
        EXPECT_NEAR(fresh.parts[0].roll, 0.0f, 1e-4f);
        // The first click only stores a face; the second one moves the part and is the one edit.
        EXPECT_EQ(notifications, 1);
        EXPECT_FALSE(tool.midplaneFirstFace.chosen);
        EXPECT_EQ(tool.midplaneFirstFace.part, -1);
        EXPECT_TRUE(tool.midplaneFirstFace.highlight.empty());
    }
}

TEST_F(SceneAlignmentTest, MidplaneFirstFaceIsKeptUntilASecondClickOnTheSamePartOrACancel) {
    AddCube({0.0f, 20.0f, 0.0f});
    AddCube({30.0f, 20.0f, 0.0f});

    align.ClickAlignMidplane(DownOnto({1.0f, 25.0f, 1.0f}));
    // A reference to the tool's own state, so the checks below see what later clicks do to it.
    const MidplaneFirstFace& first = align.midplaneFirstFace;
    ASSERT_TRUE(first.chosen);
    EXPECT_EQ(first.part, 0);
    EXPECT_EQ(first.triangles.size(), 2u);
    EXPECT_TRUE(Near(first.nA, {0.0f, 1.0f, 0.0f}));
    // The centroid is kept in model space: the world height of this face is 25, not 5.
    EXPECT_TRUE(Near(first.cA, {0.0f, 5.0f, 0.0f}));
    EXPECT_EQ(first.highlight.size(), 18u);

    // One click hits the other cube and the next hits nothing; neither may replace the first face
    // or move a part.
    align.ClickAlignMidplane(DownOnto({31.0f, 25.0f, 1.0f}));
    align.ClickAlignMidplane(DownOnto({100.0f, 25.0f, 1.0f}));
    EXPECT_TRUE(first.chosen);
    EXPECT_EQ(first.part, 0);
    EXPECT_EQ(scene.parts[0].posY, 20.0f);
    EXPECT_EQ(scene.parts[1].posY, 20.0f);
    EXPECT_EQ(notified, 0);

    // The result tells whether there was a face to drop, so a second cancel returns false.
    EXPECT_TRUE(align.CancelFirstFace());
    EXPECT_FALSE(first.chosen);
    EXPECT_EQ(first.part, -1);
    EXPECT_TRUE(first.triangles.empty());
    EXPECT_TRUE(first.highlight.empty());
    EXPECT_FALSE(align.CancelFirstFace());
}

TEST_F(SceneAlignmentTest, StaleIndicesAreIgnored) {
    SceneObject& part = AddCube({1.0f, 2.0f, 3.0f});
    // The box has 8 vertices and 12 triangles. Triangle 12 thus exists but cannot be used, while
    // 13 is already past the end.
    part.indices.insert(part.indices.end(), {0, 1, 99}); // triangle 12 names a missing vertex
    // Starts at a value no result would have, so a zero afterwards shows that the call wrote it.
    glm::vec3 normal(7.0f);

    EXPECT_TRUE(scene.CollectFlatRegion(0, 12, normal).empty());
    EXPECT_EQ(normal, glm::vec3(0.0f));
    for (const auto& [p, t] : std::vector<std::pair<int32_t, int32_t>>{{0, -1}, {0, 13}, {1, 0}, {-1, 0}}) {
        normal = glm::vec3(7.0f);
        EXPECT_TRUE(scene.CollectFlatRegion(p, t, normal).empty());
        EXPECT_EQ(normal, glm::vec3(0.0f));
        // Unlike the region's normal, which is zeroed, a single triangle's normal falls back to
        // straight up.
        EXPECT_EQ(scene.TriangleNormal(p, t), glm::vec3(0.0f, 1.0f, 0.0f));
    }
    // The broken triangle in the list does not disturb regions of the good ones.
    EXPECT_EQ(scene.CollectFlatRegion(0, 4, normal), (std::vector<int32_t>{4, 5}));
    EXPECT_TRUE(scene.FaceHighlight(3, {0}).empty());
    // Triangles 12 and 40 are left out, so just the nine floats of triangle 0 remain.
    EXPECT_EQ(scene.FaceHighlight(0, {12, 40, 0}).size(), 9u);
    EXPECT_EQ(scene.RegionCentroid(2, {0}), glm::vec3(0.0f));
    // None of these calls may do anything: they name a missing part, a zero normal, or a region
    // that is empty or has no usable triangle. The checks after them cover the placement and the
    // notifications.
    scene.BuildTriangleNeighbours(5);
    scene.AlignPartToVertical(1, {0.0f, 1.0f, 0.0f}, glm::vec3(0.0f));
    scene.AlignPartToVertical(0, glm::vec3(0.0f), glm::vec3(0.0f));
    scene.AlignFaceToParting(-1, {6}, {0.0f, 1.0f, 0.0f});
    scene.AlignFaceToParting(0, {12, 30}, {0.0f, 1.0f, 0.0f});
    scene.AlignMidplaneToParting(4, {0.0f, 1.0f, 0.0f}, glm::vec3(0.0f), {6}, {0.0f, -1.0f, 0.0f});
    scene.AlignMidplaneToParting(0, {0.0f, 1.0f, 0.0f}, glm::vec3(0.0f), {}, {0.0f, -1.0f, 0.0f});

    EXPECT_TRUE(Near({scene.parts[0].posX, scene.parts[0].posY, scene.parts[0].posZ}, {1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(notified, 0);
}

} // namespace
} // namespace tavrel
