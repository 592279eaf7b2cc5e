#include "core/scene/SceneScenario.h"
#include "mould/GenerateMould.h"

#include "support/TestShapes.h"

#include "mould/VerifiedCut.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>

namespace tavrel {
namespace {

using test::Box;

const TopoDS_Shape kHalfA = test::BlankHalfA();
const TopoDS_Shape kHalfB = test::BlankHalfB();

// The cut either really removed the overlap or says it failed; it never reports success
// with the half unchanged.
void ExpectHonestCut(const TopoDS_Shape& half, const TopoDS_Shape& tool, double overlap) {
    VerifiedCutter cutter(half);
    ToolCut record{"tool"};
    const CutOutcome outcome = cutter.Cut(tool, record);
    const double removed = ShapeVolume(half) - ShapeVolume(cutter.Shape());
    if (outcome == CutOutcome::Done) {
        EXPECT_NEAR(removed, overlap, 1e-3 * overlap + 1e-3);
        EXPECT_NEAR(record.removed, overlap, 1e-3 * overlap + 1e-3);
        EXPECT_FALSE(record.failed);
    } else {
        EXPECT_EQ(outcome, CutOutcome::Failed);
        EXPECT_TRUE(record.failed);
        EXPECT_NEAR(removed, 0.0, 1e-6) << "a failed cut leaves the half as it was";
    }
}

TEST(VerifiedCut, PartFlushWithTheOuterFacesOfBothHalves) {
    const TopoDS_Shape part = Box(gp_Pnt(-10, -30, -10), 20, 60, 20);
    ExpectHonestCut(kHalfA, part, 12000.0);
    ExpectHonestCut(kHalfB, part, 12000.0);
}

TEST(VerifiedCut, PartRestingOnThePartingPlane) {
    const TopoDS_Shape part = Box(gp_Pnt(-10, 0, -10), 20, 5, 20);
    ExpectHonestCut(kHalfA, part, 2000.0);
    ExpectHonestCut(kHalfB, part, 0.0);
}

TEST(VerifiedCut, PartTouchingAHalfOnlyAlongAnEdgeRemovesNothingAndIsNoFailure) {
    // A cube turned 45 degrees about z, its top edge on y = 0.
    gp_Trsf turn;
    turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), M_PI / 4);
    gp_Trsf down;
    down.SetTranslation(gp_Vec(0, -5.0 * std::sqrt(2.0), 0));
    const TopoDS_Shape cube = Box(gp_Pnt(-5, -5, -5), 10, 10, 10);
    const TopoDS_Shape diamond = BRepBuilderAPI_Transform(cube, down * turn, true).Shape();
    VerifiedCutter cutter(kHalfA);
    ToolCut record{"edge"};
    const CutOutcome outcome = cutter.Cut(diamond, record);
    EXPECT_EQ(outcome, CutOutcome::Done);
    EXPECT_FALSE(record.failed);
    EXPECT_NEAR(record.removed, 0.0, 1e-3);
    ExpectHonestCut(kHalfB, diamond, 1000.0);
}

TEST(VerifiedCut, ToolsCutInSequenceKeepTheVolumeCurrent) {
    VerifiedCutter cutter(kHalfB);
    ToolCut first{"a"}, second{"b"}, nothing{"c"};
    EXPECT_EQ(cutter.Cut(Box(gp_Pnt(0, -10, 0), 10, 10, 10), first), CutOutcome::Done);
    EXPECT_EQ(cutter.Cut(Box(gp_Pnt(5, -10, 0), 10, 10, 10), second), CutOutcome::Done);
    EXPECT_EQ(cutter.Cut(TopoDS_Shape(), nothing), CutOutcome::Skipped);
    EXPECT_NEAR(first.removed, 1000.0, 1e-6);
    EXPECT_NEAR(second.removed, 500.0, 1e-6) << "half of it was already gone";
    EXPECT_TRUE(IsValidShape(cutter.Shape()));
}

