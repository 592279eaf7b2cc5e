#include "gui/gl/CanvasScenario.h"

#include "support/GuiTestSupport.h"

#include "support/TestShapes.h"
#include "document/FixtureFile.h"

#include <BRepPrimAPI_MakeBox.hxx>

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>

namespace tavrel::test {
namespace {

const glm::ivec3 kClear{31, 36, 46};

bool IsOutlinePixel(const glm::ivec3& c) { return c.r > 200 && c.g > 140 && c.g < 215 && c.b < 90; }

// Where the line of sight to the probe meets the grid plane lies between grid lines, so
// the translucent grid cannot tint the probe.
bool ClearOfGridLines(const glm::vec3& eye, const glm::vec3& probe) {
    const float t = eye.y / (eye.y - probe.y);
    if (t <= 0.0f || t >= 1.0f) return true;
    const glm::vec3 ground = eye + (probe - eye) * t;
    auto between = [](float c) {
        const float f = c / 10.0f - std::floor(c / 10.0f);
        return f > 0.3f && f < 0.7f;
    };
    return between(ground.x) && between(ground.z);
}

struct FaceProbe {
    glm::vec3 point;
    glm::vec3 normal;
};

// A point on the side face of a half (centre height y) that the eye sees, clear of grid lines.
FaceProbe VisibleSideProbe(const glm::vec3& eye, float y) {
    const std::array<FaceProbe, 4> faces{
        {{{60, y, 0}, {1, 0, 0}}, {{-60, y, 0}, {-1, 0, 0}}, {{0, y, 50}, {0, 0, 1}}, {{0, y, -50}, {0, 0, -1}}}};
    FaceProbe best = faces[0];
    for (const FaceProbe& face : faces) {
        if (glm::dot(face.normal, eye - face.point) > glm::dot(best.normal, eye - best.point)) best = face;
    }
    const glm::vec3 along = glm::vec3(best.normal.z, 0.0f, best.normal.x);
    for (float offset = 0.0f; offset < 30.0f; offset += 0.5f) {
        for (const float sign : {1.0f, -1.0f}) {
            const FaceProbe probe{best.point + along * (sign * offset), best.normal};
            if (ClearOfGridLines(eye, probe.point)) return probe;
        }
    }
    return best;
}

int CountOutlinePixels(const FramePixels& pixels, glm::vec2 min, glm::vec2 max) {
    int count = 0;
    for (int y = std::max(0, int(min.y) - 4); y < std::min(pixels.height, int(max.y) + 5); ++y) {
        for (int x = std::max(0, int(min.x) - 4); x < std::min(pixels.width, int(max.x) + 5); ++x) {
            if (IsOutlinePixel(pixels.At(x, y))) ++count;
        }
    }
    return count;
}

using CanvasRendering = CanvasScenario;

TEST_F(CanvasRendering, EmptySceneShowsTheClearColourAndTheGridThroughTheOrigin) {
    const FramePixels pixels = Render();
    EXPECT_TRUE(Near(pixels.At(0, 0), kClear, 1));
    EXPECT_TRUE(Near(pixels.At(kWidth - 1, kHeight - 1), kClear, 1));
    // Middle of a 10 mm cell: no line there.
    EXPECT_TRUE(Near(pixels.At(PixelOf({5, 0, 5})), kClear, 1));

    const glm::vec2 origin = PixelOf({0, 0, 0});
    int brightest = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const glm::ivec3 c = pixels.At(int(origin.x) + dx, int(origin.y) + dy);
            brightest = std::max(brightest, std::min({c.r, c.g, c.b}));
        }
    }
    EXPECT_GT(brightest, 150) << "the major lines cross at the origin";
}

TEST_F(CanvasRendering, PartShowsItsLitColourAtItsProjectedCentre) {
    AddPartBox({-10, -5, -10}, {20, 10, 20});
    const FramePixels pixels = Render();
    const glm::vec3 top{0, 5, 0};
    const glm::ivec3 expected =
        ExpectedLitColour(kPartColour, kSolidMaterial, {0, 1, 0}, top, canvas->GetCamera().Position());
    const glm::ivec3 seen = pixels.At(PixelOf(top));
    EXPECT_TRUE(Near(seen, expected, 3)) << seen.r << "," << seen.g << "," << seen.b << " vs " << expected.r << ","
                                         << expected.g << "," << expected.b;
}

