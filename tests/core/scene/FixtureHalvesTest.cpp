/*
 * Loads two box-shaped halves from STEP files written for each test, then picks, aligns, hovers
 * and frames them. Vertical rays stand in for the mouse, so each expected hit follows from the box
 * sizes and the halves' placements. The recording prompts catch error messages, and the uploader's
 * live count shows whether replaced or failed halves release their meshes.
 */
#include "support/RecordingSeams.h"
#include "support/TestFiles.h"
#include "support/TestShapes.h"

#include "document/FixtureAuthoring.h"
#include "scene/FixtureHalves.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <glm/geometric.hpp>
#include <gp_Pnt.hxx>
#include <gtest/gtest.h>

#include <cmath>

namespace tavrel {
namespace {

constexpr int A = FixtureHalves::kHalfA;
constexpr int B = FixtureHalves::kHalfB;

// By default the rays start 200 from the origin plane, outside both boxes. Passing fromY allows a
// start inside one.
Ray Down(float x, float z, float fromY = 200.0f) { return Ray{{x, fromY, z}, {0.0f, -1.0f, 0.0f}}; }
Ray Up(float x, float z, float fromY = -200.0f) { return Ray{{x, fromY, z}, {0.0f, 1.0f, 0.0f}}; }

// Half A is a 40 x 20 x 40 block standing on y = 5; half B a flat plate below the parting plane.
class FixtureHalvesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            test::WriteStepFile(BRepPrimAPI_MakeBox(gp_Pnt(-20, 5, -20), gp_Pnt(20, 25, 20)).Shape(), blockPath));
        ASSERT_TRUE(
            test::WriteStepFile(BRepPrimAPI_MakeBox(gp_Pnt(-30, -10, -30), gp_Pnt(30, 0, 30)).Shape(), platePath));
        ASSERT_TRUE(halves.Load(A, blockPath, prompts, uploader));
        ASSERT_TRUE(halves.Load(B, platePath, prompts, uploader));
    }

    // Must stay above the paths, because members are initialised in the order they are declared
    // and both paths ask the folder for a file.
    test::TempFolder folder;
    std::string blockPath = folder.File("block.step");
    std::string platePath = folder.File("plate.step");
    test::RecordingPrompts prompts;
    test::CountingUploader uploader;
    FixtureHalves halves;
};

TEST_F(FixtureHalvesTest, LoadUploadsAndKeepsBoundsAndMesh) {
    EXPECT_TRUE(halves.BothLoaded());
    EXPECT_TRUE(prompts.Messages().empty());
    EXPECT_EQ(uploader.live.size(), 2u);
    const FixtureHalfState& state = halves.State(A);
    EXPECT_NEAR(state.boundsMin[1], 5.0f, 1e-3f);
    EXPECT_NEAR(state.boundsMax[0], 20.0f, 1e-3f);
    EXPECT_EQ(halves.Object(A).indices.size(), 36u);
    EXPECT_EQ(halves.Object(A).sourcePath, blockPath);
}

TEST_F(FixtureHalvesTest, ReloadRestartsAtIdentityAndReleasesTheOldMesh) {
    SceneObject& a = halves.Object(A);
    a.posX = 12.0f;
    a.yaw = 30.0f;
    a.scale = 2.0f;
    halves.State(A).visible = false;
    // Loading into an occupied half replaces it. The live count staying at 2 instead of 3 shows
    // that the old mesh was deleted.
    ASSERT_TRUE(halves.Load(A, platePath, prompts, uploader));
    EXPECT_EQ(HalfTransformOf(halves.Object(A)), HalfTransform{});
    EXPECT_TRUE(halves.State(A).visible);
    EXPECT_EQ(uploader.live.size(), 2u);
}

TEST_F(FixtureHalvesTest, FailedLoadReportsAndEmptiesTheHalf) {
    halves.Object(A).posY = 3.0f;
    EXPECT_FALSE(halves.Load(A, folder.File("missing.step"), prompts, uploader));
    ASSERT_EQ(prompts.Messages().size(), 1u);
    // rfind from position 0 tests only the beginning, leaving the rest of the message open.
    EXPECT_EQ(prompts.Messages()[0].rfind("message Error|Import failed|", 0), 0u) << prompts.Messages()[0];
    EXPECT_FALSE(halves.State(A).loaded);
    EXPECT_TRUE(halves.Object(A).indices.empty());
    EXPECT_EQ(halves.Object(A).posY, 0.0f);
    // Half A's earlier mesh is gone as well, so only the plate's remains.
    EXPECT_EQ(uploader.live.size(), 1u);
    EXPECT_FALSE(halves.BothLoaded());
}

