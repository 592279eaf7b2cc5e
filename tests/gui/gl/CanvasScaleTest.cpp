#include "gui/gl/CanvasScenario.h"

#include "support/GuiTestSupport.h"

#include <cmath>

namespace tavrel::test {
namespace {

// Runs at whatever content scale the display has; the build also runs it with GDK_SCALE=2.
class CanvasScale : public CanvasScenario {
protected:
    // The colour drawn at a logical client position, read from the backing store.
    glm::ivec3 DrawnAt(glm::vec2 logical) {
        const double scale = canvas->GetContentScaleFactor();
        const int pixelHeight = static_cast<int>(std::lround(kHeight * scale));
        const int x = static_cast<int>(std::floor(logical.x * scale));
        const int y = static_cast<int>(std::floor(logical.y * scale));
        unsigned char rgba[4] = {};
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, pixelHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2]};
    }
};

TEST_F(CanvasScale, DrawsIntoTheWholeBackingStoreAndPicksWhereTheMousePoints) {
    const double scale = canvas->GetContentScaleFactor();
    const int pixelWidth = static_cast<int>(std::lround(kWidth * scale));
    const int pixelHeight = static_cast<int>(std::lround(kHeight * scale));
    RecordProperty("content_scale", std::to_string(scale));

    // A part well off the centre: with the viewport at the logical size on a scale-2
    // display it would be drawn at half its distance from the lower-left corner.
    AddPartBox({40, -5, -30}, {20, 10, 20});
    Render();
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], pixelWidth);
    EXPECT_EQ(viewport[3], pixelHeight);
    EXPECT_EQ(canvas->Picking().pickWidth, pixelWidth);
    EXPECT_EQ(canvas->Picking().pickHeight, pixelHeight);

    const glm::vec2 part = PixelOf({50, 5, -20});
    const glm::vec2 background = PixelOf({-50, 5, 30});
    const glm::ivec3 partColour = DrawnAt(part);
    const glm::ivec3 backgroundColour = DrawnAt(background);
    EXPECT_FALSE(Near(partColour, backgroundColour, 8)) << "the part is drawn where the camera puts it";

    EXPECT_EQ(canvas->PickPart(int(part.x), int(part.y)), 0);
    EXPECT_EQ(canvas->PickPart(int(background.x), int(background.y)), -1);
    EXPECT_EQ(canvas->PickPart(kWidth - 1, kHeight - 1), -1);
    EXPECT_EQ(canvas->PickPart(kWidth, 0), -1);
}

TEST_F(CanvasScale, AClickSelectsThePartUnderTheMouse) {
    AddPartBox({40, -5, -30}, {20, 10, 20});
    Render();
    const glm::vec2 part = PixelOf({50, 5, -20});
    SendMouse(wxEVT_LEFT_DOWN, int(part.x), int(part.y));
    SendMouse(wxEVT_LEFT_UP, int(part.x), int(part.y));
    EXPECT_EQ(canvas->GetScene().selection, (std::vector<int32_t>{0}));
    const glm::vec2 empty = PixelOf({-50, 5, 30});
    SendMouse(wxEVT_LEFT_DOWN, int(empty.x), int(empty.y));
    SendMouse(wxEVT_LEFT_UP, int(empty.x), int(empty.y));
    EXPECT_TRUE(canvas->GetScene().selection.empty());
}

} // namespace
} // namespace tavrel::test
