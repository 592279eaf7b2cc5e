#include "support/TestFiles.h"

#include "analysis/Mouldability.h"
#include "analysis/OrientSearch.h"
#include "analysis/PartMouldability.h"
#include "geometry/TessellateShape.h"
#include "import/ModelImport.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tavrel {
namespace {

constexpr double kVertical = 1.0; // the draft check's default fail threshold

PartTriangles Triangles(const TopoDS_Shape& shape) {
    TriangleMesh mesh;
    TessellateShape(shape, mesh);
    return WeldTriangles(mesh.positions, mesh.indices);
}

TopoDS_Shape Turned(const TopoDS_Shape& shape, const gp_Ax1& axis, double degrees) {
    gp_Trsf turn;
    turn.SetRotation(axis, degrees * std::numbers::pi / 180.0);
    return BRepBuilderAPI_Transform(shape, turn, true).Shape();
}

// A cup 20 high, walls 2 thick with 2° draft, opening up; its rim at y = 20.
TopoDS_Shape Cup() {
    const double spread = std::tan(2.0 * std::numbers::pi / 180.0);
    const TopoDS_Shape outer = BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 0)), 10, 10 + 20 * spread, 20);
    const TopoDS_Shape inner = BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(0, 2, 0), gp_Dir(0, 1, 0)), 8, 8 + 19 * spread, 19);
    return BRepAlgoAPI_Cut(outer, inner).Shape();
}

// The cup with a hole of radius 2 through one side wall at half height.
TopoDS_Shape CupWithHole(TopoDS_Shape& hole) {
    hole = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(5, 10, 0), gp_Dir(1, 0, 0)), 2, 10).Shape();
    return BRepAlgoAPI_Cut(Cup(), hole).Shape();
}

double Area(const TopoDS_Shape& shape) {
    GProp_GProps props;
    BRepGProp::SurfaceProperties(shape, props);
    return props.Mass();
}

TEST(Mouldability, ClassesAndPartingLinesOfSmallParts) {
    struct Case {
        const char* name;
        TopoDS_Shape shape;
        bool flat;
        double minY, maxY;
        size_t loops;
    };
    // Two rods lying along x end to end at heights 0 and 8, joined by a web: each rod's
    // sides are on the line.
    const TopoDS_Shape stepped = BRepAlgoAPI_Fuse(
        BRepAlgoAPI_Fuse(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(-20, 0, 0), gp_Dir(1, 0, 0)), 3, 20).Shape(),
                         BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 8, 0), gp_Dir(1, 0, 0)), 3, 20).Shape())
            .Shape(),
        BRepPrimAPI_MakeBox(gp_Pnt(-1, 0, -1), 2, 8, 2).Shape());
    const Case cases[] = {
        {"cup opening up", Cup(), true, 20.0, 20.0, 1},
        {"rod along x", BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(-10, 3, 0), gp_Dir(1, 0, 0)), 4, 20).Shape(), true, 3.0,
         3.0, 0},
        {"stepped rods", stepped, false, 0.0, 8.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MouldabilityProbe probe(Triangles(c.shape));
        const MouldabilityReport report = probe.Analyse({0, 1, 0}, kVertical);
        EXPECT_NEAR(report.undercutArea, 0.0, 1e-9);
        EXPECT_TRUE(report.undercuts.empty());
        const PartingLine& line = report.partingLine;
        ASSERT_TRUE(line.found);
        EXPECT_EQ(line.flat, c.flat);
        const double tolerance = PartingTolerance(probe.Size());
        EXPECT_NEAR(line.minY, c.minY, tolerance);
        EXPECT_NEAR(line.maxY, c.maxY, tolerance);
        if (c.loops) {
            EXPECT_EQ(line.loops.size(), c.loops);
        }
        for (const auto& loop : line.loops) {
            for (const auto& point : loop) {
                if (c.flat) {
                    EXPECT_NEAR(point[1], c.minY, tolerance);
                }
            }
        }
    }
}

