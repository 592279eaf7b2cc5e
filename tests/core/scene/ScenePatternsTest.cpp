/*
 * Runs the circular and grid pattern commands on a small scene and checks where the copies land,
 * what they take from the source part and when a pattern is refused. A test adds a cube, selects
 * it, calls the command and then reads the scene's parts, gates and vents. The recording prompts
 * and the counting uploader take the place of dialogs and graphics, so messages, uploads and edit
 * notifications can be checked too. The source part keeps index 0 and the copies follow it, so a
 * copy's number is also its part index.
 */
#include "core/scene/PartFixtures.h"
#include "support/RecordingSeams.h"

#include "scene/Scene.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tavrel {
namespace {

using test::BoxPart;
using test::Near;
using test::ToWorld;

// Radians per degree, since glm::rotate takes radians.
constexpr float kDegrees = 0.017453292f;
const std::string kCircularRefused =
    "message Information|Circular Pattern|Pattern requires exactly one object to be selected.";
const std::string kGridRefused = "message Information|Grid Pattern|Pattern requires exactly one object to be selected.";

// Counts edit notifications in notified. Tests that loop over cases either reset the shared
// counters or build a Scene of their own on the same prompts and uploader.
class ScenePatternsTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.notifyEdited = [this] { ++notified; };
    }

    // A 10 mm cube with a solid, selected alone.
    SceneObject& AddSelectedCube(const glm::vec3& pos) {
        SceneObject& part = scene.parts.emplace_back(BoxPart(glm::vec3(-5.0f), glm::vec3(5.0f)));
        // This solid spans 0 to 10 while the box given to BoxPart spans -5 to 5. The tests only
        // compare the shape for identity, so the two need not line up.
        part.shape = BRepPrimAPI_MakeBox(10.0, 10.0, 10.0).Shape();
        part.hasSolid = true;
        part.posX = pos.x;
        part.posY = pos.y;
        part.posZ = pos.z;
        // Replaces the selection, so after two calls only the newer cube is selected.
        scene.selection = {static_cast<int32_t>(scene.parts.size() - 1)};
        return part;
    }

    glm::vec3 PositionOf(size_t index) const {
        const SceneObject& part = scene.parts[index];
        return {part.posX, part.posY, part.posZ};
    }

    // The scene is built from prompts and uploader, so both must be declared before it: members
    // are constructed in declaration order and destroyed in reverse.
    test::RecordingPrompts prompts;
    test::CountingUploader uploader;
    Scene scene{prompts, uploader};
    int notified = 0;
};

// Four places on the circle are 360 / 4 = 90 degrees apart and the source takes the first, so
// three copies are made. Copy k sits at angle 90 * k, for example (50 cos 90, 0, 50 sin 90) = (0,
// 0, 50) for copy 1. Its yaw drops by the same angle without wrapping, down to -270 for copy 3.
TEST_F(ScenePatternsTest, CircularPatternOfFourTurnsEachCopyWithItsPlaceOnTheCircle) {
    SceneObject& source = AddSelectedCube({50.0f, 0.0f, 0.0f});
    source.pitch = 10.0f;
    source.roll = 5.0f;
    source.scale = 2.0f;
    source.mirrorX = true;
    // Gives the source a neighbour table, so that the empty table on each copy shows it is not
    // handed on.
    scene.BuildTriangleNeighbours(0);
    // Taken by value, so the checks don't rest on a reference into parts after the command has
    // added to it.
    const SceneObject original = source;

    scene.CircularPattern(4, false, 0.0f, true);

    ASSERT_EQ(scene.parts.size(), 4u);
    const std::vector<glm::vec3> positions = {{0.0f, 0.0f, 50.0f}, {-50.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -50.0f}};
    for (size_t k = 1; k < 4; ++k) {
        SCOPED_TRACE(k);
        const SceneObject& copy = scene.parts[k];
        EXPECT_TRUE(Near(PositionOf(k), positions[k - 1]));
        EXPECT_FLOAT_EQ(copy.yaw, -90.0f * float(k));
        EXPECT_EQ(copy.pitch, 10.0f);
        EXPECT_EQ(copy.roll, 5.0f);
        EXPECT_EQ(copy.scale, 2.0f);
        EXPECT_FALSE(copy.mirrorX);
        EXPECT_FALSE(copy.mirrorZ);
        EXPECT_EQ(copy.isPart, 1u);
        EXPECT_EQ(copy.sourcePath, original.sourcePath);
        EXPECT_TRUE(copy.hasSolid);
        EXPECT_TRUE(copy.shape.IsSame(original.shape));
        EXPECT_EQ(copy.positions, original.positions);
        EXPECT_EQ(copy.indices, original.indices);
        EXPECT_FALSE(copy.hasNeighbours);
        EXPECT_TRUE(copy.triangleNeighbours.empty());
        EXPECT_FALSE(copy.hasCutShape);
        EXPECT_NE(copy.vertexArray, 0u);
        // Neighbouring parts must not share a vertex array, which shows that each copy has buffers
        // of its own.
        EXPECT_NE(copy.vertexArray, scene.parts[k - 1].vertexArray);
        EXPECT_EQ(copy.indexCount, 36u);
    }
    EXPECT_TRUE(Near(PositionOf(0), {50.0f, 0.0f, 0.0f}));
    EXPECT_EQ(scene.selection, (std::vector<int32_t>{0}));
    // One prepare serves the whole pattern, while each of the three copies costs one upload.
    EXPECT_EQ(uploader.prepares, 1);
    EXPECT_EQ(uploader.uploads, 3);
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(prompts.events.empty());
}