TEST_F(CanvasRendering, TheHalfOnTheEyesSideOfThePartingPlaneIsTranslucent) {
    AddFixtureHalves();
    Camera& camera = canvas->GetCamera();
    camera.yaw = 225.0f; // the eye on the lit side, where the side faces differ from the caps
    for (const float pitch : {-35.0f, 35.0f}) {
        camera.pitch = pitch;
        const glm::vec3 eye = camera.Position();
        const bool eyeAbove = eye.y > 0.0f;
        const FaceProbe a = VisibleSideProbe(eye, 15.0f);
        const FaceProbe b = VisibleSideProbe(eye, -15.0f);
        const FramePixels pixels = Render();
        const glm::ivec3 opaqueA = ExpectedLitColour(kPartColour, kSolidMaterial, a.normal, a.point, eye);
        const glm::ivec3 opaqueB = ExpectedLitColour(kPartColour, kSolidMaterial, b.normal, b.point, eye);
        const glm::ivec3 seenA = pixels.At(PixelOf(a.point));
        const glm::ivec3 seenB = pixels.At(PixelOf(b.point));
        EXPECT_EQ(Near(seenA, opaqueA, 4), !eyeAbove)
            << "pitch " << pitch << " half A " << seenA.r << " vs " << opaqueA.r;
        EXPECT_EQ(Near(seenB, opaqueB, 4), eyeAbove)
            << "pitch " << pitch << " half B " << seenB.r << " vs " << opaqueB.r;
    }
}

TEST_F(CanvasRendering, SelectionOutlineSurroundsOnlyTheSelectedPart) {
    AddPartBox({-50, -5, -10}, {20, 10, 20});
    AddPartBox({30, -5, -10}, {20, 10, 20});
    auto bounds = [&](float x0) {
        glm::vec2 min(1e9f), max(-1e9f);
        for (const float x : {x0, x0 + 20}) {
            for (const float y : {-5.0f, 5.0f}) {
                for (const float z : {-10.0f, 10.0f}) {
                    const glm::vec2 p = PixelOf({x, y, z});
                    min = glm::min(min, p);
                    max = glm::max(max, p);
                }
            }
        }
        return std::pair{min, max};
    };
    const auto [min0, max0] = bounds(-50);
    const auto [min1, max1] = bounds(30);
    Scene& scene = canvas->GetScene();

    FramePixels pixels = Render();
    EXPECT_EQ(CountOutlinePixels(pixels, min0, max0), 0);

    scene.selection = {0};
    pixels = Render();
    EXPECT_GT(CountOutlinePixels(pixels, min0, max0), 40);
    EXPECT_EQ(CountOutlinePixels(pixels, min1, max1), 0);

    scene.selection = {1, 7}; // a stale index draws nothing and does not fail
    pixels = Render();
    EXPECT_EQ(CountOutlinePixels(pixels, min0, max0), 0);
    EXPECT_GT(CountOutlinePixels(pixels, min1, max1), 40);
}

// A frame outlines from the window's stencil; right after a pick at the same view it
// outlines from the pick's id render. Both must trace the same silhouettes, the occluded
// edge of the back part included; they may part by a pixel where an edge crosses a pixel
// between its centre and its first sample.
TEST_F(CanvasRendering, OutlineFromTheStencilTracesTheIdRendersSilhouette) {
    AddPartBox({-30, -5, -10}, {30, 10, 20});
    AddPartBox({-5, -8, -2}, {20, 16, 14});
    AddPartBox({25, -5, -10}, {20, 10, 20});
    Scene& scene = canvas->GetScene();
    scene.selection = {0, 1};
    canvas->GetCamera().Orbit(17.0f, 9.0f);

    auto outline = [](const FramePixels& pixels) {
        std::vector<bool> on(size_t(pixels.width) * size_t(pixels.height));
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
                on[size_t(y) * size_t(pixels.width) + size_t(x)] = IsOutlinePixel(pixels.At(x, y));
        return on;
    };
    // Outline pixels of `a` with no outline pixel of `b` within one pixel.
    auto strays = [](const std::vector<bool>& a, const std::vector<bool>& b) {
        int count = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (!a[size_t(y) * kWidth + size_t(x)]) continue;
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        near = nx >= 0 && ny >= 0 && nx < kWidth && ny < kHeight && b[size_t(ny) * kWidth + size_t(nx)];
                    }
                if (!near) ++count;
            }
        }
        return count;
    };

    const std::vector<bool> fromStencil = outline(Render());
    ASSERT_GE(canvas->PickPart(0, 0), -1);
    const std::vector<bool> fromIds = outline(Render());
    const auto total = [](const std::vector<bool>& on) { return int(std::count(on.begin(), on.end(), true)); };
    ASSERT_GT(total(fromIds), 200);
    EXPECT_NEAR(total(fromStencil), total(fromIds), total(fromIds) / 10);
    EXPECT_EQ(strays(fromStencil, fromIds), 0);
    EXPECT_EQ(strays(fromIds, fromStencil), 0);
}

