/*
 * Drives a scene through simulated clicks, drags and direct calls, and checks that the edit
 * history can step back and forth through the results. The fixture hooks the scene's stepDone
 * callback to Commit, so scene edits record themselves, while changes to the settings are
 * committed by hand. Scene states are compared as the text of a written project file, and the
 * uploader's live meshes are counted to catch display meshes that are leaked or lost. Reset sets
 * the state that undo finally returns to, so it has to follow any setup that should not be
 * undoable.
 */
#include "core/scene/SceneScenario.h"

#include "core/scene/PartFixtures.h"
#include "document/ProjectFile.h"
#include "document/TextFile.h"
#include "scene/EditHistory.h"
#include "scene/ProjectSnapshot.h"

#include <BRepPrimAPI_MakeBox.hxx>

#include <algorithm>
#include <functional>

namespace tavrel {
namespace {

using M = InteractionMode;

class EditHistoryTest : public test::SceneScenario {
protected:
    void SetUp() override {
        SceneScenario::SetUp();
        // These texts are set before Reset, so they belong to the base state. That is why tests
        // that undo everything expect "5" in the first field.
        settings.fieldTexts = {"5", "1"};
        // Hooked up only after the base SetUp has run, so nothing done there can become a step.
        scene.stepDone = [this](const std::string& step) { history.Commit(step, scene, settings); };
        history.Reset(scene, settings);
    }

    // What a save would write now.
    std::string Snapshot() {
        // The same file is overwritten on each call. The mould parameters are passed as defaults,
        // so a snapshot says nothing about the field texts, and tests that change those check them
        // separately.
        const std::string path = folder.File("snapshot.tvp");
        std::string error, text;
        EXPECT_TRUE(WriteProjectFile(path, BuildProjectData(scene, MouldParameters{}, ""), error));
        EXPECT_TRUE(ReadTextFile(path, text));
        return text;
    }

    // Presses at one world point, moves in four equal parts and releases at the other. The last
    // move has i = 4, a factor of 1, and so lands on the target pixel.
    void Drag(const glm::vec3& from, const glm::vec3& to) {
        const glm::vec2 a = PixelOf(from), b = PixelOf(to);
        view.ButtonDown(MouseButton::Left, int(std::lround(a.x)), int(std::lround(a.y)), {});
        for (int i = 1; i <= 4; ++i) {
            const glm::vec2 p = a + (b - a) * (float(i) / 4.0f);
            view.Motion(int(std::lround(p.x)), int(std::lround(p.y)), {});
        }
        // The step must be finished by the time the release returns, because the "Move Parts" edit
        // ends with this call and its undo name is checked straight afterwards.
        view.ButtonUp(MouseButton::Left);
    }

    // Going back to Select keeps a later press, such as the one in Drag, from placing another
    // feature.
    void Place(M mode, const glm::vec3& at) {
        view.SetMode(mode);
        ClickAt(at);
        view.SetMode(M::Select);
    }

