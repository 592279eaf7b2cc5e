/*
 * Checks that a design turned into project data and applied to a second scene comes back as the
 * same design, and what happens when files or values in it are bad. The tests start from a part
 * with a sprue, runner, gate, vent and ejector placed on disk-backed fixture halves.
 * BuildProjectData reads that scene into plain data, which a test may write, read back or change.
 * ApplyProjectData then fills the other Scene, tells a ProjectHost about fixture and parameters,
 * and shows warnings through the prompts. Most tests share the prompts of the first scene, so
 * their message checks also need a silent setup.
 */
#include "core/scene/SceneScenario.h"

#include "document/FixtureFile.h"
#include "document/ProjectFile.h"
#include "import/MeshImportQuality.h"
#include "scene/MissingParts.h"
#include "scene/ProjectSnapshot.h"

#include <glm/geometric.hpp>

namespace tavrel {
namespace {

using M = InteractionMode;
using test::CountingUploader;
using test::RecordingPrompts;
using test::SceneScenario;

// Writes one line per call into a single list, so one comparison checks which calls came, how
// often and in what order.
class RecordingHost : public ProjectHost {
public:
    std::vector<std::string> calls;
    // Copy of the parameters handed over last; it keeps its defaults if SetParameterFields is not
    // called.
    MouldParameters fields;

    void UseFixture(const FixtureDefinition& f) override { calls.push_back("use " + f.fixturePath); }
    void FixtureUnreadable(const std::string& path) override { calls.push_back("unreadable " + path); }
    void ApplyFixtureDefaults(const FixtureDefinition& f) override {
        // The number of injection points shows that the definition really came from the file:
        // SetUp writes one point, hence "defaults 1".
        calls.push_back("defaults " + std::to_string(f.injectionPoints.size()));
    }
    void SetParameterFields(const MouldParameters& p) override {
        calls.push_back("fields");
        fields = p;
    }
};

// The scene, view, prompts, uploader and folder used by the tests come from the base class; only
// the fixture file and the placed features are added here.
class ProjectSnapshot : public SceneScenario {
protected:
    void SetUp() override {
        // Has to run first, because the lines below already need the folder and parts[0].
        SceneScenario::SetUp();
        fixturePath = folder.File("demo.fixture");
        FixtureDefinition fixture;
        fixture.modelA = folder.File("half_a.step");
        fixture.modelB = folder.File("half_b.step");
        fixture.injectionPoints = {{"centre", 30, 40, 0, InjectionType::Axial}};
        std::string error;
        // A failure here is fatal in SetUp, so googletest skips the test body instead of running
        // it on half a scene.
        ASSERT_TRUE(WriteFixtureFile(fixturePath, fixture, error));

        // The placement is set before the clicks, which then meet the part where the project will
        // record it.
        scene.parts[0].posX = 4.0f;
        scene.parts[0].yaw = 90.0f;
        scene.parts[0].mirrorZ = true;
        scene.SetActiveInjectionPoint(fixture.injectionPoints[0]);
        scene.PlaceSprue();
        // The mode decides what a click places, so each SetMode must come before its click.
        view.SetMode(M::PlaceRunner);
        ClickAt({30, 0, 30});
        view.SetMode(M::PlaceGate);
        ClickAt({0, 0, 12});
        view.SetMode(M::PlaceVent);
        ClickAt({0, 0, -12});
        view.SetMode(M::PlaceEjector);
        ClickAt({0, 5, 0});
    }