// One circular pattern run. Entry k of copies and yaws describes part k + 1, and sourceAfter is
// where the source itself ends up.
struct CircularCase {
    std::string name;
    glm::vec3 source;
    float sourceYaw;
    int32_t count;
    bool useRadius;
    float radius;
    bool rotateCopies;
    glm::vec3 sourceAfter;
    std::vector<glm::vec3> copies;
    std::vector<float> yaws;
};

// Copies step round by 360 / count from the source's own angle. In the first case the source lies
// at 90 degrees, so a radius of 80 moves it to (0, 3, 80) and its copy, 180 degrees on, goes to
// (0, 3, -80); the height is kept. In the last case the source stays at the origin and the copies
// stand at 90, 180 and 270 degrees, counted from +X.
TEST_F(ScenePatternsTest, CircularPatternRadiusAndTurning) {
    // clang-format off
    const std::vector<CircularCase> cases = {
        {"radius moves the source part out along its own angle",
         {0, 3, 30}, 15, 2, true, 80, false, {0, 3, 80}, {{0, 3, -80}}, {15}},
        {"without turning the copies keep the yaw",
         {20, 0, 0}, 15, 3, false, 0, false, {20, 0, 0}, {{-10, 0, 17.320508f}, {-10, 0, -17.320508f}}, {15, 15}},
        {"at the origin without a radius every copy stays there",
         {0, 4, 0}, 0, 3, false, 0, true, {0, 4, 0}, {{0, 4, 0}, {0, 4, 0}}, {-120, -240}},
        {"at the origin with a radius the copies start from +X",
         {0, 0, 0}, 0, 4, true, 10, false, {0, 0, 0}, {{0, 0, 10}, {-10, 0, 0}, {0, 0, -10}}, {0, 0, 0}},
    };
    // clang-format on
    for (const CircularCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scene fresh(prompts, uploader);
        SceneObject& source = fresh.parts.emplace_back(BoxPart(glm::vec3(-5.0f), glm::vec3(5.0f)));
        source.posX = c.source.x;
        source.posY = c.source.y;
        source.posZ = c.source.z;
        source.yaw = c.sourceYaw;
        fresh.selection = {0};

        fresh.CircularPattern(c.count, c.useRadius, c.radius, c.rotateCopies);

        ASSERT_EQ(fresh.parts.size(), c.copies.size() + 1);
        const SceneObject& moved = fresh.parts[0];
        EXPECT_TRUE(Near({moved.posX, moved.posY, moved.posZ}, c.sourceAfter));
        for (size_t k = 0; k < c.copies.size(); ++k) {
            const SceneObject& copy = fresh.parts[k + 1];
            EXPECT_TRUE(Near({copy.posX, copy.posY, copy.posZ}, c.copies[k])) << "copy " << k + 1;
            EXPECT_FLOAT_EQ(copy.yaw, c.yaws[k]) << "copy " << k + 1;
        }
    }
}