    DesignSettings settings;
    EditHistory history;
};

// One entry of the edit table: the name the history must report, and a call that must amount to
// exactly one step, since a single undo has to bring back the earlier snapshot.
struct Edit {
    const char* step;
    std::function<void()> apply;
};

TEST_F(EditHistoryTest, EveryEditIsUndoneAndRedoneToTheSameSnapshot) {
    // The order matters, because each edit works on the scene left by the ones before it. "Move
    // Gate" needs the placed gate, and the clear commands at the end need something to clear.
    const std::vector<Edit> edits = {
        {"Place Sprue",
         [this] {
             scene.SetActiveInjectionPoint({"centre", 30, 40, 0, InjectionType::Axial});
             scene.PlaceSprue();
         }},
        {"Place Runner",
         [this] {
             Place(M::PlaceRunner, {30, 0, 30});
         }},
        {"Place Gate",
         [this] {
             // The click is 2 mm in front of the part and the gate snaps to its side at z = 10,
             // which is where "Move Gate" later starts its drag.
             Place(M::PlaceGate, {0, 0, 12});
         }},
        {"Place Vent",
         [this] {
             Place(M::PlaceVent, {0, 0, -12});
         }},
        {"Place Ejector",
         [this] {
             Place(M::PlaceEjector, {0, 5, 0});
         }},
        {"Move Gate",
         [this] {
             view.SetMode(M::EditGate);
             Drag({0, 0, 10}, {10, 0, 10});
             view.SetMode(M::Select);
         }},
        {"Move",
         [this] {
             // This selection stays in place for the rotate, scale and center edits that follow.
             scene.selection = {0};
             scene.TranslateSelection(3, 0, 2);
         }},
        {"Rotate", [this] { scene.RotateSelection(0, 90, 0); }},
        {"Scale", [this] { scene.ScaleSelection(1.5f); }},
        {"Center", [this] { scene.CenterSelection(); }},
        {"Move Parts",
         [this] {
             // Makes every press hit part 0. The part has been moved, turned and scaled by now, so
             // the test does not depend on where it really lies on the screen.
             view.pickPart = [](float, float) { return 0; };
             Drag({0, 5, 0}, {8, 5, 0});
         }},
        {"Import Model",
         [this] {
             AddPartBox({20, -5, 20}, {5, 5, 5});
         }},
        {"Grid Pattern",
         [this] {
             scene.selection = {0};
             scene.GridPattern(2, 1, false, false, false, 0, 0);
         }},
        {"Paste",
         [this] {
             // Index 2 exists only because the import and the grid pattern have already added
             // parts.
             scene.selection = {1, 2};
             scene.CopySelection();
             scene.PasteClipboard();
         }},
        {"Delete",
         [this] {
             scene.selection = {0};
             scene.DeleteSelection();
         }},
        {"Remove Ejector", [this] { scene.RemoveEjector(0); }},
        {"Clear Runners", [this] { scene.ClearRunners(); }},
        {"Clear Vents", [this] { scene.ClearVents(); }},
        {"Clear Gates", [this] { scene.ClearGates(); }},
        {"Clear Sprue", [this] { scene.ClearSprue(); }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.step);
        const std::string before = Snapshot();
        const size_t meshesBefore = uploader.live.size();
        edit.apply();
        const std::string after = Snapshot();
        const size_t meshesAfter = uploader.live.size();
        // An edit that changed nothing would let the undo and redo comparisons below pass without
        // proving anything.
        ASSERT_NE(before, after);
        ASSERT_EQ(history.UndoName(), edit.step);

        ASSERT_TRUE(history.Undo(scene, settings));
        EXPECT_EQ(Snapshot(), before);
        // Undo has to delete the meshes the edit uploaded and upload again those it removed, so
        // the count must match as well as the snapshot.
        EXPECT_EQ(uploader.live.size(), meshesBefore);
        EXPECT_EQ(history.RedoName(), edit.step);

        // Redo also leaves the scene in the edited state that the next entry builds on.
        ASSERT_TRUE(history.Redo(scene, settings));
        EXPECT_EQ(Snapshot(), after);
        EXPECT_EQ(uploader.live.size(), meshesAfter);
        EXPECT_FALSE(history.CanRedo());
    }
}

TEST_F(EditHistoryTest, FiftyMixedEditsUndoneGiveTheEmptyDesign) {
    scene.selection = {0};
    scene.DeleteSelection();
    // A second Reset makes the empty design the base, so deleting the fixture's part is not itself
    // an undoable step.
    history.Reset(scene, settings);
    const std::string empty = Snapshot();

    AddPartBox({-10, -5, -10}, {20, 10, 20});
    scene.SetActiveInjectionPoint({"centre", 30, 40, 0, InjectionType::Axial});
    scene.PlaceSprue();
    // The imported box and the sprue are the first two edits, so the loop runs 48 rounds, six full
    // turns of the switch.
    int edits = 2;
    for (int round = 0; edits < 50; ++round) {
        // Eight rounds later the remainder by 3 is a different one, so repeated placements of a
        // kind do not aim at the same spot twice running: gates use 0, 2, 1 and so on.
        const float shift = float(round % 3);
        switch (round % 8) {
        case 0: Place(M::PlaceGate, {shift, 0, 10}); break;
        case 1: Place(M::PlaceRunner, {30, 0, 20 + shift}); break;
        case 2: Place(M::PlaceVent, {shift, 0, -10}); break;
        case 3: Place(M::PlaceEjector, {shift, 5, 0}); break;
        case 4:
            scene.selection = {0};
            scene.TranslateSelection(0.5f, 0, 0);
            break;
        case 5: scene.RotateSelection(0, 15, 0); break;
        case 6: scene.RemoveGate(0); break;
        case 7:
            settings.fieldTexts[0] = std::to_string(round);
            // The scene knows nothing of the settings, so its hook does not fire and the step is
            // committed here.
            history.Commit("Edit Dimension", scene, settings);
            break;
        }
        ++edits;
    }
    const std::string last = Snapshot();
    // A round is counted in edits even if it changed nothing and left no step, so the bound is
    // below 50.
    EXPECT_GE(history.UndoCount(), 45u);
    // Undo returns false once no step is left, which ends the loop.
    while (history.Undo(scene, settings)) {
    }
    EXPECT_EQ(Snapshot(), empty);
    EXPECT_TRUE(scene.parts.empty());
    EXPECT_EQ(settings.fieldTexts[0], "5");
    EXPECT_TRUE(uploader.live.size() == 2u); // the two fixture halves
    while (history.Redo(scene, settings)) {
    }
    EXPECT_EQ(Snapshot(), last);
}

TEST_F(EditHistoryTest, ModifiedFollowsEditsSavesAndUndo) {
    EXPECT_FALSE(history.IsModified());
    Place(M::PlaceGate, {0, 0, 12});
    EXPECT_TRUE(history.IsModified());
    history.MarkSaved();
    EXPECT_FALSE(history.IsModified());
    history.Undo(scene, settings);
    // Modified means differing from the saved state, not having steps: undoing away from the save
    // sets it, and redoing back to the save clears it.
    EXPECT_TRUE(history.IsModified());
    history.Redo(scene, settings);
    EXPECT_FALSE(history.IsModified());
    // After this call the present state counts as modified although nothing in it has changed.
    // Reset then starts again from an unmodified state without steps.
    history.MarkUnsaved();
    EXPECT_TRUE(history.IsModified());
    history.Reset(scene, settings);
    EXPECT_FALSE(history.IsModified());
    EXPECT_FALSE(history.CanUndo());
}

TEST_F(EditHistoryTest, UnchangedStatesAndMouldResultsAreNoSteps) {
    history.Commit("Nothing", scene, settings);
    // A cut shape is a result, not part of the design, so a commit that finds only this difference
    // must record nothing.
    scene.fixtureHalves[0].cutShape = BRepPrimAPI_MakeBox(1, 1, 1).Shape();
    scene.fixtureHalves[0].hasCutShape = true;
    history.Commit("Generate", scene, settings);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.IsModified());

