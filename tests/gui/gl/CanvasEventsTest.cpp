#include "gui/gl/CanvasScenario.h"

#include "support/GuiTestSupport.h"

#include <glm/geometric.hpp>

namespace tavrel::test {
namespace {

using CanvasEvents = CanvasScenario;

TEST_F(CanvasEvents, WheelZoomsTheCamera) {
    const float before = canvas->GetCamera().distance;
    SendMouse(wxEVT_MOUSEWHEEL, 320, 240);
    EXPECT_LT(canvas->GetCamera().distance, before);
}

TEST_F(CanvasEvents, LeftDragOnBackgroundOrbitsAndMiddleDragPans) {
    Camera& camera = canvas->GetCamera();
    const float yaw = camera.yaw;
    SendMouse(wxEVT_LEFT_DOWN, 100, 100);
    SendMouse(wxEVT_MOTION, 110, 100, true); // the first motion after a press only sets the anchor
    SendMouse(wxEVT_MOTION, 130, 100, true);
    SendMouse(wxEVT_LEFT_UP, 130, 100);
    EXPECT_FLOAT_EQ(camera.yaw, yaw + camera.rotateSpeed * 20.0f);

    const glm::vec3 target = camera.target;
    SendMouse(wxEVT_MIDDLE_DOWN, 100, 100);
    SendMouse(wxEVT_MOTION, 100, 100, false, true);
    SendMouse(wxEVT_MOTION, 140, 120, false, true);
    SendMouse(wxEVT_MIDDLE_UP, 140, 120);
    EXPECT_GT(glm::length(camera.target - target), 1.0f);
    EXPECT_FLOAT_EQ(camera.yaw, yaw + camera.rotateSpeed * 20.0f);
}

// Far down and back again: applied one by one, the pitch would stop at its limit on the way.
TEST_F(CanvasEvents, MotionsBeforeTheNextPaintAreAppliedOnceFromTheLastPosition) {
    Camera& camera = canvas->GetCamera();
    const float yaw = camera.yaw, pitch = camera.pitch;
    SendMouse(wxEVT_LEFT_DOWN, 100, 100);
    SendMouse(wxEVT_MOTION, 100, 100, true);
    SendMouse(wxEVT_MOTION, 101, 100, true); // asks for a repaint
    EXPECT_FLOAT_EQ(camera.yaw, yaw + camera.rotateSpeed);
    SendMouse(wxEVT_MOTION, 101, 1100, true);
    SendMouse(wxEVT_MOTION, 101, 100, true);
    EXPECT_FLOAT_EQ(camera.pitch, pitch) << "held until the paint";
    Render();
    EXPECT_FLOAT_EQ(camera.pitch, pitch);
    EXPECT_FLOAT_EQ(camera.yaw, yaw + camera.rotateSpeed);

    SendMouse(wxEVT_MOTION, 111, 100, true); // after the paint: at once
    EXPECT_FLOAT_EQ(camera.yaw, yaw + 11.0f * camera.rotateSpeed);
    SendMouse(wxEVT_MOTION, 111, 1100, true);
    SendMouse(wxEVT_MOTION, 131, 100, true);
    EXPECT_FLOAT_EQ(camera.yaw, yaw + 11.0f * camera.rotateSpeed);
    PumpEvents(); // idle time applies the last one
    EXPECT_FLOAT_EQ(camera.yaw, yaw + 31.0f * camera.rotateSpeed);
    EXPECT_FLOAT_EQ(camera.pitch, pitch);

    SendMouse(wxEVT_MOTION, 141, 100, true);
    SendMouse(wxEVT_MOTION, 151, 100, true);
    SendMouse(wxEVT_LEFT_UP, 151, 100); // a release sees the motion before it
    EXPECT_FLOAT_EQ(camera.yaw, yaw + 51.0f * camera.rotateSpeed);
}

TEST_F(CanvasEvents, ClickSelectsAPartAndDraggingMovesItInTheGroundPlane) {
    AddPartBox({-10, -5, -10}, {20, 10, 20});
    const glm::vec2 centre = PixelOf({0, 5, 0});
    const int x = static_cast<int>(centre.x), y = static_cast<int>(centre.y);
    const float yaw = canvas->GetCamera().yaw;
    SendMouse(wxEVT_LEFT_DOWN, x, y);
    ASSERT_EQ(canvas->GetScene().selection, std::vector<int32_t>{0});
    SendMouse(wxEVT_MOTION, x, y, true);
    SendMouse(wxEVT_MOTION, x + 40, y, true);
    SendMouse(wxEVT_LEFT_UP, x + 40, y);
    const SceneObject& part = canvas->GetScene().parts[0];
    EXPECT_GT(std::hypot(part.posX, part.posZ), 1.0f);
    EXPECT_FLOAT_EQ(part.posY, 0.0f);
    EXPECT_FLOAT_EQ(canvas->GetCamera().yaw, yaw);
    EXPECT_EQ(notifications, 0);

    SendMouse(wxEVT_LEFT_DOWN, 2, 2);
    SendMouse(wxEVT_LEFT_UP, 2, 2);
    EXPECT_TRUE(canvas->GetScene().selection.empty());
}

TEST_F(CanvasEvents, EscapeLeavesAToolModeAndResetsTheToolButtons) {
    int resets = 0;
    canvas->SetResetToolButtons([&] { ++resets; });
    EXPECT_FALSE(SendKey(WXK_ESCAPE)) << "Esc in Select is passed on";
    canvas->SetMode(InteractionMode::PlaceVent);
    EXPECT_TRUE(SendKey(WXK_ESCAPE));
    EXPECT_EQ(canvas->Mode(), InteractionMode::Select);
    EXPECT_EQ(resets, 1);
}

TEST_F(CanvasEvents, CtrlASelectsEveryPartAndDeleteRemovesTheSelection) {
    AddPartBox({-50, -5, -10}, {20, 10, 20});
    AddPartBox({30, -5, -10}, {20, 10, 20});
    EXPECT_FALSE(SendKey('A')) << "A without Ctrl is passed on";
    EXPECT_FALSE(SendKey(WXK_DELETE)) << "nothing selected";
    canvas->SetMode(InteractionMode::PlaceRunner);
    EXPECT_FALSE(SendKey('A', true)) << "Ctrl+A only in Select";
    canvas->SetMode(InteractionMode::Select);
    EXPECT_TRUE(SendKey('A', true));
    EXPECT_EQ(canvas->GetScene().selection, (std::vector<int32_t>{0, 1}));
    EXPECT_TRUE(SendKey(WXK_DELETE));
    EXPECT_TRUE(canvas->GetScene().parts.empty());
    EXPECT_TRUE(canvas->GetScene().selection.empty());
}

TEST_F(CanvasEvents, PlaceRunnerClickAddsARunnerPointAndNotifies) {
    AddFixtureHalves();
    canvas->SetMode(InteractionMode::PlaceRunner);
    const glm::vec2 pixel = PixelOf({20, 0, 10});
    const int x = static_cast<int>(pixel.x), y = static_cast<int>(pixel.y);
    SendMouse(wxEVT_LEFT_DOWN, x, y);
    SendMouse(wxEVT_LEFT_UP, x, y);
    ASSERT_EQ(canvas->GetScene().runnerPoints.size(), 1u);
    const glm::vec3 ground = canvas->GetCamera().GroundPointUnderCursor(float(x), float(y), kWidth, kHeight).value();
    EXPECT_NEAR(glm::length(canvas->GetScene().runnerPoints[0].pos - ground), 0.0f, 1e-3f);
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(canvas->Mode(), InteractionMode::PlaceRunner) << "placement modes stay active";

    // A quick second click elsewhere arrives as a double click and places another point.
    const glm::vec2 second = PixelOf({-20, 0, -10});
    SendMouse(wxEVT_LEFT_DCLICK, static_cast<int>(second.x), static_cast<int>(second.y));
    SendMouse(wxEVT_LEFT_UP, static_cast<int>(second.x), static_cast<int>(second.y));
    EXPECT_EQ(canvas->GetScene().runnerPoints.size(), 2u);
    EXPECT_EQ(notifications, 2);
}

TEST_F(CanvasEvents, EditDragMovesTheFeatureAtTheNextPaint) {
    AddPartBox({-10, -5, -10}, {20, 10, 20});
    Scene& scene = canvas->GetScene();
    scene.PlaceEjector({0, 5, 0});
    canvas->SetMode(InteractionMode::EditEjector);
    const glm::vec2 from = PixelOf({0, 5, 0});
    const glm::vec2 to = PixelOf({5, 5, 5});
    SendMouse(wxEVT_LEFT_DOWN, static_cast<int>(from.x), static_cast<int>(from.y));
    ASSERT_EQ(canvas->Interaction().EditIndex(), 0);
    SendMouse(wxEVT_MOTION, static_cast<int>(from.x), static_cast<int>(from.y), true);
    SendMouse(wxEVT_MOTION, static_cast<int>(to.x), static_cast<int>(to.y), true);
    EXPECT_NEAR(glm::length(scene.ejectors[0].pos - glm::vec3(0, 5, 0)), 0.0f, 1e-4f) << "not before the paint";
    const glm::vec3 expected =
        scene.PickEjectorPoint(canvas->GetCamera(), kWidth, kHeight, float(int(to.x)), float(int(to.y))).value();
    Render();
    EXPECT_NEAR(glm::length(scene.ejectors[0].pos - expected), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(scene.ejectors[0].pos - glm::vec3(5, 5, 5)), 0.0f, 1.0f);
    SendMouse(wxEVT_LEFT_UP, static_cast<int>(to.x), static_cast<int>(to.y));
}

} // namespace
} // namespace tavrel::test