// Counts that leave no copy must return before the source moves, even with a radius or size given.
// Two counts of -2 have a product of 4, so each count must be tested by itself.
TEST_F(ScenePatternsTest, PatternsThatMakeNoCopyChangeNothingAndSayNothing) {
    AddSelectedCube({30.0f, 5.0f, 20.0f});
    const std::vector<std::function<void()>> calls = {
        [&] { scene.CircularPattern(1, false, 0.0f, true); },
        [&] { scene.CircularPattern(0, true, 10.0f, true); },
        [&] { scene.CircularPattern(-3, false, 0.0f, false); },
        [&] { scene.GridPattern(1, 1, true, true, false, 0.0f, 0.0f); },
        [&] { scene.GridPattern(0, 5, false, false, false, 0.0f, 0.0f); },
        [&] { scene.GridPattern(5, 0, false, false, true, 100.0f, 100.0f); },
        [&] { scene.GridPattern(-2, -2, false, false, false, 0.0f, 0.0f); },
    };
    for (const auto& call : calls)
        call();
    // No selection, then an index past the single part: both are ignored without the message that
    // two selected parts bring.
    for (const std::vector<int32_t>& selection : {std::vector<int32_t>{}, std::vector<int32_t>{4}}) {
        scene.selection = selection;
        scene.CircularPattern(4, false, 0.0f, true);
        scene.GridPattern(2, 2, false, false, false, 0.0f, 0.0f);
    }

    EXPECT_EQ(scene.parts.size(), 1u);
    EXPECT_TRUE(Near(PositionOf(0), {30.0f, 5.0f, 20.0f}));
    EXPECT_TRUE(prompts.events.empty());
    EXPECT_EQ(uploader.uploads, 0);
    EXPECT_EQ(notified, 0);
}