    // An undo keeps the cut halves of the last generation.
    Place(M::PlaceEjector, {0, 5, 0});
    history.Undo(scene, settings);
    EXPECT_TRUE(scene.fixtureHalves[0].hasCutShape);
}

TEST_F(EditHistoryTest, TypingInOneFieldIsOneStep) {
    for (const char* text : {"6", "6.", "6.5"}) {
        settings.fieldTexts[0] = text;
        // The last argument is a key that merges successive commits carrying the same one. The
        // single undo therefore goes back to "5", not to "6.".
        history.Commit("Edit Sprue Diameter", scene, settings, "field 0");
    }
    EXPECT_EQ(history.UndoCount(), 1u);
    history.Undo(scene, settings);
    EXPECT_EQ(settings.fieldTexts[0], "5");
}

TEST_F(EditHistoryTest, KeepsTheLastTwoHundredSteps) {
    // Each move shifts the part by 1. With 205 moves and 200 steps kept, the five oldest can no
    // longer be undone, so undoing stops at posX = 5. Equal step names alone do not merge.
    for (int i = 0; i < 205; ++i) {
        scene.selection = {0};
        scene.TranslateSelection(1, 0, 0);
    }
    EXPECT_EQ(history.UndoCount(), kHistoryDepth);
    while (history.Undo(scene, settings)) {
    }
    EXPECT_FLOAT_EQ(scene.parts[0].posX, 5.0f);
}

TEST_F(EditHistoryTest, StepsShareThePartsGeometry) {
    SceneObject big;
    big.sourcePath = "big.stl";
    // Two thousand boxes make the geometry so large that even one copied buffer would break the
    // limit of a tenth checked below.
    for (int i = 0; i < 2000; ++i)
        test::AppendBox(big, glm::vec3(float(i), 0, 0), glm::vec3(float(i) + 0.5f, 1, 1));
    scene.parts.push_back(big);
    history.Reset(scene, settings);
    const size_t geometry = big.positions.Bytes() + big.indices.Bytes();
    for (int i = 0; i < 20; ++i)
        Place(M::PlaceEjector, {float(i % 5), 5, 0});
    // Buffers the steps share with the live scene are not counted, so only the small per-step data
    // remains here.
    EXPECT_LT(history.HeldBytes(scene), geometry / 10);
    ASSERT_TRUE(history.Undo(scene, settings));
    // Identity compares the buffer itself rather than its contents, so an equal copy would fail.
    EXPECT_EQ(scene.parts[1].positions.Identity(), big.positions.Identity());

    // A deleted part's geometry is held by the steps alone, and counted.
    scene.selection = {1};
    scene.DeleteSelection();
    EXPECT_GE(history.HeldBytes(scene), geometry);
    history.Undo(scene, settings);
    ASSERT_EQ(scene.parts.size(), 2u);
    EXPECT_EQ(scene.parts[1].indices.Identity(), big.indices.Identity());
    EXPECT_EQ(uploader.live.count(scene.parts[1].vertexArray), 1u); // drawn again
}

// The fields' dimensions as a host keeps them: undo puts the restored texts back through the hook.
class FieldDimensions : public FeedParameters {
public:
    MouldParameters values;
    MouldParameters Current() const override { return values; }
};

TEST_F(EditHistoryTest, UndoRebuildsThePreviewsWithTheRestoredDimensions) {
    FieldDimensions dimensions;
    // Matches the "5" in the first field, so undo returns the diameter to this same value through
    // the hook.
    dimensions.values.runnerDiameter = 5.0f;
    scene.SetFeedParameters(&dimensions);
    // The hook has to run before the previews are rebuilt. Otherwise the undone runner would still
    // be drawn with the 9 mm diameter.
    history.applySettings = [&](const DesignSettings& restored) {
        dimensions.values.runnerDiameter = std::stof(restored.fieldTexts[0]);
    };
    scene.SetActiveInjectionPoint({"centre", 30, 40, 0, InjectionType::Axial});
    scene.PlaceSprue();
    Place(M::PlaceRunner, {30, 0, 30});
    ASSERT_EQ(scene.runnerPoints.size(), 1u);

    // Looks the mesh up again on each call, because rebuilding, undo and redo may replace it.
    auto runnerWidth = [&] {
        const TriangleMesh* mesh = uploader.MeshOf(scene.runnerPoints[0].bodyMesh);
        EXPECT_NE(mesh, nullptr);
        if (!mesh) return 0.0f;
        float low = 1e9f, high = -1e9f;
        // Starts at 1 for the Y of the first vertex and steps by 6, reading entries 1, 7, 13 and
        // so on.
        for (size_t i = 1; i < mesh->vertices.size(); i += 6) { // position and normal per vertex
            low = std::min(low, mesh->vertices[i]);
            high = std::max(high, mesh->vertices[i]);
        }
        return high - low; // across the runner, along Y
    };
    const float narrow = runnerWidth();

    // Plays the host's part: the text and the dimension change together, the previews are rebuilt,
    // and only then is the step committed.
    settings.fieldTexts[0] = "9";
    dimensions.values.runnerDiameter = 9.0f;
    scene.RebuildFeaturePreviews();
    history.Commit("Change Dimensions", scene, settings, "field 0");
    const float wide = runnerWidth();
    ASSERT_GT(wide, narrow + 3.0f);

    ASSERT_TRUE(history.Undo(scene, settings));
    EXPECT_EQ(dimensions.values.runnerDiameter, 5.0f);
    EXPECT_NEAR(runnerWidth(), narrow, 1e-4f);
    ASSERT_TRUE(history.Redo(scene, settings));
    EXPECT_NEAR(runnerWidth(), wide, 1e-4f);
}

TEST_F(EditHistoryTest, ANewStepClearsTheRedoList) {
    Place(M::PlaceEjector, {0, 5, 0});
    Place(M::PlaceEjector, {3, 5, 0});
    ASSERT_TRUE(history.Undo(scene, settings));
    ASSERT_TRUE(history.CanRedo());
    history.Commit("Nothing", scene, settings); // no change: the redo stays
    EXPECT_TRUE(history.CanRedo());
    settings.fieldTexts[1] = "2";
    history.Commit("Change Dimensions", scene, settings, "field 1");
    EXPECT_FALSE(history.CanRedo());
    // The second ejector was undone, and with the redo list gone it cannot come back.
    EXPECT_EQ(scene.ejectors.size(), 1u);
}

} // namespace
} // namespace tavrel