// A tool whose box is apart from the half's, or only touches it, takes nothing: it is done
// without a boolean, checked or not, and is left out of a batch.
TEST(VerifiedCut, ToolThatCannotReachTheHalfIsDoneWithoutABoolean) {
    struct Case {
        const char* name;
        TopoDS_Shape tool;
        int booleans;
    };
    const Case cases[] = {
        {"resting on the half's top face", Box(gp_Pnt(-10, 0, -10), 20, 5, 20), 0},
        {"against its side", Box(gp_Pnt(60, -20, -10), 10, 10, 10), 0},
        {"far away", Box(gp_Pnt(200, 200, 200), 10, 10, 10), 0},
        {"sunk 0.01 mm into it", Box(gp_Pnt(-10, -0.01, -10), 20, 5, 20), 1},
    };
    for (const bool verify : {true, false}) {
        for (const Case& c : cases) {
            int booleans = 0;
            VerifiedCutter cutter(
                kHalfB, verify,
                [&](const TopoDS_Shape& work, const TopoDS_Shape& tool, const CutOptions& options) {
                    ++booleans;
                    return KernelSubtract(work, tool, options);
                },
                [&](const TopoDS_Shape& work, const std::vector<TopoDS_Shape>& tools, const CutOptions& options) {
                    ++booleans;
                    return KernelSubtractAll(work, tools, options);
                });
            ToolCut record{c.name};
            EXPECT_EQ(cutter.Cut(c.tool, record), CutOutcome::Done) << c.name;
            EXPECT_EQ(booleans, c.booleans) << c.name << (verify ? ", checked" : "");
            EXPECT_NEAR(ShapeVolume(kHalfB) - ShapeVolume(cutter.Shape()), c.booleans ? 4.0 : 0.0, 1e-6) << c.name;
            EXPECT_FALSE(record.failed) << c.name;
        }
    }

    // Two apart tools and one resting on the half: the two go in one boolean, the third in none.
    int booleans = 0;
    VerifiedCutter cutter(kHalfB, true, KernelSubtract,
                          [&](const TopoDS_Shape& work, const std::vector<TopoDS_Shape>& tools, const CutOptions& o) {
                              ++booleans;
                              EXPECT_EQ(tools.size(), 2u);
                              return KernelSubtractAll(work, tools, o);
                          });
    const std::vector<TopoDS_Shape> tools = {Box(gp_Pnt(-40, -10, 0), 10, 10, 10), Box(gp_Pnt(-10, 0, -10), 20, 5, 20),
                                             Box(gp_Pnt(20, -10, 0), 10, 10, 10)};
    std::vector<ToolCut> records(tools.size());
    EXPECT_EQ(cutter.CutTogether(tools, records), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(booleans, 1);
}

class VerifiedGeneration : public test::SceneScenario {};

TEST_F(VerifiedGeneration, FlushPartLeavesARealCavityOrAReportedFailure) {
    scene.parts.clear();
    AddPartBox({-10, -30, -10}, {20, 60, 20});
    ASSERT_TRUE(GenerateMould(scene));
    ASSERT_EQ(scene.results.cutReports.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const HalfCutReport& report = scene.results.cutReports[i];
        ASSERT_EQ(report.cuts.size(), 1u);
        const double volume = ShapeVolume(scene.fixtureHalves[i].cutShape);
        if (report.cuts[0].failed) {
            EXPECT_NE(prompts.Messages().back().find("failed operation(s)"), std::string::npos);
        } else {
            EXPECT_NEAR(volume, 360000.0 - 12000.0, 1e-2) << report.label;
        }
    }
}

TEST_F(VerifiedGeneration, InsideOutMeshPartIsReportedNotCarvedOut) {
    const std::string stl = folder.File("inside_out.stl");
    ASSERT_TRUE(test::WriteStlFile(BRepPrimAPI_MakeBox(gp_Pnt(-10, -5, -10), 20, 10, 20).Shape(), stl, true));
    scene.parts.clear();
    scene.ImportModel(stl);
    ASSERT_EQ(scene.parts.size(), 1u);
    ASSERT_TRUE(scene.parts[0].hasSolid);
    // The import orients the body outward; turned back, the solid is inside out again.
    ASSERT_EQ(scene.parts[0].findings.repairs, "Repaired: 1 body oriented outward");
    scene.parts[0].shape.Reverse();
    prompts.events.clear();
    ASSERT_TRUE(GenerateMould(scene));
    EXPECT_EQ(prompts.Messages(),
              (std::vector<std::string>{
                  "message Warning|Generate Mould|Boolean subtract failed for object 1",
                  "message Warning|Generate Mould|Boolean subtract failed for object 1",
                  "message Warning|Generate Mould|Mould generated with 2 failed operation(s). The halves do not "
                  "include those features.",
              }));
    EXPECT_NEAR(ShapeVolume(scene.fixtureHalves[0].cutShape), 360000.0, 1e-3);
    EXPECT_TRUE(scene.results.cutReports[0].cuts[0].unverified);
}

TEST_F(VerifiedGeneration, NormalDesignPassesWithoutExtraMessages) {
    ASSERT_TRUE(GenerateMould(scene));
    EXPECT_EQ(prompts.Messages(),
              (std::vector<std::string>{"message Information|Generate Mould|Mould generated successfully."}));
    ASSERT_EQ(scene.results.cutReports.size(), 2u);
    EXPECT_EQ(scene.results.cutReports[0].label, "Fixture 1");
    EXPECT_TRUE(scene.results.cutReports[0].valid);
    ASSERT_EQ(scene.results.cutReports[0].cuts.size(), 1u);
    EXPECT_EQ(scene.results.cutReports[0].cuts[0].tool, "object 1");
    EXPECT_NEAR(scene.results.cutReports[0].cuts[0].removed, 2000.0, 1e-3);
}

} // namespace
} // namespace tavrel

