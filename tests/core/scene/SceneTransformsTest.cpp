/*
 * Checks the commands that move, turn, scale and centre the selected parts, and the mouse drag
 * that slides them over the ground. A test places cubes, sets the selection, runs a command and
 * compares the part transforms with worked results. It also checks that gates and vents stay
 * attached, and that a command with a valid selection repaints and notifies once, while a drag
 * repaints without notifying.
 */
#include "core/scene/PartFixtures.h"
#include "support/RecordingSeams.h"

#include "scene/Scene.h"

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tavrel {
namespace {

using test::BoxPart;
using test::Near;
using test::ToWorld;

class SceneTransformsTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.notifyEdited = [this] { ++notified; };
    }

    // A 10 mm cube around its origin, crossing the parting plane.
    SceneObject& AddCube(const glm::vec3& pos) {
        // Leaves the selection alone, so a test names the selected parts itself.
        SceneObject& part = scene.parts.emplace_back(BoxPart(glm::vec3(-5.0f), glm::vec3(5.0f)));
        part.posX = pos.x;
        part.posY = pos.y;
        part.posZ = pos.z;
        return part;
    }

    test::RecordingPrompts prompts;
    test::CountingUploader uploader;
    Scene scene{prompts, uploader};
    int notified = 0;
};

// The field order matters, as the case tables fill it by position: pos, yaw, pitch, roll, scale.
struct Transform {
    glm::vec3 pos;
    float yaw, pitch, roll, scale;
};

Transform TransformOf(const SceneObject& part) {
    return {{part.posX, part.posY, part.posZ}, part.yaw, part.pitch, part.roll, part.scale};
}

struct CommandCase {
    std::string name;
    std::function<void(Scene&)> command;
    Transform expected;
};

// The rotate arguments are turns about X, Y and Z and add to pitch, yaw and roll: (15, 0, -5)
// makes pitch 10 + 15 = 25 and roll 5 - 5 = 0. Scaling multiplies, 2 * 1.5 = 3, and the product is
// held at 0.001 or more: 2 * 1e-5 = 2e-5 becomes 0.001, and so do zero and negative products.
TEST_F(SceneTransformsTest, DialogCommandsChangeEachSelectedPartAndNotifyOnce) {
    const Transform start{{10.0f, 20.0f, 30.0f}, 30.0f, 10.0f, 5.0f, 2.0f};
    const std::vector<CommandCase> cases = {
        {"move", [](Scene& s) { s.TranslateSelection(1.0f, -2.0f, 3.0f); }, {{11, 18, 33}, 30, 10, 5, 2}},
        {"rotate about Y", [](Scene& s) { s.RotateSelection(0.0f, 90.0f, 0.0f); }, {{10, 20, 30}, 120, 10, 5, 2}},
        {"rotate about X and Z", [](Scene& s) { s.RotateSelection(15.0f, 0.0f, -5.0f); }, {{10, 20, 30}, 30, 25, 0, 2}},
        {"scale up", [](Scene& s) { s.ScaleSelection(1.5f); }, {{10, 20, 30}, 30, 10, 5, 3}},
        {"scale by zero", [](Scene& s) { s.ScaleSelection(0.0f); }, {{10, 20, 30}, 30, 10, 5, 0.001f}},
        {"scale by a negative factor", [](Scene& s) { s.ScaleSelection(-2.0f); }, {{10, 20, 30}, 30, 10, 5, 0.001f}},
        {"scale below the smallest", [](Scene& s) { s.ScaleSelection(1e-5f); }, {{10, 20, 30}, 30, 10, 5, 0.001f}},
        {"center a single part", [](Scene& s) { s.CenterSelection(); }, {{0, 0, 0}, 30, 10, 5, 2}},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scene fresh(prompts, uploader);
        int notifications = 0;
        fresh.notifyEdited = [&] { ++notifications; };
        // Two equal parts, of which only the first is selected; the second shows that others are
        // left alone.
        for (int i = 0; i < 2; ++i) {
            SceneObject& part = fresh.parts.emplace_back(BoxPart(glm::vec3(-5.0f), glm::vec3(5.0f)));
            part.posX = start.pos.x;
            part.posY = start.pos.y;
            part.posZ = start.pos.z;
            part.yaw = start.yaw;
            part.pitch = start.pitch;
            part.roll = start.roll;
            part.scale = start.scale;
        }
        fresh.selection = {0, 7}; // a stale entry is skipped
        // The uploader is shared by the cases, so repaints are counted from here.
        const int repaints = uploader.repaints;

        c.command(fresh);

        const Transform moved = TransformOf(fresh.parts[0]);
        EXPECT_TRUE(Near(moved.pos, c.expected.pos));
        EXPECT_FLOAT_EQ(moved.yaw, c.expected.yaw);
        EXPECT_FLOAT_EQ(moved.pitch, c.expected.pitch);
        EXPECT_FLOAT_EQ(moved.roll, c.expected.roll);
        EXPECT_FLOAT_EQ(moved.scale, c.expected.scale);
        const Transform untouched = TransformOf(fresh.parts[1]);
        EXPECT_TRUE(Near(untouched.pos, start.pos));
        EXPECT_EQ(untouched.yaw, start.yaw);
        EXPECT_EQ(untouched.scale, start.scale);
        EXPECT_EQ(notifications, 1);
        EXPECT_EQ(uploader.repaints, repaints + 1);
    }
}