TEST_F(CanvasRendering, PlacedGateShowsItsMarkerColour) {
    AddPartBox({-10, -5, -10}, {20, 10, 20});
    const glm::vec3 eye = canvas->GetCamera().Position();
    const glm::vec3 normal = eye.x > 0.0f ? glm::vec3(1, 0, 0) : glm::vec3(-1, 0, 0);
    const glm::vec3 gate = normal * 10.0f;
    auto yellow = [](const glm::ivec3& c) { return c.r > 100 && c.g > 0.7 * c.r && c.b < 0.3 * c.r; };

    EXPECT_FALSE(yellow(Render().At(PixelOf(gate))));
    canvas->GetScene().PlaceGate(PartingHit{gate, normal, 0});
    const glm::ivec3 seen = Render().At(PixelOf(gate));
    EXPECT_TRUE(yellow(seen)) << seen.r << "," << seen.g << "," << seen.b;
    EXPECT_EQ(notifications, 1);
}

TEST_F(CanvasRendering, HoverMarkerFollowsTheCursorOnlyInItsPlacementMode) {
    AddFixtureHalves();
    const glm::vec2 pixel = PixelOf({20, 0, 10});
    const glm::ivec3 plain = Render().At(pixel);
    auto bluer = [&](const glm::ivec3& c) { return (c.b - c.r) > (plain.b - plain.r) + 25; };

    canvas->SetMode(InteractionMode::PlaceRunner);
    SendMouse(wxEVT_MOTION, static_cast<int>(pixel.x), static_cast<int>(pixel.y));
    const glm::ivec3 hovered = Render().At(pixel);
    EXPECT_TRUE(bluer(hovered)) << hovered.r << "," << hovered.g << "," << hovered.b;
    EXPECT_TRUE(canvas->GetScene().runnerPoints.empty()) << "hovering places nothing";

    canvas->SetMode(InteractionMode::PlaceVent);
    EXPECT_TRUE(Near(Render().At(pixel), plain, 2)) << "the runner hover belongs to Place Runner";
}

TEST(CanvasBeforeShow, PartsImportedBeforeTheWindowIsShownAppearAtTheFirstPaint) {
    TempFolder folder;
    RecordingPrompts prompts;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "viewport");
    auto* canvas = new GLCanvas(frame, prompts);
    frame->SetClientSize(640, 480);
    const std::string path = folder.File("part.step");
    ASSERT_TRUE(WriteStepFile(BRepPrimAPI_MakeBox(gp_Pnt(-10, -5, -10), 20, 10, 20).Shape(), path));
    Scene& scene = canvas->GetScene();
    scene.ImportModel(path);
    ASSERT_EQ(scene.parts.size(), 1u);
    EXPECT_EQ(scene.parts[0].vertexArray, 0u) << "no context before the window is shown";

    ShowAndSettle(frame);
    ASSERT_TRUE(canvas->MakeCurrent());
    canvas->RenderFrame();
    EXPECT_NE(scene.parts[0].vertexArray, 0u);
    const glm::vec2 centre = canvas->GetCamera().WorldToScreen({0, 5, 0}, 640, 480).value();
    EXPECT_EQ(canvas->PickPart(int(centre.x), int(centre.y)), 0);
    frame->Destroy();
    PumpEvents();
}

std::filesystem::path DemoFixturePath() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "fixtures" / "demo.fixture";
}

TEST_F(CanvasRendering, DemoSceneScreenshot) {
    Scene& scene = canvas->GetScene();
    FixtureDefinition fixture;
    std::string error;
    if (ReadFixtureFile(DemoFixturePath().string(), fixture, error)) {
        scene.ImportFixtureHalf(fixture.modelA, fixture.halfATransform);
        scene.ImportFixtureHalf(fixture.modelB, fixture.halfBTransform);
        scene.injectionPoints = fixture.injectionPoints;
    } else {
        AddFixtureHalves();
        scene.injectionPoints = {{"Centre", 0.0f, 30.0f, 0.0f, InjectionType::Axial}};
    }
    ASSERT_EQ(scene.fixtureHalves.size(), 2u);
    AddPartBox({-35, -6, -10}, {20, 12, 20});
    AddPartBox({15, -4, -8}, {16, 8, 16});
    scene.SetActiveInjectionPoint(scene.injectionPoints.front());
    scene.PlaceSprue();
    scene.PlaceRunner({-10.0f, 0.0f, 0.0f});
    scene.PlaceRunner({10.0f, 0.0f, 0.0f});
    for (const glm::vec3 g : {glm::vec3(-13, 0, 0), glm::vec3(13, 0, 0)}) {
        if (const auto hit = scene.PickPartingEdge(g)) scene.PlaceGate(*hit);
    }
    if (const auto hit = scene.PickPartingEdge({-25, 0, 12})) scene.PlaceVent(*hit);
    scene.PlaceEjector({-25.0f, 6.0f, 0.0f});
    scene.selection = {1};
    canvas->GetCamera().distance = 260.0f;

    const FramePixels pixels = Render();
    EXPECT_FALSE(Near(pixels.At(PixelOf({-25, 6, 0})), kClear, 10));
    EXPECT_TRUE(pixels.SavePng("viewport_demo_scene.png"));
}

} // namespace
} // namespace tavrel::test