    std::string fixturePath;
};

TEST_F(ProjectSnapshot, SavedDesignOpensIntoTheSameScene) {
    MouldParameters parameters;
    parameters.gateOverrun = 0.5f;
    parameters.ventWidth = 3.0f;
    const ProjectData saved = BuildProjectData(scene, parameters, fixturePath);
    EXPECT_EQ(saved.objects.size(), 1u);
    EXPECT_EQ(saved.ipLabel, "centre");
    EXPECT_EQ(saved.gates.size(), 1u);

    const std::string path = folder.File("design.tvp");
    std::string error;
    ASSERT_TRUE(WriteProjectFile(path, saved, error));
    ProjectData loaded;
    ASSERT_TRUE(ReadProjectFile(path, loaded, error));

    // The opened scene gets its own prompts and uploader, so the messages and meshes checked below
    // can only come from opening the project.
    RecordingPrompts otherPrompts;
    CountingUploader otherUploader;
    Scene opened(otherPrompts, otherUploader);
    opened.parts.emplace_back(); // whatever was there goes
    RecordingHost host;
    ApplyProjectData(opened, loaded, host, otherPrompts);

    EXPECT_TRUE(otherPrompts.Messages().empty());
    // The fixture path is expected in canonical form after its trip through the file, so links in
    // the temporary folder's path do not break the comparison.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"use " + std::filesystem::canonical(fixturePath).string(),
                                                    "defaults 1", "fields"}));
    EXPECT_EQ(host.fields, parameters);
    ASSERT_EQ(opened.fixtureHalves.size(), 2u);
    EXPECT_EQ(opened.mouldOutline, scene.mouldOutline);
    ASSERT_EQ(opened.parts.size(), 1u);
    // 4 and 90 survive the text form unchanged and can be compared exactly, unlike the clicked
    // positions further down.
    EXPECT_EQ(opened.parts[0].posX, 4.0f);
    EXPECT_EQ(opened.parts[0].yaw, 90.0f);
    EXPECT_TRUE(opened.parts[0].mirrorZ);
    EXPECT_EQ(opened.injectionPoints.size(), 1u);
    EXPECT_EQ(opened.activeInjectionPoint, scene.activeInjectionPoint);
    EXPECT_TRUE(opened.sprue.hasSprue);
    EXPECT_EQ(opened.sprue.pathEnd, scene.sprue.pathEnd);
    // Only meshes uploaded for this scene are known to otherUploader, so a hit shows that the body
    // was built anew and not just its handle carried over.
    EXPECT_NE(otherUploader.MeshOf(opened.sprue.bodyMesh), nullptr);
    ASSERT_EQ(opened.runnerPoints.size(), 1u);
    EXPECT_NE(otherUploader.MeshOf(opened.runnerPoints[0].bodyMesh), nullptr);
    ASSERT_EQ(opened.gates.size(), 1u);
    // Positions pass through six significant digits in the file.
    EXPECT_NEAR(glm::length(opened.gates[0].pos - scene.gates[0].pos), 0.0f, 1e-4f);
    EXPECT_TRUE(opened.gates[0].hasFeedPoint);
    EXPECT_NEAR(glm::length(opened.gates[0].feedPoint - scene.gates[0].feedPoint), 0.0f, 1e-4f);
    ASSERT_EQ(opened.vents.size(), 1u);
    EXPECT_NEAR(glm::length(opened.vents[0].channelExit - scene.vents[0].channelExit), 0.0f, 1e-4f);
    // The parent is an index into parts, so it stays right only if the parts come back in the
    // saved order.
    EXPECT_EQ(opened.vents[0].parentIndex, 0);
    // Vents are rebuilt with the file's vent width: the first and fourth corner of the start face.
    const TriangleMesh* vent = otherUploader.MeshOf(opened.vents[0].ventMesh);
    ASSERT_NE(vent, nullptr);
    // A vertex takes six floats in this mesh, so the fourth corner starts at 3 * 6 = 18. Its
    // distance from the first corner must be the ventWidth of 3 set at the top.
    const glm::vec3 a0(vent->vertices[0], vent->vertices[1], vent->vertices[2]);
    const glm::vec3 a1(vent->vertices[18], vent->vertices[19], vent->vertices[20]);
    EXPECT_NEAR(glm::length(a0 - a1), 3.0f, 1e-4f);
    ASSERT_EQ(opened.ejectors.size(), 1u);
    EXPECT_NE(otherUploader.MeshOf(opened.ejectors[0].pinMesh), nullptr);
}