TEST(Mouldability, AHoleThroughTheWallIsAnUndercutOfItsFullArea) {
    TopoDS_Shape drill;
    const TopoDS_Shape cup = CupWithHole(drill);
    // The hole's own face: the drill's side face as left in the cup.
    double holeArea = 0.0;
    for (TopExp_Explorer it(cup, TopAbs_FACE); it.More(); it.Next()) {
        Bnd_Box box;
        const double area = Area(it.Current());
        TriangleMesh mesh;
        TessellateShape(it.Current(), mesh);
        bool inHole = !mesh.positions.empty();
        for (size_t v = 0; v + 2 < mesh.positions.size(); v += 3) {
            const double dy = mesh.positions[v + 1] - 10.0, dz = mesh.positions[v + 2];
            inHole = inHole && std::abs(std::sqrt(dy * dy + dz * dz) - 2.0) < 1e-3;
        }
        if (inHole) holeArea += area;
    }
    ASSERT_GT(holeArea, 0.0);
    const MouldabilityProbe probe(Triangles(cup));
    const MouldabilityReport report = probe.Analyse({0, 1, 0}, kVertical);
    EXPECT_NEAR(report.undercutArea, holeArea, 0.02 * holeArea);
    ASSERT_EQ(report.undercuts.size(), 1u);
    EXPECT_NEAR(report.undercuts[0].point[1], 10.0, 2.5);
    EXPECT_GT(report.undercuts[0].point[0], 7.0);
}

TEST(OrientSearch, FindsTheAxisOfACupLyingOnItsSide) {
    const TopoDS_Shape lying = Turned(Cup(), gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 90.0);
    const PullAdvice advice = FindPullDirection(Triangles(lying), kVertical);
    // The cup's axis now runs along -x.
    EXPECT_GT(std::abs(advice.direction[0]), std::cos(1.0 * std::numbers::pi / 180.0));
    EXPECT_NEAR(advice.undercutArea, 0.0, 1e-9);
    EXPECT_EQ(advice.undercutRegions, 0u);
    EXPECT_TRUE(advice.flat);
    EXPECT_EQ(OrientMessage(advice), "Undercut area 0 mm\u00b2, parting line flat at its widest section.");

    TopoDS_Shape drill;
    const PullAdvice holed = FindPullDirection(Triangles(CupWithHole(drill)), kVertical);
    EXPECT_GT(holed.undercutRegions, 0u) << "no direction moulds both the cup and the hole";
}

// Turning a part as advised and moving it by the offset puts the pull along +Y and the
// parting line on y = 0.
TEST(PartMouldability, OrientedPlacementPutsTheLineOnThePlane) {
    const TopoDS_Shape lying = Turned(Cup(), gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)), 60.0);
    TriangleMesh mesh;
    TessellateShape(lying, mesh);
    SceneObject part;
    part.positions = mesh.positions;
    part.indices = mesh.indices;
    part.posX = 4.0f;
    part.posY = 7.0f;
    part.yaw = 30.0f;
    part.pitch = -10.0f;
    const PullAdvice advice = FindPullDirection(WorldTriangles(part), kVertical);
    const std::array<float, 3> rotation = TurnedRotation(part, advice.direction);
    part.posY = TurnedPositionY(part, advice);
    part.yaw = rotation[0];
    part.pitch = rotation[1];
    part.roll = rotation[2];
    const MouldabilityReport placed = AnalysePart(part, kVertical);
    EXPECT_NEAR(placed.undercutArea, 0.0, 1e-9);
    ASSERT_TRUE(placed.partingLine.flat);
    EXPECT_NEAR(placed.partingLine.height, 0.0, 0.05);
    EXPECT_EQ(part.posX, 4.0f) << "turned about its own origin";
    ASSERT_TRUE(PartingPlaneShift(placed.partingLine));
    EXPECT_NEAR(*PartingPlaneShift(placed.partingLine), 0.0f, 0.05f);
}

} // namespace
} // namespace tavrel