namespace tavrel {
namespace {

// A part wound inside out (an STL with reversed facets becomes such a solid) makes the
// kernel remove everything but the part and call it done.
TEST(VerifiedCut, InsideOutToolIsRefusedInsteadOfGuttingTheHalf) {
    const TopoDS_Shape half = BRepPrimAPI_MakeBox(gp_Pnt(-60, 0, -50), 120, 30, 100).Shape();
    const TopoDS_Shape insideOut = BRepPrimAPI_MakeBox(gp_Pnt(-10, -5, -10), 20, 10, 20).Shape().Reversed();
    VerifiedCutter cutter(half);
    ToolCut record{"object 1"};
    EXPECT_EQ(cutter.Cut(insideOut, record), CutOutcome::Failed);
    EXPECT_TRUE(record.failed);
    EXPECT_TRUE(record.unverified);
    EXPECT_NEAR(ShapeVolume(cutter.Shape()), 360000.0, 1e-6);
}

} // namespace
} // namespace tavrel

namespace tavrel {
namespace {

// The ledger reuses a face's volume wherever the face turns up again, also reversed (a
// tool's faces line the cavity it leaves); every total must still be the kernel's.
TEST(VolumeLedger, AgreesWithTheKernelOnShapesThatShareFaces) {
    const TopoDS_Shape half = BRepPrimAPI_MakeBox(gp_Pnt(-60, 0, -50), 120, 30, 100).Shape();
    const TopoDS_Shape pin = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(5, 40, 5), gp_Dir(0, -1, 0)), 1.5, 25.2).Shape();
    const TopoDS_Shape cone = BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(-20, 10, 0), gp_Dir(1, 0.2, 0)), 2, 4, 15).Shape();
    const TopoDS_Shape part = BRepPrimAPI_MakeBox(gp_Pnt(-30, -5, -30), 20, 10, 20).Shape();
    const TopoDS_Shape cut1 = BRepAlgoAPI_Cut(half, pin).Shape();
    const TopoDS_Shape cut2 = BRepAlgoAPI_Cut(cut1, cone).Shape();
    const TopoDS_Shape cut3 = BRepAlgoAPI_Cut(cut2, part).Shape();
    const TopoDS_Shape shot = BRepAlgoAPI_Fuse(part, cone).Shape();

    VolumeLedger ledger;
    for (const TopoDS_Shape& shape : {half, pin, cone, part, cut1, cut2, cut3, shot, cut3}) {
        const double kernel = ShapeVolume(shape);
        ASSERT_GT(kernel, 0.0);
        EXPECT_NEAR(ledger.Volume(shape), kernel, 1e-9 * kernel);
    }
    EXPECT_NEAR(ledger.Volume(half) - ledger.Volume(cut3), ShapeVolume(half) - ShapeVolume(cut3), 1e-6);
    EXPECT_EQ(ledger.Volume(TopoDS_Shape()), 0.0);
}

} // namespace
} // namespace tavrel
