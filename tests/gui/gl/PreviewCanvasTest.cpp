#include "gui/gl/CanvasScenario.h"

#include "support/GuiTestSupport.h"

#include "geometry/RenderMesh.h"
#include "geometry/TessellateShape.h"

#include <BRepPrimAPI_MakeBox.hxx>

namespace tavrel::test {
namespace {

TriangleMesh BoxMesh(const glm::vec3& min, const glm::vec3& size) {
    TriangleMesh mesh;
    TessellateShape(BRepPrimAPI_MakeBox(gp_Pnt(min.x, min.y, min.z), size.x, size.y, size.z).Shape(), mesh);
    StoreRenderMesh(mesh, BuildRenderMesh(mesh.positions, mesh.indices, kCreaseAngleDegrees));
    return mesh;
}

glm::ivec3 Bytes(const glm::vec3& c) {
    return {int(std::lround(c.r * 255)), int(std::lround(c.g * 255)), int(std::lround(c.b * 255))};
}

// The Preview page's view-only canvas in a 640 x 480 frame.
class PreviewCanvas : public CanvasScenario {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "preview");
        canvas = new GLCanvas(frame);
        frame->SetClientSize(kWidth, kHeight);
        ShowAndSettle(frame);
        ASSERT_TRUE(canvas->IsPreviewMode());
    }
};

TEST_F(PreviewCanvas, DrawsVisibleBodiesInTheirColourAndSkipsHiddenOnes) {
    const glm::vec3 shotColour{0.85f, 0.5f, 0.2f};
    ASSERT_EQ(canvas->AddPreviewBody(BoxMesh({-10, -5, -10}, {20, 10, 20}), "Shot", shotColour), 0);
    const glm::vec3 top{0, 5, 0};
    const glm::ivec3 expected =
        ExpectedLitColour(shotColour, kSolidMaterial, {0, 1, 0}, top, canvas->GetCamera().Position());
    EXPECT_TRUE(Near(Render().At(PixelOf(top)), expected, 3));

    canvas->SetPreviewBodyVisible(0, false);
    EXPECT_TRUE(Near(Render().At(PixelOf(top)), glm::ivec3(31, 36, 46), 1));
}

TEST_F(PreviewCanvas, DraftOverlayDrawsFlatBatchesInTheirExactColour) {
    const TriangleMesh box = BoxMesh({-10, -5, -10}, {20, 10, 20});
    canvas->AddPreviewBody(box, "Shot", {0.85f, 0.5f, 0.2f});
    DraftOverlay overlay;
    overlay[0] = {box.indices, {0.92f, 0.16f, 0.16f}, true};
    overlay[1] = {{}, {0.95f, 0.8f, 0.1f}, true};
    overlay[2] = {{}, {0.8f, 0.8f, 0.85f}, false};
    canvas->SetDraftOverlay(0, overlay);
    const glm::vec3 top{0, 5, 0};
    EXPECT_TRUE(Near(Render().At(PixelOf(top)), Bytes({0.92f, 0.16f, 0.16f}), 2));

    // A hidden body stays hidden even when the overlay targets it.
    canvas->SetPreviewBodyVisible(0, false);
    EXPECT_TRUE(Near(Render().At(PixelOf(top)), glm::ivec3(31, 36, 46), 1));
    canvas->SetPreviewBodyVisible(0, true);

    canvas->DisableDraftOverlay();
    const glm::ivec3 plain =
        ExpectedLitColour({0.85f, 0.5f, 0.2f}, kSolidMaterial, {0, 1, 0}, top, canvas->GetCamera().Position());
    EXPECT_TRUE(Near(Render().At(PixelOf(top)), plain, 3));
}

TEST_F(PreviewCanvas, InterferenceOverlayIsShownOnlyWithAMesh) {
    const glm::vec3 top{0, 5, 0};
    canvas->ShowInterferenceOverlay(true);
    EXPECT_FALSE(canvas->Interference().shown);
    canvas->SetInterferenceMesh(BoxMesh({-10, -5, -10}, {20, 10, 20}));
    canvas->ShowInterferenceOverlay(true);
    const glm::ivec3 red =
        ExpectedLitColour({0.9f, 0.15f, 0.15f}, kSolidMaterial, {0, 1, 0}, top, canvas->GetCamera().Position());
    EXPECT_TRUE(Near(Render().At(PixelOf(top)), red, 3));
    canvas->SetInterferenceMesh(TriangleMesh{});
    EXPECT_FALSE(canvas->Interference().shown);
}

TEST_F(PreviewCanvas, ReactsToCameraGesturesOnly) {
    Camera& camera = canvas->GetCamera();
    const float distance = camera.distance;
    SendMouse(wxEVT_MOUSEWHEEL, 320, 240);
    EXPECT_LT(camera.distance, distance);
    const float yaw = camera.yaw;
    SendMouse(wxEVT_LEFT_DOWN, 100, 100);
    SendMouse(wxEVT_MOTION, 100, 100, true);
    SendMouse(wxEVT_MOTION, 120, 100, true);
    SendMouse(wxEVT_LEFT_UP, 120, 100);
    EXPECT_FLOAT_EQ(camera.yaw, yaw + camera.rotateSpeed * 20.0f);
    EXPECT_FALSE(SendKey('A', true));
    EXPECT_FALSE(SendKey(WXK_ESCAPE));
}

TEST_F(PreviewCanvas, ClearingTheBodiesDisablesTheOverlay) {
    const TriangleMesh box = BoxMesh({-10, -5, -10}, {20, 10, 20});
    canvas->AddPreviewBody(box, "Half A", {0.8f, 0.8f, 0.85f});
    canvas->SetDraftOverlay(0, DraftOverlay{});
    EXPECT_TRUE(canvas->DraftOverlayInfo().enabled);
    canvas->ClearPreviewBodies();
    EXPECT_TRUE(canvas->PreviewBodies().empty());
    EXPECT_FALSE(canvas->DraftOverlayInfo().enabled);
    EXPECT_TRUE(Near(Render().At(PixelOf({0, 5, 0})), glm::ivec3(31, 36, 46), 1));
}

} // namespace
} // namespace tavrel::test