// The data goes straight from build to apply, with a fixture path at which no file was written.
TEST_F(ProjectSnapshot, MissingFixtureWarnsAndLoadsTheRest) {
    ProjectData saved = BuildProjectData(scene, MouldParameters{}, folder.File("gone.fixture"));
    Scene opened(prompts, uploader);
    RecordingHost host;
    ApplyProjectData(opened, saved, host, prompts);
    EXPECT_EQ(prompts.Messages(),
              (std::vector<std::string>{"message Warning|Warning|Could not load fixture:\nCould not open file: " +
                                        folder.File("gone.fixture")}));
    // For an unreadable fixture one call replaces both "use" and "defaults", while the parameter
    // fields are still handed over.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"unreadable " + folder.File("gone.fixture"), "fields"}));
    EXPECT_TRUE(opened.fixtureHalves.empty());
    EXPECT_EQ(opened.parts.size(), 1u);
    EXPECT_EQ(opened.gates.size(), 1u);
    EXPECT_TRUE(opened.sprue.hasSprue);
}

TEST_F(ProjectSnapshot, RefusedNumbersOfProjectAndFixtureAreShownAndNotUsed) {
    // The bad numbers are added as text once the writer is done, so it is the reader that has to
    // deal with them.
    test::WriteFile(fixturePath, test::ReadFile(fixturePath) + "\n[half_a_transform]\nscale = 0\nposition_y = nan\n");
    const std::string path = folder.File("design.tvp");
    std::string error;
    ASSERT_TRUE(WriteProjectFile(path, BuildProjectData(scene, MouldParameters{}, fixturePath), error));
    test::WriteFile(path, test::ReadFile(path) + "\n[object.1]\npath = part0.step\nscale = -1\nposX = inf\n");
    ProjectData loaded;
    // Reading succeeds in spite of the refused values. The loaded data carries the complaints
    // along until ApplyProjectData shows them.
    ASSERT_TRUE(ReadProjectFile(path, loaded, error));

    Scene opened(prompts, uploader);
    RecordingHost host;
    ApplyProjectData(opened, loaded, host, prompts);
    const std::string fixtureFile = std::filesystem::canonical(fixturePath).string();
    // Each file gets one message that lists all its refused values, the project's first and the
    // fixture's second.
    EXPECT_EQ(prompts.Messages(),
              (std::vector<std::string>{
                  "message Warning|Warning|Some values could not be used:\n\n" + path +
                      ": [object.1] scale = -1 is not above zero; 1 is used.\n" + path +
                      ": [object.1] posX = inf is not a finite number and was ignored.",
                  "message Warning|Warning|Some values could not be used:\n\n" + fixtureFile +
                      ": [half_a_transform] scale = 0 is not above zero; 1 is used.\n" + fixtureFile +
                      ": [half_a_transform] position_y = nan is not a finite number and was ignored.",
              }));
    ASSERT_EQ(opened.fixtureHalves.size(), 2u);
    EXPECT_EQ(opened.mouldOutline, scene.mouldOutline) << "half A placed at scale 1 and height 0";
    ASSERT_EQ(opened.parts.size(), 2u);
    // A refused value falls back to its default, and the rest of the entry is still used.
    EXPECT_EQ(opened.parts[1].scale, 1.0f);
    EXPECT_EQ(opened.parts[1].posX, 0.0f);
}

// The meshes of a project come in at the level it was saved with, in the window and in batch.
TEST_F(ProjectSnapshot, TheProjectKeepsItsMeshSimplificationLevel) {
    // The level is not held by the scene; BuildProjectData picks up the one in use.
    UseMeshImportQuality(3);
    ProjectData saved = BuildProjectData(scene, MouldParameters{}, "");
    EXPECT_EQ(saved.meshQuality, 3);
    const std::string path = folder.File("levels.tvp");
    std::string error;
    // 0 is a real level and must stay distinct from no level at all, which is the empty optional
    // further down.
    saved.meshQuality = 0;
    ASSERT_TRUE(WriteProjectFile(path, saved, error));
    EXPECT_NE(test::ReadFile(path).find("\nmeshImportQuality = 0\n"), std::string::npos);
    ProjectData loaded;
    ASSERT_TRUE(ReadProjectFile(path, loaded, error));
    EXPECT_EQ(loaded.meshQuality, 0);
    Scene opened(prompts, uploader);
    RecordingHost host;
    ApplyProjectData(opened, loaded, host, prompts);
    EXPECT_EQ(MeshImportQuality(), 0);

    // Older projects take the level in use.
    loaded.meshQuality.reset();
    // The load above left the level at 0, so finding 1 afterwards shows that a project without a
    // level does not touch it.
    UseMeshImportQuality(1);
    ApplyProjectData(opened, loaded, host, prompts);
    EXPECT_EQ(MeshImportQuality(), 1);
    // The level outlives the scenes of this test, so it is given up here to keep it from reaching
    // later tests.
    ForgetMeshImportQuality();
}

