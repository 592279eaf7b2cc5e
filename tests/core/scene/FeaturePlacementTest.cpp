/*
 * Places, edits and removes mould features by clicking at projected world points, then checks the
 * scene's records, the uploaded meshes, the overlay lines and the number of notifications. The
 * numbers rest on a part reaching 10 mm to each side in x and z and 5 mm up and down, inside a 120
 * by 100 mm outline around the origin. A sprue gives the feed network its starting point on the
 * parting plane, and runners and gates hang on it, so several tests place one first and then watch
 * the gates follow its changes.
 */
#include "core/scene/SceneScenario.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>

namespace tavrel {
namespace {

using M = InteractionMode;
using test::SceneScenario;

class FeaturePlacement : public SceneScenario {};

TEST_F(FeaturePlacement, MouldOutlineIsTheFixtureRectangle) {
    // The pairs are x and z. The comparison also fixes the order of the corners and which one
    // comes first.
    EXPECT_EQ(scene.mouldOutline, (std::vector<std::pair<float, float>>{{-60, -50}, {60, -50}, {60, 50}, {-60, 50}}));
    EXPECT_TRUE(scene.PointInOutline(0, 0));
    EXPECT_TRUE(scene.PointInOutline(60, 50)) << "on the outline counts as inside";
    EXPECT_FALSE(scene.PointInOutline(61, 0));
}

TEST_F(FeaturePlacement, RunnersOnlyInsideTheOutlineAndBelowTheHorizon) {
    view.SetMode(M::PlaceRunner);
    ClickAt({30, 0, 20});
    ASSERT_EQ(scene.runnerPoints.size(), 1u);
    // Button positions are whole pixels, so a clicked point comes back only to within about half a
    // millimetre. The height is exact because the point lies on the parting plane.
    EXPECT_NEAR(scene.runnerPoints[0].pos.x, 30.0f, 0.5f);
    EXPECT_NEAR(scene.runnerPoints[0].pos.z, 20.0f, 0.5f);
    EXPECT_NEAR(scene.runnerPoints[0].pos.y, 0.0f, 1e-3f);

    ClickAt({70, 0, 0});                            // outside the outline
    view.ButtonDown(MouseButton::Left, 400, 0, {}); // top edge: the ray passes above the horizon
    view.ButtonUp(MouseButton::Left);
    EXPECT_EQ(scene.runnerPoints.size(), 1u);
    // Only the placed runner notifies; the two refused clicks do not.
    EXPECT_EQ(notifications, 1);
}

TEST_F(FeaturePlacement, GatesSnapToThePartingSectionWithinEightMillimetres) {
    view.SetMode(M::PlaceGate);
    ClickAt({19, 0, 0}); // 9 mm from the part's side
    EXPECT_TRUE(scene.gates.empty());
    // This point is 5 mm from the side at x = 10, within reach, so the gate moves to x = 10 and
    // keeps its z of 2.
    ClickAt({15, 0, 2});
    ASSERT_EQ(scene.gates.size(), 1u);
    const GatePlacement& gate = scene.gates[0];
    EXPECT_NEAR(gate.pos.x, 10.0f, 1e-4f);
    EXPECT_NEAR(gate.pos.z, 2.0f, 0.5f);
    EXPECT_EQ(gate.pos.y, 0.0f);
    EXPECT_NEAR(gate.normal.x, 1.0f, 1e-5f);
    EXPECT_EQ(gate.parentIndex, 0);
    // The part has not been moved, so its local coordinates and the world's are the same.
    EXPECT_NEAR(glm::length(gate.localPos - gate.pos), 0.0f, 1e-4f);
    EXPECT_FALSE(gate.hasFeedPoint) << "no sprue yet";
    EXPECT_EQ(notifications, 1);
}

TEST_F(FeaturePlacement, VentRunsFromThePartToTheOutline) {
    view.SetMode(M::PlaceVent);
    // The click is 2 mm off the side at z = -10. The vent snaps there and runs along the outward
    // normal to the outline at z = -50, without changing x.
    ClickAt({0, 0, -12});
    ASSERT_EQ(scene.vents.size(), 1u);
    const VentPlacement& vent = scene.vents[0];
    EXPECT_NEAR(vent.pos.z, -10.0f, 1e-4f);
    EXPECT_NEAR(vent.normal.z, -1.0f, 1e-5f);
    EXPECT_TRUE(vent.hasExit);
    EXPECT_NEAR(vent.channelExit.z, -50.0f, 1e-4f);
    EXPECT_NEAR(vent.channelExit.x, vent.pos.x, 1e-4f);
    EXPECT_TRUE(vent.hasFootprint);
    EXPECT_EQ(vent.overrunStart, 0.5f);
    ASSERT_NE(uploader.MeshOf(vent.ventMesh), nullptr);
    // 36 indices are 12 triangles, the count for a closed box.
    EXPECT_EQ(uploader.MeshOf(vent.ventMesh)->indices.size(), 36u);
    EXPECT_EQ(scene.overlays.ventCentreLines.size(), 2u);
    EXPECT_EQ(scene.overlays.ventFootprintLines.size(), 8u);
}

class SprueScenario : public SceneScenario {
protected:
    // The type follows from the height, not from this helper's name: the radial tests pass y = 0
    // through it too.
    void PlaceAxialSprueAt(const glm::vec3& ip) {
        scene.SetActiveInjectionPoint(InjectionPoint{"ip", ip.x, ip.y, ip.z, InjectionTypeForY(ip.y)});
        scene.PlaceSprue();
    }
};

TEST_F(SprueScenario, AxialSprueThatMissesThePartsEndsOnThePartingPlane) {
    PlaceAxialSprueAt({30, 40, 0});
    const SprueRecord& s = scene.sprue;
    // The path drops straight down at x = 30, 20 mm beside the part, and so reaches the parting
    // plane at y = 0.
    EXPECT_TRUE(s.hasSprue);
    EXPECT_FALSE(s.isDirectInjection);
    EXPECT_EQ(s.pathEnd, glm::vec3(30, 0, 0));
    EXPECT_TRUE(s.hasPartingPoint);
    EXPECT_EQ(s.partingPos, glm::vec3(30, 0, 0));
    EXPECT_NE(uploader.MeshOf(s.bodyMesh), nullptr);
    EXPECT_NE(uploader.MeshOf(s.coldSlugMesh), nullptr);
    EXPECT_EQ(scene.overlays.sprueMouthLines.size(), 64u);
    EXPECT_EQ(notifications, 1);
}

TEST_F(SprueScenario, AxialSprueIntoThePartInjectsDirectly) {
    PlaceAxialSprueAt({0, 40, 0});
    EXPECT_TRUE(scene.sprue.isDirectInjection);
    // Straight down from y = 40, the path meets the part's top at y = 5 and stops there. A direct
    // injection has no cold slug, so no mesh is uploaded for one.
    EXPECT_NEAR(scene.sprue.pathEnd.y, 5.0f, 1e-4f);
    EXPECT_EQ(scene.sprue.coldSlugDepth, 0.0f);
    EXPECT_EQ(uploader.MeshOf(scene.sprue.coldSlugMesh), nullptr);
    EXPECT_FALSE(scene.sprue.hasPartingPoint) << "the path ends above the parting plane";

    PlaceAxialSprueAt({0, -2, 0}); // inside the part, below the plane
    // Starting inside the part, the path goes on to the bottom face at y = -5. It never crosses
    // the parting plane, so there is no parting point.
    EXPECT_NEAR(scene.sprue.pathEnd.y, -5.0f, 1e-4f);
    EXPECT_FALSE(scene.sprue.hasPartingPoint);
    EXPECT_TRUE(scene.overlays.runnerLines.empty());
}

TEST_F(SprueScenario, RadialSprueRunsThroughTheOutlineBySprueLength) {
    PlaceAxialSprueAt({30, 0, 40}); // nearest outline point is (30, 50)
    const SprueRecord& s = scene.sprue;
    EXPECT_FALSE(s.isDirectInjection);
    EXPECT_EQ(s.pathStart, glm::vec3(30, 0, 40));
    // The outline at z = 50 is 10 mm away and the one at x = 60 is 30 mm away, so the path heads
    // for z = 50 and runs 20 mm beyond it, to 70.
    EXPECT_EQ(s.pathEnd, glm::vec3(30, 0, 70));
    EXPECT_EQ(s.partingPos, s.pathEnd);

    PlaceAxialSprueAt({30, 0, -5}); // nearest outline point (60, -5); the ray towards it misses the part
    EXPECT_EQ(scene.sprue.pathEnd, glm::vec3(80, 0, -5));
    PlaceAxialSprueAt({-30, 0, 0}); // towards (-60, 0): away from the part
    EXPECT_FALSE(scene.sprue.isDirectInjection);
    PlaceAxialSprueAt({-20, 0, 0.5f}); // the left edge (40 mm) is nearer than the top one (49.5 mm)
    EXPECT_EQ(scene.sprue.pathEnd, glm::vec3(-80, 0, 0.5f));
}

TEST_F(SprueScenario, RemoveSprueNeedsAClickWithinFourAndAHalfMillimetres) {
    PlaceAxialSprueAt({30, 40, 0});
    view.SetMode(M::RemoveSprue);
    // Offsets along the camera's right axis keep their full length on the screen, so the 5 mm and
    // 4 mm clicks fall clearly on either side of the limit.
    const glm::vec3 side = glm::normalize(camera.Right());
    ClickAt(scene.sprue.worldPos + side * 5.0f);
    EXPECT_TRUE(scene.sprue.hasSprue);
    ClickAt(scene.sprue.worldPos + side * 4.0f);
    EXPECT_FALSE(scene.sprue.hasSprue);
    // One notification is for placing and one for removing; the click that missed adds none.
    EXPECT_EQ(notifications, 2);
}

TEST_F(SprueScenario, GateConeTurnsIntoASubRunnerBeyondTheTransitionLength) {
    // Gate 3 mm, sub-runner 5 mm, draft 1 degree: the cone reaches 2.5 mm after 57.3 mm.
    PlaceAxialSprueAt({-40, 40, 0});
    view.SetMode(M::PlaceGate);
    // The click is 2 mm off the part, so the gate sits at x = 10, 50 mm from the sprue's parting
    // point at x = -40.
    ClickAt({12, 0, 0});
    ASSERT_EQ(scene.gates.size(), 1u);
    ASSERT_TRUE(scene.gates[0].hasFeedPoint);
    EXPECT_EQ(scene.gates[0].feedPoint, glm::vec3(-40, 0, 0));
    EXPECT_NE(uploader.MeshOf(scene.gates[0].gateMesh), nullptr);
    EXPECT_EQ(uploader.MeshOf(scene.gates[0].subRunnerMesh), nullptr) << "50 mm is within the transition length";

    // Placing the sprue again replaces the old one, and the existing gate is fed from the new
    // parting point without being touched.
    PlaceAxialSprueAt({-55, 40, 0}); // 65 mm away
    const GatePlacement& gate = scene.gates[0];
    EXPECT_NE(uploader.MeshOf(gate.subRunnerMesh), nullptr);
    const TriangleMesh* cone = uploader.MeshOf(gate.gateMesh);
    ASSERT_NE(cone, nullptr);
    // The cone's end ring (vertex 32) lies at the transition point with the sub-runner's radius.
    const glm::vec3 ring(cone->vertices[32 * 6], cone->vertices[32 * 6 + 1], cone->vertices[32 * 6 + 2]);
    // The radius has to grow from 1.5 mm to 2.5 mm, so the 1.0 is that difference, and dividing it
    // by the tangent of the draft angle gives the distance.
    const glm::vec3 mid = gate.pos + glm::normalize(gate.feedPoint - gate.pos) * (1.0f / std::tan(glm::radians(1.0f)));
    EXPECT_NEAR(glm::length(ring - mid), 2.5f, 1e-3f);

    // A runner passing near the gate becomes its feed, and the gate is short again.
    view.SetMode(M::PlaceRunner);
    // The runner goes from (-55, 0, 0) to (20, 0, 30). Its nearest point to the gate at (10, 0, 0)
    // lies about 0.747 of the way along, at x = 1.0 and z = 22.4. That is some 24 mm from the
    // gate, well within the transition length.
    ClickAt({20, 0, 30});
    ASSERT_TRUE(scene.gates[0].hasFeedPoint);
    EXPECT_NEAR(scene.gates[0].feedPoint.x, 1.0f, 0.5f);
    EXPECT_NEAR(scene.gates[0].feedPoint.z, 22.4f, 0.5f);
    EXPECT_EQ(uploader.MeshOf(scene.gates[0].subRunnerMesh), nullptr);
    EXPECT_EQ(scene.overlays.gateFeedLines.size(), 2u);
    EXPECT_EQ(scene.overlays.runnerLines.size(), 2u);
}

TEST_F(SprueScenario, WithoutDraftAGateNeverGetsASubRunner) {
    MouldParameters p;
    p.gateDraftAngle = 0.0f;
    FixedFeedParameters fields(p);
    scene.SetFeedParameters(&fields);
    // The feed is again 65 mm away, a distance that gave a sub-runner with 1 degree of draft.
    // Without draft the cone never widens, so it never reaches the sub-runner's radius.
    PlaceAxialSprueAt({-55, 40, 0});
    view.SetMode(M::PlaceGate);
    ClickAt({12, 0, 0});
    ASSERT_EQ(scene.gates.size(), 1u);
    EXPECT_NE(uploader.MeshOf(scene.gates[0].gateMesh), nullptr);
    EXPECT_EQ(uploader.MeshOf(scene.gates[0].subRunnerMesh), nullptr);
    // The scene works through a pointer to the local fields, so it is given up before they go out
    // of scope.
    scene.SetFeedParameters(nullptr);
}

TEST_F(SprueScenario, EjectorsSnapToThePartingPointWithinTwelvePixels) {
    PlaceAxialSprueAt({30, 40, 0});
    view.SetMode(M::PlaceEjector);
    const glm::vec2 pixel = PixelOf(scene.sprue.partingPos);
    // Eight pixels aside is within reach, and the ejector takes the parting point's exact
    // position, not the one under the cursor.
    view.ButtonDown(MouseButton::Left, int(pixel.x) + 8, int(pixel.y), {});
    view.ButtonUp(MouseButton::Left);
    ASSERT_EQ(scene.ejectors.size(), 1u);
    EXPECT_EQ(scene.ejectors[0].pos, scene.sprue.partingPos);
    ClickAt({0, 5, 0}); // top of the part
    ASSERT_EQ(scene.ejectors.size(), 2u);
    EXPECT_NEAR(scene.ejectors[1].pos.y, 5.0f, 1e-3f);
    const TriangleMesh* pin = uploader.MeshOf(scene.ejectors[1].pinMesh);
    ASSERT_NE(pin, nullptr);
    // Vertex 32 is the first of the pin's second ring, and with 6 values per vertex the added 1
    // picks its Y: 5 - 25 = -20.
    EXPECT_NEAR(pin->vertices[32 * 6 + 1], 5.0f - 25.0f, 1e-3f) << "pins hang 25 mm down";
}

TEST_F(FeaturePlacement, RemoveAndEditPickTheNearestWithinThreeMillimetres) {
    view.SetMode(M::PlaceRunner);
    ClickAt({30, 0, 20});
    ClickAt({-30, 0, 20});
    const glm::vec3 side = glm::normalize(camera.Right());
    view.SetMode(M::EditRunner);
    ClickAt(glm::vec3(-30, 0, 20) + side * 3.5f);
    EXPECT_EQ(view.EditIndex(), -1);
    ClickAt(glm::vec3(-30, 0, 20) + side * 2.5f);
    // The index follows the order of placement, so the runner end placed second is number 1.
    EXPECT_EQ(view.EditIndex(), 1);

    // Drag the edited runner end: press on it, then move.
    const glm::vec2 from = PixelOf({-30, 0, 20});
    const glm::vec2 to = PixelOf({-20, 0, 10});
    view.ButtonDown(MouseButton::Left, int(std::lround(from.x)), int(std::lround(from.y)), {});
    view.Motion(int(std::lround(from.x)), int(std::lround(from.y)), {});
    view.Motion(int(std::lround(to.x)), int(std::lround(to.y)), {});
    // Moves may wait in the view until this call, so it comes before the release and the checks.
    view.ApplyPendingDrag();
    view.ButtonUp(MouseButton::Left);
    EXPECT_NEAR(scene.runnerPoints[1].pos.x, -20.0f, 0.5f);
    EXPECT_NEAR(scene.runnerPoints[1].pos.z, 10.0f, 0.5f);
    EXPECT_EQ(notifications, 2) << "edit drags do not notify";

    // A cleared list leaves nothing picked: a later drag moves nothing.
    view.ForgetPicks();
    EXPECT_EQ(view.EditIndex(), -1);
    // Presses exactly where the runner end now lies and drags back towards its old place. If the
    // pick had survived, x would return to -30.
    view.ButtonDown(MouseButton::Left, int(std::lround(to.x)), int(std::lround(to.y)), {});
    view.Motion(int(std::lround(from.x)), int(std::lround(from.y)), {});
    view.ApplyPendingDrag();
    view.ButtonUp(MouseButton::Left);
    EXPECT_NEAR(scene.runnerPoints[1].pos.x, -20.0f, 0.5f);

    view.SetMode(M::RemoveRunner);
    EXPECT_EQ(view.EditIndex(), -1);
    ClickAt({30, 0, 20});
    ASSERT_EQ(scene.runnerPoints.size(), 1u);
    // Removing the first end moves the dragged one down to index 0, which its x of -20 confirms.
    EXPECT_NEAR(scene.runnerPoints[0].pos.x, -20.0f, 0.5f);
    EXPECT_EQ(notifications, 3);
}

TEST_F(FeaturePlacement, ChoosingAnInjectionPointPlacesTheSprueAndReturnsToSelect) {
    scene.injectionPoints = {{"left", -40, 40, 0, InjectionType::Axial}, {"right", 40, 40, 0, InjectionType::Axial}};
    std::vector<std::string> calls;
    // Both hooks write to one list, so the test also proves their order: the draft is set before
    // the tool buttons are reset.
    view.setSprueDraftForInjectionPoint = [&](const InjectionPoint& p) { calls.push_back("draft " + p.label); };
    view.resetToolButtons = [&] {
        calls.push_back("reset");
        // The mode change checked at the end is made here by the hook, as a host would do it.
        view.SetMode(M::Select);
    };
    view.SetMode(M::ChooseInjectionPoint);
    const glm::vec3 side = glm::normalize(camera.Right());
    ClickAt(glm::vec3(40, 40, 0) + side * 6.0f);
    EXPECT_FALSE(scene.sprue.hasSprue);
    ClickAt(glm::vec3(40, 40, 0) + side * 4.5f);
    // The list holds the second click's calls alone, so the click 6 mm away ran neither hook.
    EXPECT_EQ(calls, (std::vector<std::string>{"draft right", "reset"}));
    EXPECT_TRUE(scene.sprue.hasSprue);
    EXPECT_EQ(scene.activeInjectionPoint.label, "right");
    EXPECT_EQ(view.Mode(), M::Select);
}

} // namespace
} // namespace tavrel