TEST_F(FixtureHalvesTest, PickingIsOneSidedAndSkipsHiddenHalves) {
    // A face counts only when seen from its front. The ray going up from y = 10 starts within the
    // block, which spans 5 to 25, and meets just the back of the top face.
    struct Case {
        Ray ray;
        bool hideA;
        int expectedHalf; // -1: nothing
    } cases[] = {
        {Down(0, 0), false, A},       {Down(0, 0), true, B},
        {Down(25, 25), false, B},     // beside the block, onto the plate
        {Up(0, 0, 10.0f), false, -1}, // inside the block looking at the back of its top face
        {Down(100, 100), false, -1},
    };
    for (const Case& c : cases) {
        // Set anew for each case, so a hidden half does not stay hidden in the next one.
        halves.State(A).visible = !c.hideA;
        const auto hit = halves.PickTriangle(c.ray);
        EXPECT_EQ(hit ? hit->first : -1, c.expectedHalf) << c.ray.origin.x << " " << c.ray.origin.y;
    }
}

TEST_F(FixtureHalvesTest, PickingFollowsThePlacement) {
    halves.Object(A).posX = 100.0f;
    // With the block moved 100 aside, this ray passes its old place and reaches the plate.
    EXPECT_EQ(halves.PickTriangle(Down(0, 0))->first, B);
    EXPECT_EQ(halves.PickTriangle(Down(100, 0))->first, A);
}

TEST_F(FixtureHalvesTest, AlignBottomFaceOnlyLiftsTheHalf) {
    halves.Object(A).posX = 7.0f;
    halves.State(B).visible = false; // the plate would be hit first from below
    ASSERT_TRUE(halves.ClickAlignFace(Up(7, 0)));
    // The bottom face already looks straight down, so nothing turns and x stays at 7. Bringing the
    // face from y = 5 to the ground plane gives a height of -5.
    const HalfTransform t = HalfTransformOf(halves.Object(A));
    EXPECT_NEAR(t.position_x, 7.0, 1e-4);
    EXPECT_NEAR(t.position_y, -5.0, 1e-4);
    EXPECT_NEAR(t.rotation_x, 0.0, 1e-4);
    EXPECT_NEAR(t.rotation_z, 0.0, 1e-4);
}

TEST_F(FixtureHalvesTest, AlignFaceTiltedFromVerticalTurnsItBack) {
    SceneObject& a = halves.Object(A);
    a.roll = 30.0f; // the top face now faces 30 degrees away from +Y
    a.posY = 100.0f;
    // The roll carries the middle of the top face to x = -25 * sin 30° = -12.5, so the ray meets
    // the tilted face at its centre.
    ASSERT_TRUE(halves.ClickAlignFace(Down(-12.5f, 0.0f)));
    EXPECT_NEAR(a.roll, 0.0f, 1e-3f);
    EXPECT_NEAR(a.pitch, 0.0f, 1e-3f);
    EXPECT_NEAR(a.yaw, 0.0f, 1e-3f);
    // The top face lies on the ground plane: y = 25 in the model maps to 0.
    EXPECT_NEAR(a.posY, -25.0f, 1e-3f);
    EXPECT_EQ(halves.hover.part, -1);
}

TEST_F(FixtureHalvesTest, HoverChangesOnlyWithTheTriangle) {
    EXPECT_TRUE(halves.Hover(Down(0, 0)));
    EXPECT_EQ(halves.hover.part, A);
    EXPECT_EQ(halves.hover.region.size(), 2u); // the whole top face
    // Two triangles of three corners with three coordinates each make 18 values, and entry 1 is
    // the first corner's height.
    EXPECT_EQ(halves.hover.highlight.size(), 18u);
    EXPECT_NEAR(halves.hover.highlight[1], 25.0f, 1e-4f);
    EXPECT_FALSE(halves.Hover(Down(0, 0)));
    // Moving off the halves is a change too, but staying off them is not.
    EXPECT_TRUE(halves.Hover(Down(100, 100)));
    EXPECT_EQ(halves.hover.part, -1);
    EXPECT_FALSE(halves.Hover(Down(100, 100)));
}

TEST_F(FixtureHalvesTest, FrameLooksAtTheLoadedBoxes) {
    Camera camera;
    camera.yaw = 12.0f;
    ASSERT_TRUE(halves.Frame(camera));
    // Together the boxes span y from -10 to 25, which puts the middle at 7.5.
    EXPECT_NEAR(camera.target.y, 7.5f, 1e-4f);
    const float radius = 0.5f * glm::length(glm::vec3(60, 35, 60));
    // The radius is half the diagonal of the common 60 by 35 by 60 box, about 45.9. Fitting that
    // sphere into a 22.5 degree half angle with a tenth to spare gives a distance of about 132.
    EXPECT_NEAR(camera.distance, radius / std::sin(22.5f * 0.017453292f) * 1.1f, 1e-2f);
    EXPECT_EQ(camera.yaw, 12.0f);

    FixtureHalves empty;
    Camera untouched;
    // With no half loaded there is nothing to frame, so the call returns false and the camera
    // keeps its distance.
    EXPECT_FALSE(empty.Frame(untouched));
    EXPECT_EQ(untouched.distance, Camera{}.distance);
}

} // namespace
} // namespace tavrel