// The mean is taken over parts 2 and 0 only: (10, 0, 0) and (30, 6, -4) give (20, 3, -2). Taking
// that away from both keeps their spacing, for example (10, 0, 0) becomes (-10, -3, 2).
TEST_F(SceneTransformsTest, CenterMovesTheMeanOriginOfTheSelectedPartsToTheWorldOrigin) {
    AddCube({10.0f, 0.0f, 0.0f});
    AddCube({100.0f, 100.0f, 100.0f});
    AddCube({30.0f, 6.0f, -4.0f});
    scene.selection = {2, 0};

    scene.CenterSelection();

    EXPECT_TRUE(Near(TransformOf(scene.parts[0]).pos, {-10.0f, -3.0f, 2.0f}));
    EXPECT_TRUE(Near(TransformOf(scene.parts[2]).pos, {10.0f, 3.0f, -2.0f}));
    EXPECT_TRUE(Near(TransformOf(scene.parts[1]).pos, {100.0f, 100.0f, 100.0f}));
}

TEST_F(SceneTransformsTest, WithoutASelectedPartNothingChangesAndNothingIsSent) {
    AddCube({10.0f, 20.0f, 30.0f}).yaw = 30.0f;
    const Camera camera;
    // An empty selection, then indices below and above the single valid index 0.
    for (const std::vector<int32_t>& selection : {std::vector<int32_t>{}, std::vector<int32_t>{-1, 3}}) {
        scene.selection = selection;
        scene.TranslateSelection(1.0f, 1.0f, 1.0f);
        scene.RotateSelection(0.0f, 90.0f, 0.0f);
        scene.ScaleSelection(2.0f);
        scene.CenterSelection();
        scene.DragSelection(10.0f, 10.0f, camera);
    }
    EXPECT_TRUE(Near(TransformOf(scene.parts[0]).pos, {10.0f, 20.0f, 30.0f}));
    EXPECT_EQ(scene.parts[0].yaw, 30.0f);
    EXPECT_EQ(scene.parts[0].scale, 1.0f);
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(uploader.repaints, 0);
}

struct FollowCase {
    std::string name;
    std::function<void(Scene&)> command;
    glm::vec3 gatePos, gateNormal, ventPos;
};

