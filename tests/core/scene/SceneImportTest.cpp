/*
 * Checks how model files become parts or fixture halves of a Scene. Each test writes its STEP
 * shapes with Open CASCADE into a temporary folder and imports them through the public import
 * calls. The recording prompts show the progress steps and error messages, and the uploader counts
 * the GPU work. A good import adds an object, and a fixture half also renews the mould outline; a
 * failed one may only leave a message.
 */
#include "support/RecordingSeams.h"
#include "support/TestFiles.h"
#include "support/TestShapes.h"

#include "scene/Scene.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <TopoDS_Compound.hxx>
#include <BRep_Builder.hxx>
#include <gtest/gtest.h>

namespace tavrel {
namespace {

using test::CountingUploader;
using test::RecordingPrompts;
using test::TempFolder;

class SceneImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The block is centred on the origin and spans 100 by 40 by 80, so half its size in each
        // direction is 50, 20 and 40.
        ASSERT_TRUE(test::WriteStepFile(BRepPrimAPI_MakeBox(gp_Pnt(-50, -20, -40), 100, 40, 80).Shape(), blockPath));
    }

    // Declared before blockPath, whose initializer already needs it.
    TempFolder folder;
    std::string blockPath = folder.File("block.step");
    RecordingPrompts prompts;
    CountingUploader uploader;
    Scene scene{prompts, uploader};
};

TEST_F(SceneImportTest, PartImportReportsEveryStepAndKeepsTheWeldedMesh) {
    scene.ImportModel(blockPath);

    // The list is compared as a whole, so an extra message or a step out of order fails too. Step
    // 4 is the last of the five announced.
    EXPECT_EQ(prompts.events, (std::vector<std::string>{
                                  "progress open Importing File|5|Reading STEP file...",
                                  "progress 0 Reading STEP file...",
                                  "progress 1 Computing vertex normals...",
                                  "progress 2 Splitting by crease angle...",
                                  "progress 3 Uploading to GPU...",
                                  "progress 4 Done.",
                                  "progress closed",
                              }));
    ASSERT_EQ(scene.parts.size(), 1u);
    const SceneObject& part = scene.parts[0];
    EXPECT_EQ(part.isPart, 1u);
    EXPECT_EQ(part.sourcePath, blockPath);
    EXPECT_TRUE(part.hasSolid);
    EXPECT_FALSE(part.shape.IsNull());
    // Four vertices for each of the six faces: the corners are not shared across the sharp edges,
    // or there would be just 8.
    EXPECT_EQ(part.positions.size(), 24u * 3);
    EXPECT_EQ(part.indices.size(), 36u);
    EXPECT_EQ(part.indexCount, 36u);
    EXPECT_EQ(uploader.prepares, 1);
    EXPECT_EQ(uploader.uploads, 1);
    EXPECT_EQ(uploader.repaints, 1);
    EXPECT_TRUE(scene.mouldOutline.empty()) << "parts do not make the mould outline";
}

TEST_F(SceneImportTest, FailedImportShowsTheErrorAndChangesNothing) {
    scene.ImportModel(blockPath);
    // The first import above gives the scene something to lose: its one part and one upload must
    // still be the only ones at the end.
    scene.ImportModel(folder.File("missing.step"));
    scene.ImportFixtureHalf(folder.File("half.iges"), HalfTransform{});

    EXPECT_EQ(prompts.Messages(),
              (std::vector<std::string>{
                  "message Error|Import failed|STEP read failed (ReadFile).",
                  "message Error|Import failed|Unsupported file extension: '.iges'. Supported formats: STEP "
                  "(.step/.stp), STL (.stl), OBJ (.obj).",
              }));
    // Three events follow the opening of this progress display, so it was opened before the file
    // extension was refused.
    EXPECT_EQ(prompts.events[prompts.events.size() - 4], "progress open Importing Fixture|5|Reading STEP file...");
    EXPECT_EQ(scene.parts.size(), 1u);
    EXPECT_TRUE(scene.fixtureHalves.empty());
    EXPECT_EQ(uploader.uploads, 1);
}

TEST_F(SceneImportTest, FixtureHalfTakesItsPlacementAndMakesTheOutline) {
    HalfTransform placement;
    placement.position_x = 5.0;
    // At scale 0.5 the block reaches 10 below its centre, so a height of 10 puts its bottom face
    // on the parting plane. Without that contact there would be no such outline.
    placement.position_y = 10.0;
    placement.rotation_y = 90.0;
    placement.scale = 0.5;
    scene.ImportFixtureHalf(blockPath, placement);

    ASSERT_EQ(scene.fixtureHalves.size(), 1u);
    const SceneObject& half = scene.fixtureHalves[0];
    EXPECT_EQ(half.isPart, 0u);
    EXPECT_EQ(half.posX, 5.0f);
    EXPECT_EQ(half.posY, 10.0f);
    EXPECT_EQ(half.yaw, 90.0f);
    EXPECT_EQ(half.scale, 0.5f);
    EXPECT_TRUE(prompts.Messages().empty());

    // Half-size block turned a quarter about Y, centred on x = 5: x in [-15, 25], z in [-25, 25].
    const std::vector<std::pair<float, float>> expected = {{-15, -25}, {25, -25}, {25, 25}, {-15, 25}};
    // Half the block is 25 by 20 in x and z. The quarter turn swaps these to 20 by 25, and the
    // shift by 5 gives x from -15 to 25. The corners start at the lowest x and z.
    ASSERT_EQ(scene.mouldOutline.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(scene.mouldOutline[i].first, expected[i].first, 1e-4f) << i;
        EXPECT_NEAR(scene.mouldOutline[i].second, expected[i].second, 1e-4f) << i;
    }
}

TEST_F(SceneImportTest, StepAssemblyCountsAsSolid) {
    TopoDS_Compound compound;
    BRep_Builder builder;
    // The compound must be made before shapes can be added to it.
    builder.MakeCompound(compound);
    builder.Add(compound, BRepPrimAPI_MakeBox(10, 10, 10).Shape());
    // Starts at x = 20, clear of the first box that ends at 10. The file thus holds two separate
    // solids, which still arrive as one part.
    builder.Add(compound, BRepPrimAPI_MakeBox(gp_Pnt(20, 0, 0), 5, 5, 5).Shape());
    const std::string path = folder.File("two.step");
    ASSERT_TRUE(test::WriteStepFile(compound, path));
    scene.ImportModel(path);
    ASSERT_EQ(scene.parts.size(), 1u);
    EXPECT_TRUE(scene.parts[0].hasSolid);
    EXPECT_TRUE(prompts.Messages().empty());
}

} // namespace
} // namespace tavrel
