/*
 * Sets up the shared scene for interaction tests: it writes boxes to STEP files, imports them as
 * fixture halves and a part, and turns world points into mouse clicks through the camera.
 */
#include "core/scene/SceneScenario.h"

#include "support/TestShapes.h"

#include <BRepPrimAPI_MakeBox.hxx>

namespace tavrel::test {

void SceneScenario::SetUp() {
    const std::string halfA = folder.File("half_a.step");
    const std::string halfB = folder.File("half_b.step");
    ASSERT_TRUE(WriteStepFile(BRepPrimAPI_MakeBox(gp_Pnt(-60, 0, -50), 120, 30, 100).Shape(), halfA));
    ASSERT_TRUE(WriteStepFile(BRepPrimAPI_MakeBox(gp_Pnt(-60, -30, -50), 120, 30, 100).Shape(), halfB));
    scene.ImportFixtureHalf(halfA, HalfTransform{});
    scene.ImportFixtureHalf(halfB, HalfTransform{});
    AddPartBox({-10, -5, -10}, {20, 10, 20});
    scene.notifyEdited = [this] { ++notifications; };
    camera.distance = 200.0f; // about a third of a millimetre per pixel at the origin
    view.SetClientSize(kWidth, kHeight);
    // Drops whatever the imports recorded, so a test sees only its own prompts.
    prompts.events.clear();
}

int32_t SceneScenario::AddPartBox(const glm::vec3& min, const glm::vec3& size) {
    const std::string path = folder.File("part" + std::to_string(scene.parts.size()) + ".step");
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function must
    // return an index.
    EXPECT_TRUE(WriteStepFile(BRepPrimAPI_MakeBox(gp_Pnt(min.x, min.y, min.z), size.x, size.y, size.z).Shape(), path));
    scene.ImportModel(path);
    return static_cast<int32_t>(scene.parts.size()) - 1;
}

glm::vec2 SceneScenario::PixelOf(const glm::vec3& world) {
    const auto pixel = camera.WorldToScreen(world, kWidth, kHeight);
    EXPECT_TRUE(pixel.has_value());
    // Without a pixel the check fails and (-1, -1), outside the viewport, is returned.
    return pixel.value_or(glm::vec2(-1.0f));
}

void SceneScenario::ClickAt(const glm::vec3& world, DragModifiers modifiers) {
    const glm::vec2 pixel = PixelOf(world);
    // Rounds to the nearest pixel, so the click can miss the point by up to half a pixel.
    const int x = static_cast<int>(std::lround(pixel.x));
    const int y = static_cast<int>(std::lround(pixel.y));
    view.ButtonDown(MouseButton::Left, x, y, modifiers);
    view.ButtonUp(MouseButton::Left);
}

} // namespace tavrel::test
