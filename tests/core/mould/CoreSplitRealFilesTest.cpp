#include "analysis/PartMouldability.h"
#include "analysis/SeparationTest.h"
#include "document/FeedParameters.h"
#include "mould/GenerateMould.h"
#include "mould/WorldPlacement.h"
#include "scene/Scene.h"
#include "support/RecordingSeams.h"

#include <BRepBndLib.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <Bnd_Box.hxx>
#include <gtest/gtest.h>

#include <string>

namespace tavrel {
namespace {

// Box halves meeting at y = 0 around the part's box, with room on every side.
void AddHalvesAround(Scene& scene, const Bnd_Box& box) {
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    const double room = 0.2 * std::max({x1 - x0, y1 - y0, z1 - z0}) + 2.0;
    const double top = std::max(y1, 0.0) + room, bottom = std::min(y0, 0.0) - room;
    for (const bool upper : {true, false}) {
        SceneObject& half = scene.fixtureHalves.emplace_back();
        half.isPart = 0;
        half.sourcePath = upper ? "a.step" : "b.step";
        half.shape = BRepPrimAPI_MakeBox(gp_Pnt(x0 - room, upper ? 0.0 : bottom, z0 - room), x1 - x0 + 2 * room,
                                         upper ? top : -bottom, z1 - z0 + 2 * room)
                         .Shape();
        half.hasSolid = true;
    }
}

// Closed parts of the developers' set, each box centred on the parting plane: no half holds
// a loose piece, and the separation test collides exactly when the split reports trapped
// material. A part the split cannot sweep is left to the parting plane, and says so.
TEST(CoreSplitRealFiles, NoLoosePiecesAndTheSeparationTestAgreesWithTheTrappedMaterial) {
    struct Case {
        const char* file;
        bool swept; // false: too fine a mesh, or a free-form face that turns off its iso-lines
    };
    const Case cases[] = {
        {"cube.step", true},
        {"screw.step", true},
        {"mayo_332_file.stp", true},
        {"red_cube_blue_cylinder.step", true},
        {"base_interface_AP203.STEP", true},
        {"plate_holes.STL", true},
        {"20mm-xyz-cube.stl", true},
        {"M6-1x12-countersunk-screw.step", false},
        {"busted.STL", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        test::RecordingPrompts prompts;
        NullUploader uploader;
        Scene scene(prompts, uploader);
        scene.ImportModel(std::string(TAVREL_TESTDATA_DIR) + "/" + c.file);
        ASSERT_EQ(scene.parts.size(), 1u);
        SceneObject& part = scene.parts[0];
        Bnd_Box box;
        BRepBndLib::Add(PlacePartSolid(part).shape, box);
        const double shift = -0.5 * (box.CornerMin().Y() + box.CornerMax().Y());
        part.posY += static_cast<float>(shift);
        AddHalvesAround(scene, Bnd_Box(box.CornerMin().Translated(gp_Vec(0, shift, 0)),
                                       box.CornerMax().Translated(gp_Vec(0, shift, 0))));
        MouldParameters parameters;
        parameters.coreSplit = true;
        const FixedFeedParameters dimensions{parameters};
        scene.SetFeedParameters(&dimensions);
        ASSERT_TRUE(GenerateMould(scene));
        ASSERT_TRUE(scene.results.hasShot);
        const std::string closing = prompts.Messages().back();
        for (const HalfCutReport& half : scene.results.cutReports) {
            EXPECT_TRUE(half.loosePieces.empty()) << half.label;
            for (const ToolCut& cut : half.cuts)
                EXPECT_FALSE(cut.failed) << half.label << ", " << cut.tool << ": " << cut.reason;
        }
        EXPECT_EQ(closing.find("is not in the core and cavity split") == std::string::npos, c.swept) << closing;
        if (!c.swept) continue;
        // A lift short of the smallest features: the test compares the halves where it leaves them.
        const SeparationResult separation =
            RunSeparationTest(scene.results.shotShape, scene.results.halfShapes, PreviewSeparationSettings(0.05));
        EXPECT_EQ(separation.status == 2, !scene.results.undercuts.empty()) << closing;
        // The quick check on the part's triangles reads the same rule.
        const MouldabilityReport quick = AnalysePart(part, 1.0);
        EXPECT_EQ(quick.undercutArea > 1.0, !scene.results.undercuts.empty()) << quick.undercutArea << " mm²";
    }
}

} // namespace
} // namespace tavrel