// Both features start on the faces of a cube at the origin, the gate at x = 5 and the vent at z =
// 5. A yaw of 90 degrees takes +Z to +X and +X to -Z, so the gate goes to (0, 0, -5) and the vent
// to (5, 0, 0). Scaling by 2 doubles the positions, but the normal keeps its unit length.
TEST_F(SceneTransformsTest, GatesAndVentsFollowTheirPart) {
    const std::vector<FollowCase> cases = {
        {"move", [](Scene& s) { s.TranslateSelection(10.0f, 2.0f, 0.0f); }, {15, 2, 0}, {1, 0, 0}, {10, 2, 5}},
        {"rotate", [](Scene& s) { s.RotateSelection(0.0f, 90.0f, 0.0f); }, {0, 0, -5}, {0, 0, -1}, {5, 0, 0}},
        {"scale", [](Scene& s) { s.ScaleSelection(2.0f); }, {10, 0, 0}, {1, 0, 0}, {0, 0, 10}},
    };
    for (const FollowCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scene fresh(prompts, uploader);
        fresh.parts.push_back(BoxPart(glm::vec3(-5.0f), glm::vec3(5.0f)));
        fresh.PlaceGate(PartingHit{{5.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0});
        fresh.PlaceVent(PartingHit{{0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 1.0f}, 0});
        fresh.selection = {0};

        c.command(fresh);

        EXPECT_TRUE(Near(fresh.gates[0].pos, c.gatePos));
        EXPECT_TRUE(Near(fresh.gates[0].normal, c.gateNormal));
        EXPECT_TRUE(Near(fresh.vents[0].pos, c.ventPos));
        EXPECT_TRUE(Near(fresh.vents[0].channelStart, c.ventPos)) << "the vent is rebuilt where it now is";
    }
}

struct DragCase {
    std::string name;
    float cameraPitch;
    float awayFromEye; // sign of the change of horizontal distance from the eye
};

TEST_F(SceneTransformsTest, DraggingUpMovesPartsAwayFromTheEyeOnlyWhenTheEyeIsAboveThePartingPlane) {
    const std::vector<DragCase> cases = {
        {"eye above", -35.0f, 1.0f},
        {"eye below", 35.0f, -1.0f},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scene fresh(prompts, uploader);
        int notifications = 0;
        fresh.notifyEdited = [&] { ++notifications; };
        SceneObject& part = fresh.parts.emplace_back(BoxPart(glm::vec3(-5.0f), glm::vec3(5.0f)));
        part.posY = 7.0f;
        fresh.PlaceGate(PartingHit{{5.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0});
        // Starts counting after the gate is placed, so only the drag is measured.
        notifications = 0;
        fresh.selection = {0};
        Camera camera;
        camera.pitch = c.cameraPitch;
        const glm::vec3 eye = camera.Position();
        // Ties the expected sign to the eye height, so a changed camera default fails here first
        // rather than in the result below.
        ASSERT_EQ(eye.y >= 0.0f, c.awayFromEye > 0.0f);
        const int repaints = uploader.repaints;

        fresh.DragSelection(20.0f, -10.0f, camera);

        const float k = camera.distance * 0.0015f;
        // The view directions are flattened to the ground and normalised again, so camera pitch
        // does not shorten the move. Dragging by (20, -10) is 20 pixels right and 10 up, each
        // worth distance * 0.0015 units; with the eye below the plane the forward share changes
        // sign.
        const glm::vec3 forward = glm::normalize(glm::vec3(camera.Forward().x, 0.0f, camera.Forward().z));
        const glm::vec3 right = glm::normalize(glm::vec3(camera.Right().x, 0.0f, camera.Right().z));
        const glm::vec3 expected = (forward * (10.0f * c.awayFromEye) + right * 20.0f) * k;
        const glm::vec3 moved = TransformOf(fresh.parts[0]).pos;
        EXPECT_TRUE(Near(moved, glm::vec3(expected.x, 7.0f, expected.z), 1e-3f));
        const auto horizontalDistance = [&](const glm::vec3& p) {
            return glm::length(glm::vec2(p.x - eye.x, p.z - eye.z));
        };
        EXPECT_EQ(horizontalDistance(moved) > horizontalDistance(glm::vec3(0.0f)), c.awayFromEye > 0.0f);
        EXPECT_TRUE(Near(fresh.gates[0].pos, ToWorld(fresh.parts[0], fresh.gates[0].localPos)));
        // The gate's world height stays 0 though the part stands at 7, because it was placed 7
        // below the part's origin.
        EXPECT_TRUE(Near(fresh.gates[0].pos, glm::vec3(expected.x + 5.0f, 0.0f, expected.z), 1e-3f));
        EXPECT_EQ(notifications, 0) << "drags of parts are not edits to notify";
        EXPECT_GT(uploader.repaints, repaints);
    }
}

} // namespace
} // namespace tavrel
