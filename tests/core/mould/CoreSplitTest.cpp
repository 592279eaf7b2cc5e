#include "core/scene/SceneScenario.h"
#include "support/TestShapes.h"

#include "document/FeedParameters.h"
#include "mould/GenerateMould.h"

#include "analysis/SeparationTest.h"
#include "mould/CoreCavitySplit.h"
#include "mould/PullSweeps.h"
#include "mould/VerifiedCut.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <ShapeFix_Solid.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace tavrel {
namespace {

double Volume(const TopoDS_Shape& shape) { return ShapeVolume(shape); }

int Solids(const TopoDS_Shape& shape) {
    int count = 0;
    for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next())
        ++count;
    return count;
}

TopoDS_Shape Cut(const TopoDS_Shape& a, const TopoDS_Shape& b) {
    BRepAlgoAPI_Cut cut(a, b);
    EXPECT_TRUE(cut.IsDone());
    return cut.Shape();
}

// The corners of a sx by sz rectangle around the Y axis at height y, counter-clockwise
// seen from above.
std::vector<gp_Pnt> Rectangle(double y, double sx, double sz) {
    return {gp_Pnt(-sx / 2, y, -sz / 2), gp_Pnt(-sx / 2, y, sz / 2), gp_Pnt(sx / 2, y, sz / 2),
            gp_Pnt(sx / 2, y, -sz / 2)};
}

TopoDS_Face Quad(const gp_Pnt& a, const gp_Pnt& b, const gp_Pnt& c, const gp_Pnt& d) {
    return BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakePolygon(a, b, c, d, true).Wire(), true).Face();
}

// A frustum from a sx by sz rectangle at y0 to one grown by `draft` degrees per side at y1.
TopoDS_Shape Frustum(double y0, double y1, double sx, double sz, double draft) {
    const double grow = 2.0 * (y1 - y0) * std::tan(draft * M_PI / 180.0);
    const std::vector<gp_Pnt> low = Rectangle(y0, sx, sz), high = Rectangle(y1, sx + grow, sz + grow);
    BRepBuilderAPI_Sewing sewing;
    sewing.Add(Quad(low[3], low[2], low[1], low[0]));
    sewing.Add(Quad(high[0], high[1], high[2], high[3]));
    for (int i = 0; i < 4; ++i)
        sewing.Add(Quad(low[i], low[(i + 1) % 4], high[(i + 1) % 4], high[i]));
    sewing.Perform();
    BRepBuilderAPI_MakeSolid solid(TopoDS::Shell(sewing.SewedShape()));
    ShapeFix_Solid fix;
    fix.Init(solid.Solid());
    fix.Perform();
    return fix.Solid();
}

// The open box, 30 x 20 x 30 with 2 mm walls and 1 degree of draft on every wall, opening
// up with its floor at `floorY`.
TopoDS_Shape OpenBox(double floorY) {
    const TopoDS_Shape outer = Frustum(floorY, floorY + 20, 30, 30, 1.0);
    const TopoDS_Shape inner = Frustum(floorY + 2, floorY + 25, 26 + 4 * std::tan(M_PI / 180.0), 26, 1.0);
    return Cut(outer, inner);
}

TopoDS_Shape UpsideDown(const TopoDS_Shape& shape) {
    gp_Trsf turn;
    turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)), M_PI);
    return BRepBuilderAPI_Transform(shape, turn, true).Shape();
}

struct Fixture {
    std::string name;
    TopoDS_Shape part;
    bool trapped; // the part holds material from above and below
};

std::vector<Fixture> Fixtures() {
    const TopoDS_Shape holed =
        Cut(OpenBox(-20), BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(10, -10, 0), gp_Dir(1, 0, 0)), 2.0, 10.0).Shape());
    return {
        {"rim on the plane, opening up", OpenBox(-20), false},
        {"rim on the plane, opening down", UpsideDown(OpenBox(-20)), false},
        {"straddling the plane", OpenBox(-12), false},
        {"knob lifted 3 mm", BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 3, 0), gp_Dir(0, 1, 0)), 5, 7).Shape(), false},
        {"ball lifted 3 mm", BRepPrimAPI_MakeSphere(gp_Pnt(0, 8, 0), 5).Shape(), false},
        {"hole through a side wall", holed, true},
    };
}

