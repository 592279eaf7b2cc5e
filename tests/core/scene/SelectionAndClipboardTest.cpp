/*
 * Drives the viewport with clicks, drags and keys and checks what they do to the selection, the
 * clipboard, and the gates and vents of the parts. The shared scenario supplies part 0 and the
 * camera, and two more boxes become parts 1 and 2. Clicks are given as world points and reach a
 * part through pickPart.
 */
#include "core/scene/SceneScenario.h"

namespace tavrel {
namespace {

using M = InteractionMode;
using test::SceneScenario;

// Three parts along x; part picking by id buffer is the canvas's, so clicks resolve by
// the part whose box contains the clicked world x.
class SelectionAndClipboard : public SceneScenario {
protected:
    void SetUp() override {
        // Must run first: it imports part 0, so that the boxes below get indices 1 and 2.
        SceneScenario::SetUp();
        AddPartBox({25, -5, -5}, {10, 10, 10});
        AddPartBox({45, -5, -5}, {10, 10, 10});
        // Takes the ground point under the cursor and tests its x alone, whatever its z. The half
        // widths match the boxes: 10 about x = 0, then 5 about 30 and 50. A result of -1 means no
        // part.
        view.pickPart = [this](float x, float y) {
            const auto ground = camera.GroundPointUnderCursor(x, y, kWidth, kHeight);
            if (!ground) return -1;
            if (std::abs(ground->x) < 10) return 0;
            if (std::abs(ground->x - 30) < 5) return 1;
            if (std::abs(ground->x - 50) < 5) return 2;
            return -1;
        };
    }