TEST_F(ScenePatternsTest, TwoSelectedPartsAreRefusedWithAMessage) {
    AddSelectedCube({30.0f, 5.0f, 20.0f});
    AddSelectedCube({-10.0f, 0.0f, 0.0f});
    scene.selection = {0, 1};

    scene.CircularPattern(4, false, 0.0f, true);
    scene.GridPattern(2, 2, true, true, false, 0.0f, 0.0f);

    EXPECT_EQ(prompts.Messages(), (std::vector<std::string>{kCircularRefused, kGridRefused}));
    EXPECT_EQ(scene.parts.size(), 2u);
    EXPECT_TRUE(Near(PositionOf(0), {30.0f, 5.0f, 20.0f}));
    EXPECT_TRUE(Near(PositionOf(1), {-10.0f, 0.0f, 0.0f}));
    EXPECT_EQ(scene.selection, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(notified, 0);
}

// The answer is what the prompt returns if the command asks, and partsAfter counts the source too.
struct PatternSizeCase {
    std::string name;
    std::function<void(Scene&)> run;
    MessageAnswer answer;
    std::string message; // empty: no message expected
    size_t partsAfter;
};

std::string Question(const std::string& caption, const std::string& parts) {
    return "message WarningQuestion|" + caption + "|This pattern will make " + parts +
           " parts, which can take a long time and a lot of memory. Continue?";
}

std::string Refusal(const std::string& caption, const std::string& parts) {
    return "message Warning|" + caption + "|This pattern would make " + parts +
           " parts. A pattern can make at most 10000 parts.";
}

// Up to 500 parts, source included, pass without a question, 501 to 10000 need a Yes, and more are
// refused whatever the answer. 100000 x 100000 gives 10000000000, which does not fit in 32 bits,
// so the product has to be formed in a wider type for the message to show the right number.
TEST_F(ScenePatternsTest, LargePatternsAreQuestionedAndHugeOnesRefused) {
    const std::vector<PatternSizeCase> cases = {
        {"500 on a circle", [](Scene& s) { s.CircularPattern(500, false, 0.0f, true); }, MessageAnswer::No, "", 500},
        {"501 on a circle, no", [](Scene& s) { s.CircularPattern(501, false, 0.0f, true); }, MessageAnswer::No,
         Question("Circular Pattern", "501"), 1},
        {"501 on a circle, yes", [](Scene& s) { s.CircularPattern(501, false, 0.0f, true); }, MessageAnswer::Yes,
         Question("Circular Pattern", "501"), 501},
        {"10000 on a circle", [](Scene& s) { s.CircularPattern(10000, false, 0.0f, true); }, MessageAnswer::No,
         Question("Circular Pattern", "10000"), 1},
        {"40000 on a circle", [](Scene& s) { s.CircularPattern(40000, false, 0.0f, true); }, MessageAnswer::Yes,
         Refusal("Circular Pattern", "40000"), 1},
        {"25 x 20 grid", [](Scene& s) { s.GridPattern(25, 20, false, false, false, 0.0f, 0.0f); }, MessageAnswer::No,
         "", 500},
        {"23 x 22 grid, yes", [](Scene& s) { s.GridPattern(23, 22, true, false, true, 200.0f, 200.0f); },
         MessageAnswer::Yes, Question("Grid Pattern", "506"), 506},
        {"100 x 101 grid", [](Scene& s) { s.GridPattern(100, 101, false, false, false, 0.0f, 0.0f); },
         MessageAnswer::Yes, Refusal("Grid Pattern", "10100"), 1},
        {"5000 x 5000 grid", [](Scene& s) { s.GridPattern(5000, 5000, false, false, false, 0.0f, 0.0f); },
         MessageAnswer::Yes, Refusal("Grid Pattern", "25000000"), 1},
        {"100000 x 100000 grid", [](Scene& s) { s.GridPattern(100000, 100000, false, false, false, 0.0f, 0.0f); },
         MessageAnswer::Yes, Refusal("Grid Pattern", "10000000000"), 1},
    };
    for (const PatternSizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The scene is reused, so parts, recorded events and the counter are put back for each
        // case.
        scene.parts.clear();
        AddSelectedCube({30.0f, 0.0f, 20.0f});
        prompts.events.clear();
        prompts.answer = c.answer;
        notified = 0;
        c.run(scene);
        EXPECT_EQ(prompts.Messages(),
                  c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        EXPECT_EQ(scene.parts.size(), c.partsAfter);
        EXPECT_EQ(notified, c.partsAfter > 1 ? 1 : 0);
        if (c.partsAfter == 1) {
            EXPECT_TRUE(Near(PositionOf(0), {30.0f, 0.0f, 20.0f})) << "the source part stays put";
        }
    }
}

struct GridCopy {
    glm::vec3 pos;
    bool mirrorX, mirrorZ;
};

struct GridCase {
    std::string name;
    glm::vec3 source;
    int32_t countX, countZ;
    bool mirrorX, mirrorZ, useSize;
    float length, width;
    glm::vec3 sourceAfter;
    std::vector<GridCopy> copies; // column by column
};

// Without a size the grid lies symmetrically about the origin with the source in a corner: (30, 5,
// 20) gives columns at -30 and 30 and rows at -20 and 20. With a length of 100, three columns
// stand at -50, 0 and 50, and the source moves to the outer one on its own side. A single column
// or row lies at 0. A copy is mirrored on a requested axis only if its coordinate has the opposite
// sign to the source's, so one at 0 is not.
TEST_F(ScenePatternsTest, GridPatternPlacesCopiesAndMirrorsThoseAcrossAnAxis) {
    // clang-format off
    const std::vector<GridCase> cases = {
        {"2 x 2 mirrored in X", {30, 5, 20}, 2, 2, true, false, false, 0, 0, {30, 5, 20},
         {{{-30, 5, -20}, true, false}, {{-30, 5, 20}, true, false}, {{30, 5, -20}, false, false}}},
        {"2 x 2 mirrored in Z", {30, 5, 20}, 2, 2, false, true, false, 0, 0, {30, 5, 20},
         {{{-30, 5, -20}, false, true}, {{-30, 5, 20}, false, false}, {{30, 5, -20}, false, true}}},
        {"3 x 1 over a length of 100", {12, 0, 7}, 3, 1, true, true, true, 100, 40, {50, 0, 0},
         {{{-50, 0, 0}, true, false}, {{0, 0, 0}, false, false}}},
        {"3 x 1 from the negative side", {-12, 0, 7}, 3, 1, true, false, true, 100, 40, {-50, 0, 0},
         {{{0, 0, 0}, false, false}, {{50, 0, 0}, true, false}}},
        {"1 x 2 from the negative side", {-8, 2, -6}, 1, 2, true, true, false, 0, 0, {0, 2, -6},
         {{{0, 2, 6}, false, true}}},
    };
    // clang-format on
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scene fresh(prompts, uploader);
        SceneObject& source = fresh.parts.emplace_back(BoxPart(glm::vec3(-5.0f), glm::vec3(5.0f)));
        source.posX = c.source.x;
        source.posY = c.source.y;
        source.posZ = c.source.z;
        source.yaw = 25.0f;
        source.mirrorX = true; // not handed on to the copies
        fresh.selection = {0};

        fresh.GridPattern(c.countX, c.countZ, c.mirrorX, c.mirrorZ, c.useSize, c.length, c.width);

        ASSERT_EQ(fresh.parts.size(), c.copies.size() + 1);
        const SceneObject& moved = fresh.parts[0];
        EXPECT_TRUE(Near({moved.posX, moved.posY, moved.posZ}, c.sourceAfter));
        EXPECT_TRUE(moved.mirrorX);
        for (size_t k = 0; k < c.copies.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "copy " << k + 1);
            const SceneObject& copy = fresh.parts[k + 1];
            EXPECT_TRUE(Near({copy.posX, copy.posY, copy.posZ}, c.copies[k].pos));
            EXPECT_EQ(copy.mirrorX, c.copies[k].mirrorX);
            EXPECT_EQ(copy.mirrorZ, c.copies[k].mirrorZ);
            EXPECT_EQ(copy.yaw, 25.0f);
        }
        EXPECT_EQ(fresh.selection, (std::vector<int32_t>{0}));
    }
}