TEST(CoreSplitTest, EachHalfIsOneSolidThatPullsAwayAndTrappedMaterialIsReported) {
    const TopoDS_Shape blankA = test::BlankHalfA(), blankB = test::BlankHalfB();
    for (const Fixture& fixture : Fixtures()) {
        SCOPED_TRACE(fixture.name);
        const CoreSplit split = SplitCoreAndCavity(blankA, blankB, {fixture.part});
        ASSERT_TRUE(split.failure.empty()) << split.failure;
        ASSERT_TRUE(split.notices.empty()) << split.notices.front();
        ASSERT_EQ(split.parts.size(), 1u);
        const TopoDS_Shape part = split.parts[0];
        const TopoDS_Shape upper = Cut(split.upper, part), lower = Cut(split.lower, part);
        EXPECT_EQ(Solids(upper), 1);
        EXPECT_EQ(Solids(lower), 1);
        const double removed = Volume(blankA) + Volume(blankB) - Volume(upper) - Volume(lower);
        EXPECT_NEAR(removed, Volume(fixture.part), 1e-4 * Volume(fixture.part));
        const SeparationResult separation = RunSeparationTest(fixture.part, {upper, lower}, {});
        EXPECT_EQ(separation.status, fixture.trapped ? 2 : 0) << separation.totalOverlap;
        EXPECT_EQ(split.trapped.size(), fixture.trapped ? 1u : 0u);
        if (fixture.trapped && !split.trapped.empty()) {
            // The hole's bore through the 2 mm wall, less the slivers at its ends that the
            // drafted wall faces leave free above or below.
            EXPECT_GT(split.trapped.front().volume, 0.9 * M_PI * 4.0 * 2.0);
            EXPECT_LT(split.trapped.front().volume, M_PI * 4.0 * 2.0);
            EXPECT_EQ(split.trapped.front().part, 1u);
            EXPECT_NEAR(split.trapped.front().centre[1], -10.0, 0.1);
        }
    }
}

// Generate Mould on the scenario's fixture with the given part instead of its box.
class CoreSplitGenerate : public test::SceneScenario {
protected:
    void Generate(const TopoDS_Shape& part, bool coreSplit) {
        scene.parts.clear();
        const std::string path = folder.File("part.step");
        ASSERT_TRUE(test::WriteStepFile(part, path));
        scene.ImportModel(path);
        ASSERT_EQ(scene.parts.size(), 1u);
        MouldParameters parameters;
        parameters.coreSplit = coreSplit;
        dimensions = std::make_unique<FixedFeedParameters>(parameters);
        scene.SetFeedParameters(dimensions.get());
        prompts.events.clear();
        ASSERT_TRUE(GenerateMould(scene));
        ASSERT_EQ(scene.results.halfShapes.size(), 2u);
    }

    std::string Closing() const { return prompts.Messages().empty() ? "" : prompts.Messages().back(); }

    std::unique_ptr<FixedFeedParameters> dimensions;
};

TEST_F(CoreSplitGenerate, APlainCutThatLeavesAPlugInsideTheBoxSaysSo) {
    Generate(OpenBox(-20), false);
    const HalfCutReport& lower = scene.results.cutReports[1];
    ASSERT_EQ(lower.loosePieces.size(), 1u);
    EXPECT_EQ(lower.loosePieces[0].part, 1u);
    EXPECT_NEAR(lower.loosePieces[0].centre[1], -9.0, 0.1);
    EXPECT_NE(Closing().find("Fixture 2 holds a loose piece of"), std::string::npos) << Closing();
    EXPECT_NE(Closing().find("enclosed by object 1"), std::string::npos) << Closing();
    EXPECT_EQ(Closing().find("successfully"), std::string::npos) << Closing();
}

TEST_F(CoreSplitGenerate, TheCoreComesFromTheUpperHalf) {
    const TopoDS_Shape box = OpenBox(-20);
    Generate(box, true);
    EXPECT_EQ(Closing(), "message Information|Generate Mould|Mould generated successfully.");
    const TopoDS_Shape upper = scene.results.halfShapes[0], lower = scene.results.halfShapes[1];
    EXPECT_EQ(Solids(upper), 1);
    EXPECT_EQ(Solids(lower), 1);
    const double blank = Volume(test::BlankHalfA());
    EXPECT_GT(Volume(upper), blank + 5000.0) << "the core below the plane";
    EXPECT_NEAR(2 * blank - Volume(upper) - Volume(lower), Volume(box), 1e-3 * Volume(box));
    EXPECT_TRUE(scene.results.undercuts.empty());
}

TEST_F(CoreSplitGenerate, APartWithItsWidestSectionOnThePlaneGetsTodaysHalves) {
    const TopoDS_Shape ball = BRepPrimAPI_MakeSphere(gp_Pnt(0, 0, 0), 8).Shape();
    Generate(ball, false);
    const double plainA = Volume(scene.results.halfShapes[0]), plainB = Volume(scene.results.halfShapes[1]);
    Generate(ball, true);
    EXPECT_EQ(Closing(), "message Information|Generate Mould|Mould generated successfully.");
    EXPECT_NEAR(Volume(scene.results.halfShapes[0]), plainA, 1e-6 * plainA);
    EXPECT_NEAR(Volume(scene.results.halfShapes[1]), plainB, 1e-6 * plainB);
    EXPECT_EQ(Solids(scene.results.halfShapes[0]), 1);
    EXPECT_EQ(Solids(scene.results.halfShapes[1]), 1);
}

TEST_F(CoreSplitGenerate, TrappedMaterialIsNamedInTheClosingWarning) {
    Generate(
        Cut(OpenBox(-20), BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(10, -10, 0), gp_Dir(1, 0, 0)), 2.0, 10.0).Shape()),
        true);
    ASSERT_EQ(scene.results.undercuts.size(), 1u);
    EXPECT_NE(Closing().find("Object 1 has an undercut of 24.4 mm\u00b3 at (14.2, -10.0, 0.0): it needs a side "
                             "action; the region is left in the lower half."),
              std::string::npos)
        << Closing();
}

} // namespace
} // namespace tavrel
