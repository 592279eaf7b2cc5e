#include "mould/GenerateMould.h"
#include "core/scene/SceneScenario.h"

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>

#include <cmath>

namespace tavrel {
namespace {

using M = InteractionMode;
using test::SceneScenario;

double Volume(const TopoDS_Shape& shape) {
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return std::abs(props.Mass());
}

class GenerateMould : public SceneScenario {};

TEST_F(GenerateMould, Preconditions) {
    Scene empty(prompts, uploader);
    EXPECT_FALSE(tavrel::GenerateMould(empty));
    EXPECT_EQ(prompts.events, (std::vector<std::string>{"message Warning|Generate Mould|No fixtures loaded."}));
    prompts.events.clear();
    scene.parts.clear();
    EXPECT_FALSE(tavrel::GenerateMould(scene));
    EXPECT_EQ(prompts.events,
              (std::vector<std::string>{"message Warning|Generate Mould|No imported objects to subtract."}));
}

TEST_F(GenerateMould, CutsThePartCavityOutOfBothHalves) {
    ASSERT_TRUE(tavrel::GenerateMould(scene));
    EXPECT_EQ(prompts.Messages(),
              (std::vector<std::string>{"message Information|Generate Mould|Mould generated successfully."}));
    ASSERT_EQ(scene.results.halfShapes.size(), 2u);
    // Each 120 x 30 x 100 block loses the half of the 20 x 10 x 20 part on its side.
    EXPECT_NEAR(Volume(scene.results.halfShapes[0]), 360000.0 - 2000.0, 1e-3);
    EXPECT_NEAR(Volume(scene.results.halfShapes[1]), 360000.0 - 2000.0, 1e-3);
    EXPECT_TRUE(scene.fixtureHalves[0].hasCutShape);
    EXPECT_EQ(scene.results.halfMeshes.size(), 2u);
    EXPECT_FALSE(scene.results.halfMeshes[0].vertices.empty());
    EXPECT_TRUE(scene.results.hasShot);
    EXPECT_NEAR(scene.results.shotVolume, 4000.0, 1e-3);
    EXPECT_EQ(scene.results.shotFaceNumbers.size(), scene.results.shotMesh.indices.size() / 3);
}

TEST_F(GenerateMould, ReportsEveryStepInTheFixedOrder) {
    AddPartBox({20, -3, 20}, {6, 6, 6});
    scene.SetActiveInjectionPoint(InjectionPoint{"ip", -40, 40, 0, InjectionType::Axial});
    scene.PlaceSprue();
    view.SetMode(M::PlaceVent);
    ClickAt({0, 0, -12});
    view.SetMode(M::PlaceRunner);
    for (const glm::vec3& p : {glm::vec3(-40, 0, 30), glm::vec3(-20, 0, -30), glm::vec3(0, 0, 30)}) ClickAt(p);
    view.SetMode(M::PlaceGate);
    ClickAt({12, 0, 0});
    ClickAt({23, 0, 17});
    view.SetMode(M::PlaceEjector);
    for (const glm::vec3& p : {glm::vec3(0, 5, 0), glm::vec3(5, 5, 5), glm::vec3(-5, 5, -5), glm::vec3(23, 3, 23)}) {
        ClickAt(p);
    }
    ASSERT_EQ(scene.vents.size(), 1u);
    ASSERT_EQ(scene.runnerPoints.size(), 3u);
    ASSERT_EQ(scene.gates.size(), 2u);
    ASSERT_EQ(scene.ejectors.size(), 4u);
    prompts.events.clear();

    ASSERT_TRUE(tavrel::GenerateMould(scene));
    std::vector<std::string> expected = {"progress open Generating Mould|32|Initialising..."};
    for (int half = 1; half <= 2; ++half) {
        const std::string f = "Fixture " + std::to_string(half);
        const int base = (half - 1) * 16;
        auto step = [&](int k, const std::string& text) {
            expected.push_back("progress " + std::to_string(base + k) + " " + f + text);
        };
        step(0, ": loading source geometry...");
        step(1, ": applying transform...");
        step(2, ": subtracting object 1 of 2...");
        step(3, ": subtracting object 2 of 2...");
        step(4, ": cutting vent 1 of 1...");
        for (int k = 1; k <= 3; ++k) step(4 + k, ": cutting runner " + std::to_string(k) + " of 3...");
        for (int k = 1; k <= 2; ++k) step(7 + k, ": cutting gate " + std::to_string(k) + " of 2...");
        for (int k = 1; k <= 4; ++k) step(9 + k, ": cutting ejector " + std::to_string(k) + " of 4...");
        step(14, ": cutting sprue...");
        step(15, ": tessellating result...");
    }
    expected.push_back("progress 32 Done.");
    expected.push_back("message Information|Generate Mould|Mould generated successfully.");
    expected.push_back("progress closed");
    EXPECT_EQ(prompts.events, expected);

    // The ejector pins and the runners took material away from half B below the plane.
    EXPECT_LT(Volume(scene.results.halfShapes[1]), 360000.0 - 2000.0 - 108.0 - 4 * 3.14 * 1.5 * 1.5 * 20);
}

TEST_F(GenerateMould, RunnersWithoutAPartingPointAreNotCut) {
    view.SetMode(M::PlaceRunner);
    ClickAt({-40, 0, 30});
    prompts.events.clear();
    ASSERT_TRUE(tavrel::GenerateMould(scene));
    for (const std::string& e : prompts.events) EXPECT_EQ(e.find("runner"), std::string::npos) << e;
    EXPECT_NE(std::find(prompts.events.begin(), prompts.events.end(), "progress 4 Fixture 1: cutting sprue..."),
              prompts.events.end());
}

TEST_F(GenerateMould, UnplaceablePartIsReportedAndTheRunSaysSo) {
    scene.parts[0].scale = 0.0f;
    ASSERT_TRUE(tavrel::GenerateMould(scene));
    EXPECT_EQ(prompts.Messages(),
              (std::vector<std::string>{
                  "message Warning|Generate Mould|Boolean subtract failed for object 1",
                  "message Warning|Generate Mould|Boolean subtract failed for object 1",
                  "message Warning|Generate Mould|Mould generated with 2 failed operation(s). The halves do not "
                  "include those features.",
              }));
    EXPECT_NEAR(Volume(scene.results.halfShapes[0]), 360000.0, 1e-3) << "the half is left whole";

    // The halves are cut side by side; each message still follows its own half's step.
    std::vector<std::string> before;
    for (size_t i = 1; i < prompts.events.size(); ++i) {
        if (prompts.events[i] == "message Warning|Generate Mould|Boolean subtract failed for object 1") {
            before.push_back(prompts.events[i - 1]);
        }
    }
    EXPECT_EQ(before, (std::vector<std::string>{"progress 2 Fixture 1: subtracting object 1 of 1...",
                                                "progress 7 Fixture 2: subtracting object 1 of 1..."}));
}

TEST_F(GenerateMould, HalfWhoseFileIsGoneIsSkipped) {
    scene.fixtureHalves[1].hasSolid = false;
    scene.fixtureHalves[1].shape.Nullify();
    scene.fixtureHalves[1].sourcePath = folder.File("gone.step");
    ASSERT_TRUE(tavrel::GenerateMould(scene));
    EXPECT_EQ(prompts.Messages().front(),
              "message Error|Generate Mould|Failed to re-read fixture: " + folder.File("gone.step"));
    EXPECT_EQ(scene.results.halfShapes.size(), 1u);
    EXPECT_FALSE(scene.fixtureHalves[1].hasCutShape);
}

TEST_F(GenerateMould, ASecondRunReplacesTheResults) {
    ASSERT_TRUE(tavrel::GenerateMould(scene));
    scene.parts[0].posX = 30.0f;
    ASSERT_TRUE(tavrel::GenerateMould(scene));
    EXPECT_EQ(scene.results.halfShapes.size(), 2u);
    EXPECT_EQ(scene.results.halfMeshes.size(), 2u);
    EXPECT_NEAR(Volume(scene.results.halfShapes[0]), 358000.0, 1e-3);
}

} // namespace
} // namespace tavrel