    void AttachGateAndVent(float x) {
        view.SetMode(M::PlaceGate);
        ClickAt({x, 0, -7});
        view.SetMode(M::PlaceVent);
        ClickAt({x, 0, -7});
        // Returns to Select, so that later presses pick and drag parts instead of placing more
        // features.
        view.SetMode(M::Select);
    }
};

TEST_F(SelectionAndClipboard, ClicksSelectAndCtrlToggles) {
    ClickAt({0, 0, 0});
    ClickAt({30, 0, 0}, {false, true});
    EXPECT_EQ(scene.selection, (std::vector<int32_t>{0, 1}));
    ClickAt({30, 0, 0}); // already selected: the selection stays for a drag
    EXPECT_EQ(scene.selection, (std::vector<int32_t>{0, 1}));
    ClickAt({0, 0, 0}, {false, true});
    EXPECT_EQ(scene.selection, (std::vector<int32_t>{1}));
    ClickAt({50, 0, 0});
    EXPECT_EQ(scene.selection, (std::vector<int32_t>{2}));
    // This point is on the fixture but on no part, so pickPart gives -1 and the selection is
    // cleared.
    ClickAt({-40, 0, 30});
    EXPECT_TRUE(scene.selection.empty());
    EXPECT_TRUE(view.KeyDown(ViewportKey::A, {false, true}));
    EXPECT_EQ(scene.selection, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(notifications, 0);
}

TEST_F(SelectionAndClipboard, DeletingAPartRemovesItsFeaturesAndRenumbersTheRest) {
    AttachGateAndVent(30);
    AttachGateAndVent(50);
    ASSERT_EQ(scene.gates.size(), 2u);
    ASSERT_EQ(scene.vents.size(), 2u);
    const int before = notifications;
    scene.selection = {1};
    EXPECT_TRUE(view.KeyDown(ViewportKey::Delete, {}));
    ASSERT_EQ(scene.parts.size(), 2u);
    ASSERT_EQ(scene.gates.size(), 1u);
    ASSERT_EQ(scene.vents.size(), 1u);
    // Part 2 moves down to index 1 once part 1 is gone, so its features must be renumbered; a
    // parentIndex of 2 would point past the end.
    EXPECT_EQ(scene.gates[0].parentIndex, 1);
    EXPECT_EQ(scene.vents[0].parentIndex, 1);
    EXPECT_NEAR(scene.gates[0].pos.x, 50.0f, 5.0f);
    EXPECT_TRUE(scene.selection.empty());
    EXPECT_EQ(notifications, before) << "deleting does not notify";
    EXPECT_FALSE(view.KeyDown(ViewportKey::Delete, {})) << "nothing selected: the key is passed on";
}

TEST_F(SelectionAndClipboard, PastingTwiceSelectsOnlyTheSecondBatch) {
    scene.parts[2].yaw = 30.0f;
    scene.selection = {2, 0};
    EXPECT_TRUE(view.KeyDown(ViewportKey::C, {false, true}));
    ASSERT_EQ(scene.clipboard.size(), 2u);
    EXPECT_EQ(scene.clipboard[1].yaw, 30.0f) << "ascending index order";
    view.KeyDown(ViewportKey::V, {false, true});
    view.KeyDown(ViewportKey::V, {false, true});
    ASSERT_EQ(scene.parts.size(), 7u);
    // Three parts plus two batches of two make 7, and the second batch takes 5 and 6. Part 6
    // copies part 2, the one turned by 30 degrees.
    EXPECT_EQ(scene.selection, (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(scene.parts[6].posX, 0.0f);
    EXPECT_EQ(scene.parts[6].yaw, 30.0f);
    EXPECT_TRUE(scene.parts[6].hasSolid);
    EXPECT_NE(scene.parts[6].indexCount, 0u);
    EXPECT_EQ(notifications, 0);

    view.SetMode(M::PlaceVent);
    EXPECT_FALSE(view.KeyDown(ViewportKey::V, {false, true})) << "clipboard keys work in Select only";
    EXPECT_TRUE(view.KeyDown(ViewportKey::Escape, {}));
    EXPECT_EQ(view.Mode(), M::Select);
    EXPECT_FALSE(view.KeyDown(ViewportKey::Escape, {}));
}

TEST_F(SelectionAndClipboard, DraggingTheSelectionMovesItAcrossTheGroundAndGatesFollow) {
    AttachGateAndVent(30);
    scene.selection = {1};
    const float gateX = scene.gates[0].pos.x;
    const glm::vec2 start = PixelOf({30, 0, 0});
    const int x = int(start.x), y = int(start.y);
    view.ButtonDown(MouseButton::Left, x, y, {});
    // The first motion repeats the press position, so only the second adds to the drag: 100 pixels
    // up.
    view.Motion(x, y, {});
    view.Motion(x, y - 100, {}); // up: away from the viewer
    view.ButtonUp(MouseButton::Left);
    const float k = camera.distance * 0.0015f;
    glm::vec3 forward = glm::normalize(glm::vec3(camera.Forward().x, 0.0f, camera.Forward().z));
    EXPECT_NEAR(scene.parts[1].posX, forward.x * 100 * k, 1e-3f);
    EXPECT_NEAR(scene.parts[1].posZ, forward.z * 100 * k, 1e-3f);
    EXPECT_EQ(scene.parts[1].posY, 0.0f);
    EXPECT_NEAR(scene.gates[0].pos.x, gateX + forward.x * 100 * k, 1e-3f);
    EXPECT_EQ(notifications, 2) << "only the two placements notified";

    // With the eye below the parting plane the forward direction flips.
    scene.parts[1].posX = scene.parts[1].posZ = 0.0f;
    camera.pitch = 35.0f;
    // The changed pitch can shift the part on screen, so the pixel is worked out afresh.
    const glm::vec2 below = PixelOf({30, 0, 0});
    const int bx = int(below.x), by = int(below.y);
    view.ButtonDown(MouseButton::Left, bx, by, {});
    EXPECT_EQ(scene.selection, (std::vector<int32_t>{1}));
    view.Motion(bx, by, {});
    view.Motion(bx, by - 100, {});
    view.ButtonUp(MouseButton::Left);
    // The part was put back to 0 before this drag, so the same 100 pixels up show the reversed
    // sign alone.
    EXPECT_NEAR(scene.parts[1].posX, -forward.x * 100 * k, 1e-3f);
}

} // namespace
} // namespace tavrel