namespace tavrel {
namespace {

// Starts each test with one sprue, runner, gate, vent and ejector.
class ClearingScenario : public test::SceneScenario {
protected:
    void SetUp() override {
        SceneScenario::SetUp();
        scene.SetActiveInjectionPoint(InjectionPoint{"ip", -40, 40, 0, InjectionType::Axial});
        scene.PlaceSprue();
        view.SetMode(InteractionMode::PlaceRunner);
        ClickAt({30, 0, 30});
        view.SetMode(InteractionMode::PlaceGate);
        ClickAt({0, 0, 12});
        view.SetMode(InteractionMode::PlaceVent);
        ClickAt({0, 0, -12});
        view.SetMode(InteractionMode::PlaceEjector);
        ClickAt({0, 5, 0});
        // One notification per feature shows that every click above really placed something, so an
        // emptied list later means it was cleared.
        ASSERT_EQ(notifications, 5);
    }
};

TEST_F(ClearingScenario, ClearAllCommandsEmptyTheirListAndNotify) {
    scene.ClearRunners();
    EXPECT_TRUE(scene.runnerPoints.empty());
    EXPECT_TRUE(scene.overlays.runnerLines.empty());
    // While the runner existed it was the gate's nearest feed. Without it the gate falls back to
    // the sprue.
    EXPECT_EQ(scene.gates[0].feedPoint, scene.sprue.partingPos) << "the gate feeds from the sprue again";
    scene.ClearSprue();
    // The gate itself stays in its list, but with neither runner nor parting point it has no feed,
    // and so no mesh to draw.
    EXPECT_FALSE(scene.gates[0].hasFeedPoint);
    EXPECT_EQ(uploader.MeshOf(scene.gates[0].gateMesh), nullptr) << "gates hang on the parting point";
    scene.ClearGates();
    scene.ClearVents();
    scene.ClearEjectors();
    EXPECT_TRUE(scene.gates.empty() && scene.vents.empty() && scene.ejectors.empty());
    EXPECT_TRUE(scene.overlays.ventFootprintLines.empty());
    // Five from the setup and one for each of the five clear calls.
    EXPECT_EQ(notifications, 10);
}

TEST_F(ClearingScenario, ClearSceneReleasesEverything) {
    scene.ClearScene();
    EXPECT_TRUE(scene.fixtureHalves.empty() && scene.parts.empty() && scene.mouldOutline.empty());
    EXPECT_TRUE(scene.runnerPoints.empty() && scene.gates.empty() && scene.vents.empty() && scene.ejectors.empty());
    EXPECT_FALSE(scene.sprue.hasSprue || scene.sprue.hasPartingPoint || scene.hasActiveInjectionPoint);
    // Covers the fixture halves and the part as well as the features, since all of them upload
    // through this one uploader.
    EXPECT_TRUE(uploader.live.empty()) << "every display mesh was deleted";
    EXPECT_TRUE(scene.overlays.sprueAxisLines.empty() && scene.overlays.gateFeedLines.empty());
    EXPECT_EQ(notifications, 5) << "clearing the scene is not an edit";
}

} // namespace
} // namespace tavrel
