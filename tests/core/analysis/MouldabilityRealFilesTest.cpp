#include "analysis/PartMouldability.h"
#include "analysis/SeparationTest.h"
#include "document/FeedParameters.h"
#include "mould/GenerateMould.h"
#include "scene/Scene.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace tavrel {
namespace {

// Box halves meeting at y = 0 around the part, with room on every side.
void AddHalvesAround(Scene& scene, const PartTriangles& part) {
    std::array<double, 3> low{1e300, 1e300, 1e300}, high{-1e300, -1e300, -1e300};
    for (const auto& p : part.points) {
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], p[k]);
            high[k] = std::max(high[k], p[k]);
        }
    }
    const double room = 10.0;
    const double top = std::max(high[1], 0.0) + room, bottom = std::min(low[1], 0.0) - room;
    for (const bool upper : {true, false}) {
        SceneObject& half = scene.fixtureHalves.emplace_back();
        half.isPart = 0;
        half.sourcePath = upper ? "a.step" : "b.step";
        half.shape =
            BRepPrimAPI_MakeBox(gp_Pnt(low[0] - room, upper ? 0.0 : bottom, low[2] - room), high[0] - low[0] + 2 * room,
                                upper ? top : -bottom, high[2] - low[2] + 2 * room)
                .Shape();
        half.hasSolid = true;
    }
}

// The quick check and the separation test after a full generation tell the same: a part
// placed on its flat parting line with no undercut comes out of the mould, one with undercut
// area collides.
TEST(MouldabilityRealFiles, AgreesWithTheSeparationTest) {
    struct Case {
        const char* file;
        bool undercut;
    };
    const Case cases[] = {
        {"cube.step", false},
        {"angle_block.STL", false},
        {"screw.step", true},
        {"20mm-xyz-cube.stl", true}, // letters embossed on its sides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        SilentPrompts prompts;
        NullUploader uploader;
        Scene scene(prompts, uploader);
        scene.ImportModel(std::string(TAVREL_TESTDATA_DIR) + "/" + c.file);
        ASSERT_EQ(scene.parts.size(), 1u);
        SceneObject& part = scene.parts[0];
        const MouldabilityReport before = AnalysePart(part, 1.0);
        if (const auto shift = PartingPlaneShift(before.partingLine)) part.posY += *shift;
        const MouldabilityReport report = AnalysePart(part, 1.0);
        EXPECT_EQ(report.undercutArea > 1.0, c.undercut) << report.undercutArea << " mm²";
        AddHalvesAround(scene, WorldTriangles(part));
        const FixedFeedParameters dimensions{MouldParameters{}};
        scene.SetFeedParameters(&dimensions);
        ASSERT_TRUE(GenerateMould(scene));
        ASSERT_TRUE(scene.results.hasShot);
        const SeparationResult separation = RunSeparationTest(scene.results.shotShape, scene.results.halfShapes,
                                                              PreviewSeparationSettings(std::nullopt));
        EXPECT_EQ(separation.status == 2, c.undercut) << "separation status " << separation.status;
    }
}

} // namespace
} // namespace tavrel
