#include "gui/gl/CanvasScenario.h"

#include "support/GuiTestSupport.h"

namespace tavrel::test {
namespace {

using CanvasPicking = CanvasScenario;

int PickAt(GLCanvas* canvas, glm::vec2 pixel) {
    return canvas->PickPart(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
}

TEST_F(CanvasPicking, ReturnsThePartAtItsProjectedCentreAndMinusOneOnBackground) {
    AddPartBox({-50, -5, -10}, {20, 10, 20});
    AddPartBox({30, -5, -10}, {20, 10, 20});
    EXPECT_EQ(PickAt(canvas, PixelOf({-40, 5, 0})), 0);
    EXPECT_EQ(PickAt(canvas, PixelOf({40, 5, 0})), 1);
    EXPECT_EQ(canvas->PickPart(0, 0), -1);
    EXPECT_EQ(PickAt(canvas, PixelOf({0, 0, 0})), -1);
}

TEST_F(CanvasPicking, CountsRowsFromTheTopOfTheClientArea) {
    AddPartBox({-10, -5, -10}, {20, 10, 20});
    // Far behind the target the part shows in the upper half; the mirrored row is background.
    canvas->GetScene().parts[0].posZ = 80.0f;
    canvas->GetScene().parts[0].posX = 80.0f;
    const glm::vec2 upper = PixelOf({80, 5, 80});
    ASSERT_LT(upper.y, kHeight / 2.0f - 20.0f);
    EXPECT_EQ(PickAt(canvas, upper), 0);
    EXPECT_EQ(canvas->PickPart(static_cast<int>(upper.x), kHeight - 1 - static_cast<int>(upper.y)), -1);
}

TEST_F(CanvasPicking, BottomRowAndPixelsJustOutsideTheClientArea) {
    // A floor slab under the whole lower part of the view.
    const int32_t slab = AddPartBox({-2000, -20, -2000}, {4000, 10, 4000});
    EXPECT_EQ(canvas->PickPart(0, kHeight - 1), slab);
    EXPECT_EQ(canvas->PickPart(kWidth - 1, kHeight - 1), slab);
    EXPECT_EQ(canvas->PickPart(0, kHeight), -1);
    EXPECT_EQ(canvas->PickPart(kWidth, kHeight - 1), -1);
    EXPECT_EQ(canvas->PickPart(-1, kHeight - 1), -1);
}

TEST_F(CanvasPicking, APartWithoutDisplayMeshIsNotPickable) {
    AddPartBox({-10, -5, -10}, {20, 10, 20});
    const glm::vec2 centre = PixelOf({0, 5, 0});
    ASSERT_EQ(PickAt(canvas, centre), 0);
    canvas->GetScene().parts[0].indexCount = 0;
    EXPECT_EQ(PickAt(canvas, centre), -1);
}

TEST_F(CanvasPicking, ThePickingBufferFollowsTheClientSize) {
    AddPartBox({-10, -5, -10}, {20, 10, 20});
    Render();
    EXPECT_EQ(canvas->Picking().pickWidth, kWidth);
    EXPECT_EQ(canvas->Picking().pickHeight, kHeight);
    frame->SetClientSize(400, 300);
    PumpEvents();
    ASSERT_EQ(canvas->GetClientSize(), wxSize(400, 300));
    Render();
    EXPECT_EQ(canvas->Picking().pickWidth, 400);
    EXPECT_EQ(canvas->Picking().pickHeight, 300);
    const glm::vec2 centre = canvas->GetCamera().WorldToScreen({0, 5, 0}, 400, 300).value();
    EXPECT_EQ(canvas->PickPart(static_cast<int>(centre.x), static_cast<int>(centre.y)), 0);
    EXPECT_EQ(canvas->PickPart(0, 300), -1);
}

} // namespace
} // namespace tavrel::test