// A part whose file is gone or unreadable keeps its place and entry: the features keep their
// parents, and a save writes the project back as it was.
TEST_F(ProjectSnapshot, MissingPartsKeepTheirPlaceAndAreWrittenBackUnchanged) {
    ProjectData saved = BuildProjectData(scene, MouldParameters{}, "");
    ProjectObjectEntry lost{folder.File("lost.stl")};
    lost.posX = 7.0f;
    lost.yaw = 30.0f;
    lost.mirrorX = true;
    // With the lost entry in front, the readable part sits at index 1; dropping the lost one would
    // shift it to 0.
    saved.objects.insert(saved.objects.begin(), lost);
    // This file exists but holds no triangles, so it fails in the importer, unlike the lost one,
    // which is not found at all.
    test::WriteFile(folder.File("broken.stl"), "solid nothing here\n");
    saved.objects.push_back(ProjectObjectEntry{folder.File("broken.stl")});
    Scene opened(prompts, uploader);
    RecordingHost host;
    ApplyProjectData(opened, saved, host, prompts);

    ASSERT_EQ(prompts.Messages().size(), 1u) << "only the broken file's import error; the lost one is listed later";
    // rfind with position 0 can match only at the start, so a result of 0 means that the message
    // begins with this text.
    EXPECT_EQ(prompts.Messages()[0].rfind("message Error|Import failed|", 0), 0u) << prompts.Messages()[0];
    ASSERT_EQ(opened.parts.size(), 3u);
    EXPECT_TRUE(opened.parts[0].fileMissing);
    EXPECT_FALSE(opened.parts[1].fileMissing);
    EXPECT_EQ(opened.parts[1].posX, 4.0f);
    EXPECT_TRUE(opened.parts[2].fileMissing);
    EXPECT_EQ(MissingPartFiles(opened), (std::vector<std::string>{folder.File("lost.stl"), folder.File("broken.stl")}));
    EXPECT_EQ(BuildProjectData(opened, MouldParameters{}, "").objects, saved.objects);

    // Located, the part takes its place with the stored placement, as one step.
    std::vector<std::string> steps;
    // Set only after the load, so the list holds nothing but the steps of the relinking below.
    opened.stepDone = [&](const std::string& step) { steps.push_back(step); };
    ASSERT_TRUE(opened.RelinkPart(0, folder.File("part0.step")));
    EXPECT_EQ(steps, (std::vector<std::string>{"Locate Part File"}));
    ASSERT_EQ(opened.parts.size(), 3u);
    EXPECT_FALSE(opened.parts[0].fileMissing);
    EXPECT_FALSE(opened.parts[0].positions.empty());
    EXPECT_EQ(opened.parts[0].posX, 7.0f);
    EXPECT_EQ(opened.parts[0].yaw, 30.0f);
    EXPECT_TRUE(opened.parts[0].mirrorX);
    EXPECT_FALSE(opened.RelinkPart(1, folder.File("part0.step"))) << "not missing";
    // A failed import leaves the part marked as missing, so it can be located again later.
    EXPECT_FALSE(opened.RelinkPart(2, folder.File("nothing.step")));
    EXPECT_TRUE(opened.parts[2].fileMissing);
}

} // namespace
} // namespace tavrel