// Rotation about +Y that carries +X towards +Z, the sense in which the circle's angle grows.
glm::vec3 TurnAroundCentre(const glm::vec3& p, float degrees) {
    // For example, 90 degrees takes (1, 0, 0) to (0, 0, 1). The matrix has no translation, so it
    // serves points and normals alike.
    return glm::mat3(glm::rotate(glm::mat4(1.0f), -degrees * kDegrees, glm::vec3(0.0f, 1.0f, 0.0f))) * p;
}

TEST_F(ScenePatternsTest, CircularCopiesGetTheSourcePartsGatesAndVentsInTheSamePlaces) {
    AddSelectedCube({50.0f, 0.0f, 0.0f});
    scene.PlaceGate(PartingHit{{55.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0});
    scene.PlaceGate(PartingHit{{50.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 1.0f}, 0});
    scene.PlaceVent(PartingHit{{50.0f, 0.0f, -5.0f}, {0.0f, 0.0f, -1.0f}, 0});
    scene.PlaceGate(PartingHit{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, -1}); // belongs to no part
    // Copied out before the command, which adds to both lists.
    const std::vector<GatePlacement> sourceGates = {scene.gates[0], scene.gates[1]};
    const VentPlacement sourceVent = scene.vents[0];
    notified = 0;

    scene.CircularPattern(3, false, 0.0f, true);

    ASSERT_EQ(scene.gates.size(), 7u);
    ASSERT_EQ(scene.vents.size(), 3u);
    EXPECT_EQ(scene.gates[2].parentIndex, -1);
    for (int32_t copy = 1; copy <= 2; ++copy) {
        SCOPED_TRACE(testing::Message() << "copy " << copy);
        const float turn = 120.0f * float(copy);
        for (size_t g = 0; g < 2; ++g) {
            // The three placed gates come first, then two per copy: copy 1 has gates 3 and 4, copy
            // 2 has 5 and 6. The free gate at index 2 is not repeated.
            const GatePlacement& gate = scene.gates[3 + 2 * (copy - 1) + g];
            EXPECT_EQ(gate.parentIndex, copy);
            // Part-relative values must match exactly, since only the copy's own transform moves
            // them in the world.
            EXPECT_EQ(gate.localPos, sourceGates[g].localPos);
            EXPECT_EQ(gate.localNormal, sourceGates[g].localNormal);
            EXPECT_TRUE(Near(gate.pos, TurnAroundCentre(sourceGates[g].pos, turn), 1e-3f));
            EXPECT_TRUE(Near(gate.normal, TurnAroundCentre(sourceGates[g].normal, turn), 1e-3f));
        }
        const VentPlacement& vent = scene.vents[copy];
        EXPECT_EQ(vent.parentIndex, copy);
        EXPECT_EQ(vent.localPos, sourceVent.localPos);
        EXPECT_TRUE(Near(vent.pos, TurnAroundCentre(sourceVent.pos, turn), 1e-3f));
        EXPECT_TRUE(Near(vent.channelStart, vent.pos)) << "built where it belongs";
        EXPECT_EQ(vent.overrunStart, sourceVent.overrunStart);
    }
    EXPECT_TRUE(Near(scene.gates[0].pos, {55.0f, 0.0f, 0.0f}));
    EXPECT_EQ(notified, 1);
}

TEST_F(ScenePatternsTest, MirroredGridCopiesCarryTheirGatesToTheMirroredPlace) {
    AddSelectedCube({30.0f, 0.0f, 0.0f});
    scene.PlaceGate(PartingHit{{35.0f, 0.0f, 2.0f}, {1.0f, 0.0f, 0.0f}, 0});

    scene.GridPattern(2, 1, true, false, false, 0.0f, 0.0f);

    ASSERT_EQ(scene.gates.size(), 2u);
    EXPECT_EQ(scene.gates[1].parentIndex, 1);
    // The gate sits at (5, 0, 2) relative to the source. Mirroring gives (-5, 0, 2), and the
    // copy's place at x = -30 brings it to (-35, 0, 2). The normal flips in x as well.
    EXPECT_TRUE(Near(scene.gates[1].pos, {-35.0f, 0.0f, 2.0f}));
    EXPECT_TRUE(Near(scene.gates[1].normal, {-1.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(Near(scene.gates[1].pos, ToWorld(scene.parts[1], scene.gates[1].localPos)));
}

} // namespace
} // namespace tavrel
