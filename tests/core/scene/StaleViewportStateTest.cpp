#include "core/scene/SceneScenario.h"

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tavrel {
namespace {

using M = InteractionMode;
using test::SceneScenario;

// Ways the scene loses items: the scene-wide clear of New and Open Project, part
// deletion and the feature lists' Clear buttons.
std::vector<std::pair<std::string, std::function<void(Scene&)>>> Removals() {
    return {
        {"clear scene", [](Scene& s) { s.ClearScene(); }},
        {"delete part",
         [](Scene& s) {
             s.selection = {0};
             s.DeleteSelection();
         }},
        {"clear runners", [](Scene& s) { s.ClearRunners(); }},
    };
}

class StaleViewportState : public SceneScenario {
protected:
    // The fixture halves back after a scene-wide clear, and a part to place on.
    void Refill() {
        if (scene.fixtureHalves.empty()) {
            scene.ImportFixtureHalf(folder.File("half_a.step"), HalfTransform{});
            scene.ImportFixtureHalf(folder.File("half_b.step"), HalfTransform{});
        }
        if (scene.parts.empty()) AddPartBox({-10, -5, -10}, {20, 10, 20});
    }

    void PlaceRunners() {
        view.SetMode(M::PlaceRunner);
        ClickAt({30, 0, 20});
        ClickAt({-30, 0, 20});
        ASSERT_EQ(scene.runnerPoints.size(), 2u);
    }

    // Presses on the picked feature and moves without painting, leaving a pending drag.
    void StartDrag(const glm::vec3& from, const glm::vec3& to) {
        const glm::vec2 a = PixelOf(from), b = PixelOf(to);
        view.ButtonDown(MouseButton::Left, int(std::lround(a.x)), int(std::lround(a.y)), {});
        view.Motion(int(std::lround(a.x)), int(std::lround(a.y)), {});
        view.Motion(int(std::lround(b.x)), int(std::lround(b.y)), {});
    }
};

TEST_F(StaleViewportState, NoEditPickOrPendingDragOutlivesARemoval) {
    for (const auto& [name, remove] : Removals()) {
        SCOPED_TRACE(name);
        camera = Camera{};
        camera.distance = 200.0f;
        Refill();
        scene.ClearRunners();
        PlaceRunners();
        view.SetMode(M::EditRunner);
        ClickAt({-30, 0, 20});
        ASSERT_EQ(view.EditIndex(), 1);
        StartDrag({-30, 0, 20}, {-20, 0, 10});

        remove(scene);
        EXPECT_EQ(view.EditIndex(), -1);

        // The next design's runners stay where they were put: neither the paint that
        // follows nor the rest of the drag moves them.
        Refill();
        scene.ClearRunners();
        scene.PlaceRunner({30, 0, 20});
        scene.PlaceRunner({-30, 0, 20});
        view.ApplyPendingDrag();
        const glm::vec2 further = PixelOf({-25, 0, 5});
        view.Motion(int(std::lround(further.x)), int(std::lround(further.y)), {});
        view.ApplyPendingDrag();
        view.ButtonUp(MouseButton::Left);
        EXPECT_EQ(scene.runnerPoints[1].pos, glm::vec3(-30, 0, 20));
        EXPECT_EQ(scene.runnerPoints[0].pos, glm::vec3(30, 0, 20));
    }
}

TEST_F(StaleViewportState, MidplaneFirstFaceAndHoverFaceAreDropped) {
    for (const auto& [name, remove] : Removals()) {
        SCOPED_TRACE(name);
        Refill();
        view.SetMode(M::AlignMidplane);
        ClickAt({0, 5, 0}); // top face of the part
        const glm::vec2 top = PixelOf({0, 5, 0});
        view.Motion(int(std::lround(top.x)), int(std::lround(top.y)), {});
        view.RefreshHover();
        ASSERT_TRUE(view.Align().midplaneFirstFace.chosen);
        ASSERT_EQ(view.Align().hoverFace.part, 0);
        const uint64_t version = view.Align().version;

        remove(scene);
        EXPECT_FALSE(view.Align().midplaneFirstFace.chosen);
        EXPECT_TRUE(view.Align().midplaneFirstFace.highlight.empty());
        EXPECT_EQ(view.Align().hoverFace.part, -1);
        EXPECT_TRUE(view.Align().hoverFace.highlight.empty());
        EXPECT_NE(view.Align().version, version) << "the canvas must drop its highlight meshes";
        view.SetMode(M::Select);
    }
}

TEST_F(StaleViewportState, PlacementHoverMarkersAreDropped) {
    for (const auto& [name, remove] : Removals()) {
        SCOPED_TRACE(name);
        Refill();
        for (M mode : {M::PlaceVent, M::PlaceRunner, M::PlaceGate, M::PlaceEjector}) {
            view.SetMode(mode);
            view.Motion(400, 350, {});
            ASSERT_TRUE(view.Hover(mode).valid);
        }
        remove(scene);
        for (M mode : {M::PlaceVent, M::PlaceRunner, M::PlaceGate, M::PlaceEjector}) {
            EXPECT_FALSE(view.Hover(mode).valid);
        }
        view.SetMode(M::Select);
    }
}

TEST_F(StaleViewportState, TheSceneIsLeftAloneOnceTheViewIsGone) {
    Scene other{prompts, uploader};
    { ViewportInteraction shortLived{other, camera}; }
    EXPECT_FALSE(other.itemsRemoved);
    other.ClearScene();
}

} // namespace
} // namespace tavrel
