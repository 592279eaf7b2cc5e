#include "mould/FeatureSolids.h"
#include "mould/ShotModel.h"

#include "support/TestFiles.h"
#include "support/TestShapes.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tavrel {
namespace {

constexpr double kPi = std::numbers::pi;

double Volume(const TopoDS_Shape& shape) {
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props.Mass();
}

double FrustumVolume(double r1, double r2, double h) { return kPi * h * (r1 * r1 + r1 * r2 + r2 * r2) / 3.0; }
double CylinderVolume(double r, double h) { return kPi * r * r * h; }
double TanDeg(double degrees) { return std::tan(degrees * kPi / 180.0); }

struct Extent {
    gp_XYZ min;
    gp_XYZ max;
};

Extent Bounds(const TopoDS_Shape& shape) {
    Bnd_Box box;
    BRepBndLib::AddOptimal(shape, box, false, false);
    Extent e;
    box.Get(e.min.ChangeCoord(1), e.min.ChangeCoord(2), e.min.ChangeCoord(3), e.max.ChangeCoord(1),
            e.max.ChangeCoord(2), e.max.ChangeCoord(3));
    return e;
}

void ExpectBounds(const TopoDS_Shape& shape, const gp_XYZ& min, const gp_XYZ& max, double tolerance = 1e-4) {
    const Extent e = Bounds(shape);
    for (int axis = 1; axis <= 3; ++axis) {
        EXPECT_NEAR(e.min.Coord(axis), min.Coord(axis), tolerance) << "min of axis " << axis;
        EXPECT_NEAR(e.max.Coord(axis), max.Coord(axis), tolerance) << "max of axis " << axis;
    }
}

// The surface type of the first curved face: tells a cylinder from a frustum.
GeomAbs_SurfaceType CurvedSurface(const TopoDS_Shape& shape) {
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
        const GeomAbs_SurfaceType type = BRepAdaptor_Surface(TopoDS::Face(it.Current())).GetType();
        if (type != GeomAbs_Plane) return type;
    }
    return GeomAbs_Plane;
}

int SolidCount(const TopoDS_Shape& shape) {
    int count = 0;
    for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next())
        ++count;
    return count;
}

SprueRecord VerticalSprue() {
    SprueRecord sprue;
    sprue.hasSprue = true;
    sprue.pathStart = {3, 20, -2};
    sprue.pathEnd = {3, 0, -2};
    sprue.partingPos = sprue.pathEnd;
    sprue.hasPartingPoint = true;
    return sprue;
}

TEST(FeatureSolidsSprue, DraftTapersTheBodyAndSizesTheColdSlug) {
    struct Case {
        float draft;
        double endRadius;
        GeomAbs_SurfaceType surface;
    };
    const double tan1 = TanDeg(1);
    const Case cases[] = {
        {0, 2.5, GeomAbs_Cylinder}, {-5, 2.5, GeomAbs_Cylinder}, {1, 2.5 + tan1 * 20.1, GeomAbs_Cone},
        {45, 22.6, GeomAbs_Cone},   {60, 22.6, GeomAbs_Cone}, // clamped to 45 degrees
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draft);
        SprueRecord sprue = VerticalSprue();
        sprue.draftAngleDeg = c.draft;
        const SprueSolids solids = MakeSprueSolids(sprue);
        ASSERT_FALSE(solids.body.IsNull());
        ASSERT_FALSE(solids.coldSlug.IsNull());
        const double r = c.endRadius;
        EXPECT_EQ(CurvedSurface(solids.body), c.surface);
        EXPECT_NEAR(Volume(solids.body), FrustumVolume(2.5, r, 20.1), 1e-5 * Volume(solids.body));
        ExpectBounds(solids.body, {3 - r, 0, -2 - r}, {3 + r, 20.1, -2 + r});
        EXPECT_NEAR(Volume(solids.coldSlug), CylinderVolume(r, 5), 1e-5 * Volume(solids.coldSlug));
        ExpectBounds(solids.coldSlug, {3 - r, -5, -2 - r}, {3 + r, 0, -2 + r});
    }
    EXPECT_NEAR(2.5 + tan1 * 20.1, 2.8509, 1e-4);
}

TEST(FeatureSolidsSprue, RadialSprueStartsBeforeItsPathStart) {
    SprueRecord sprue;
    sprue.hasSprue = true;
    sprue.pathStart = {30, 0, 40};
    sprue.pathEnd = {30, 0, 70};
    sprue.draftAngleDeg = 0;
    sprue.coldSlugDepth = 4;
    const SprueSolids solids = MakeSprueSolids(sprue);
    ExpectBounds(solids.body, {27.5, -2.5, 39.9}, {32.5, 2.5, 70});
    ExpectBounds(solids.coldSlug, {27.5, -2.5, 70}, {32.5, 2.5, 74});
}

TEST(FeatureSolidsSprue, SkipsWhatCannotBeBuilt) {
    struct Case {
        const char* name;
        void (*edit)(SprueRecord&);
        bool body;
        bool coldSlug;
    };
    const Case cases[] = {
        {"not placed", [](SprueRecord& s) { s.hasSprue = false; }, false, false},
        {"zero length", [](SprueRecord& s) { s.pathEnd = s.pathStart; }, false, false},
        {"direct injection", [](SprueRecord& s) { s.isDirectInjection = true; }, true, false},
        {"no cold slug depth", [](SprueRecord& s) { s.coldSlugDepth = 0; }, true, false},
        {"zero radius, no draft",
         [](SprueRecord& s) {
             s.radius = 0;
             s.draftAngleDeg = 0;
         },
         false, false},
        {"zero radius with draft is a cone", [](SprueRecord& s) { s.radius = 0; }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SprueRecord sprue = VerticalSprue();
        c.edit(sprue);
        const SprueSolids solids = MakeSprueSolids(sprue);
        EXPECT_EQ(!solids.body.IsNull(), c.body);
        EXPECT_EQ(!solids.coldSlug.IsNull(), c.coldSlug);
        if (!solids.body.IsNull()) {
            EXPECT_GT(Volume(solids.body), 1.0);
        }
    }
}

TEST(FeatureSolidsRunner, OvershootsBothEndsAndThePlugContinuesIt) {
    SprueRecord sprue = VerticalSprue();
    sprue.partingPos = {0, 0, 0};
    const RunnerSolids solids = MakeRunnerSolids(sprue, RunnerPoint{{-10, 0, 0}, {}, {}}, 2.5f, 5.0f);
    ASSERT_FALSE(solids.runner.IsNull());
    ASSERT_FALSE(solids.coldPlug.IsNull());
    EXPECT_NEAR(Volume(solids.runner), CylinderVolume(2.5, 10.2), 1e-4);
    ExpectBounds(solids.runner, {-10.1, -2.5, -2.5}, {0.1, 2.5, 2.5});
    EXPECT_NEAR(Volume(solids.coldPlug), CylinderVolume(2.5, 5), 1e-4);
    ExpectBounds(solids.coldPlug, {-15, -2.5, -2.5}, {-10, 2.5, 2.5});
}

TEST(FeatureSolidsRunner, SkipsWhatCannotBeBuilt) {
    struct Case {
        const char* name;
        bool partingPoint;
        glm::vec3 point;
        float rR;
        float D;
        bool runner;
        bool coldPlug;
    };
    const Case cases[] = {
        {"no parting point", false, {10, 0, 0}, 2.5f, 5, false, false},
        {"point on the parting point", true, {0, 0, 0}, 2.5f, 5, false, false},
        {"zero radius", true, {10, 0, 0}, 0, 5, false, false},
        {"no cold plug distance", true, {10, 0, 0}, 2.5f, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SprueRecord sprue;
        sprue.hasSprue = true;
        sprue.hasPartingPoint = c.partingPoint;
        const RunnerSolids solids = MakeRunnerSolids(sprue, RunnerPoint{c.point, {}, {}}, c.rR, c.D);
        EXPECT_EQ(!solids.runner.IsNull(), c.runner);
        EXPECT_EQ(!solids.coldPlug.IsNull(), c.coldPlug);
    }
}

GatePlacement GateAlongX(float length) {
    GatePlacement gate;
    gate.pos = {5, 0, 0};
    gate.feedPoint = {5 + length, 0, 0};
    gate.hasFeedPoint = true;
    return gate;
}

TEST(FeatureSolidsGate, TaperReachesTheSubRunnerRadiusOrTheFeedPoint) {
    struct Case {
        float rG, rS, draft, overrun;
        double gateLength, r0, rEnd, subRunnerLength; // subRunnerLength 0: one solid
    };
    const double tan10 = TanDeg(10);
    const Case cases[] = {
        {1.5f, 2.5f, 1, 0, 10.1, 1.49825, 1.67455, 0},
        {1.5f, 2.5f, 10, 0, 5.7713, 1.48237, 2.5, 4.3287},
        {2.5f, 1.5f, 10, 0, 10.1, 2.5 - tan10 * 0.1, 2.5 + tan10 * 10, 0}, // sub-runner not wider
        {1.5f, 2.5f, 0, 2, 12.1, 1.5, 1.5, 0},                             // no draft: a cylinder
        {1.5f, 2.5f, 60, 0, 1.1, 1.4, 2.5, 9.0},                           // clamped to 45 degrees
        {0.05f, 2.5f, 45, 0, 2.55, 0.01, 2.5, 7.55},                       // smallest start radius
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "draft " << c.draft << " rG " << c.rG << " rS " << c.rS);
        const GateSolids solids = MakeGateSolids(GateAlongX(10), c.rG, c.draft, c.overrun, c.rS);
        ASSERT_FALSE(solids.gate.IsNull());
        EXPECT_EQ(solids.split, c.subRunnerLength > 0);
        const double start = 5 - 0.1 - c.overrun;
        const double rMax = std::max(c.r0, c.rEnd);
        EXPECT_NEAR(Volume(solids.gate), FrustumVolume(c.r0, c.rEnd, c.gateLength), 2e-4 * Volume(solids.gate));
        ExpectBounds(solids.gate, {start, -rMax, -rMax}, {start + c.gateLength, rMax, rMax}, 1e-4);
        if (c.subRunnerLength == 0) {
            EXPECT_TRUE(solids.subRunner.IsNull());
            continue;
        }
        ASSERT_FALSE(solids.subRunner.IsNull());
        EXPECT_NEAR(Volume(solids.subRunner), CylinderVolume(c.rS, c.subRunnerLength), 2e-4 * Volume(solids.subRunner));
        ExpectBounds(solids.subRunner, {start + c.gateLength, -c.rS, -c.rS}, {15, c.rS, c.rS}, 1e-4);
    }
}

TEST(FeatureSolidsGate, SkipsWhatCannotBeBuilt) {
    GatePlacement noFeed = GateAlongX(10);
    noFeed.hasFeedPoint = false;
    EXPECT_TRUE(MakeGateSolids(noFeed, 1.5f, 1, 0, 2.5f).gate.IsNull());
    EXPECT_TRUE(MakeGateSolids(GateAlongX(0), 1.5f, 1, 0, 2.5f).gate.IsNull());
    EXPECT_TRUE(MakeGateSolids(GateAlongX(10), 0, 1, 0, 2.5f).gate.IsNull());
}

VentPlacement VentTowardsMinusZ() {
    VentPlacement vent;
    vent.pos = vent.channelStart = {3, 0, -10};
    vent.channelExit = {3, 0, -50};
    vent.hasExit = true;
    vent.overrunStart = 1.0f;
    vent.overrunEnd = 0.25f;
    vent.footprint = {glm::vec3{2, -2.5f, -10}, {4, -2.5f, -10}, {4, 2.5f, -10}, {2, 2.5f, -10}};
    vent.hasFootprint = true;
    return vent;
}

TEST(FeatureSolidsVent, SlotSweepsTheFootprintPastBothEnds) {
    const TopoDS_Shape slot = MakeVentSolid(VentTowardsMinusZ());
    ASSERT_FALSE(slot.IsNull());
    EXPECT_NEAR(Volume(slot), 2.0 * 5.0 * (40 + 1.0 + 0.25), 1e-6);
    ExpectBounds(slot, {2, -2.5, -50.25}, {4, 2.5, -9});
}

TEST(FeatureSolidsVent, SkipsWhatCannotBeBuilt) {
    VentPlacement exitAtStart = VentTowardsMinusZ();
    exitAtStart.channelExit = exitAtStart.channelStart;
    VentPlacement noExit = VentTowardsMinusZ();
    noExit.hasExit = false;
    VentPlacement noFootprint = VentTowardsMinusZ();
    noFootprint.hasFootprint = false;
    VentPlacement collapsed = VentTowardsMinusZ();
    collapsed.footprint.fill(collapsed.channelStart);
    for (const VentPlacement* vent : {&exitAtStart, &noExit, &noFootprint, &collapsed}) {
        EXPECT_TRUE(MakeVentSolid(*vent).IsNull());
    }
}

TEST(FeatureSolidsEjector, PinRunsDownFromJustAboveThePoint) {
    const TopoDS_Shape pin = MakeEjectorSolid(EjectorPlacement{{10, 0, 5}, {}}, 1.5f, 25.0f);
    ASSERT_FALSE(pin.IsNull());
    EXPECT_NEAR(Volume(pin), CylinderVolume(1.5, 25.2), 1e-4);
    ExpectBounds(pin, {8.5, -25.1, 3.5}, {11.5, 0.1, 6.5});
    EXPECT_TRUE(MakeEjectorSolid(EjectorPlacement{{10, 0, 5}, {}}, 0, 25.0f).IsNull());
    EXPECT_TRUE(MakeEjectorSolid(EjectorPlacement{{10, 0, 5}, {}}, 1.5f, 0).IsNull());
}

// A 1 x 2 x 3 box with its corner at the origin.
TopoDS_Shape SmallBox() { return BRepPrimAPI_MakeBox(1, 2, 3).Shape(); }

SceneObject PartWithSolid(const TopoDS_Shape& shape) {
    SceneObject part;
    part.shape = shape;
    part.hasSolid = true;
    return part;
}

TEST(FeatureSolidsPlacedPart, ModelMatrixPlacesTheSolid) {
    struct Case {
        const char* name;
        void (*edit)(SceneObject&);
        gp_XYZ min, max;
        double volume;
    };
    const Case cases[] = {
        {"identity", [](SceneObject&) {}, {0, 0, 0}, {1, 2, 3}, 6},
        {"mirrored and scaled",
         [](SceneObject& o) {
             o.mirrorX = true;
             o.scale = 2;
         },
         {-2, 0, 0},
         {0, 4, 6},
         48},
        {"turned and moved",
         [](SceneObject& o) {
             o.yaw = 90;
             o.posX = 10;
         },
         {10, 0, -1},
         {13, 2, 0},
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject part = PartWithSolid(SmallBox());
        c.edit(part);
        const std::optional<TopoDS_Shape> placed = PlacedPartSolid(part);
        ASSERT_TRUE(placed.has_value());
        EXPECT_NEAR(Volume(*placed), c.volume, 1e-6);
        ExpectBounds(*placed, c.min, c.max);
    }
}

TEST(FeatureSolidsPlacedPart, WithoutASolidOnlyAStepFileIsReadAgain) {
    test::TempFolder folder;
    const std::string step = folder.File("box.step");
    const std::string stl = folder.File("box.stl");
    ASSERT_TRUE(test::WriteStepFile(SmallBox(), step));
    ASSERT_TRUE(test::WriteStlFile(SmallBox(), stl));

    SceneObject fromStep;
    fromStep.sourcePath = step;
    fromStep.posY = -5;
    const std::optional<TopoDS_Shape> placed = PlacedPartSolid(fromStep);
    ASSERT_TRUE(placed.has_value());
    EXPECT_NEAR(Volume(*placed), 6, 1e-6);
    ExpectBounds(*placed, {0, -5, 0}, {1, -3, 3});

    for (const std::string& path : {stl, folder.File("missing.step"), std::string()}) {
        SceneObject part;
        part.sourcePath = path;
        EXPECT_FALSE(PlacedPartSolid(part).has_value()) << path;
    }
}

TEST(FeatureSolidsPlacedPart, ZeroScaleGivesNothing) {
    SceneObject part = PartWithSolid(SmallBox());
    part.scale = 0;
    EXPECT_FALSE(PlacedPartSolid(part).has_value());
}

// A 20 x 10 x 20 box centred on the origin.
TopoDS_Shape CentredBox() { return BRepPrimAPI_MakeBox(gp_Pnt(-10, -5, -10), 20, 10, 20).Shape(); }
constexpr double kBoxVolume = 4000;

TEST(FeatureSolidsShot, PartAndSprueFuseIntoOneSolid) {
    Scene scene;
    scene.parts.push_back(PartWithSolid(CentredBox()));
    scene.sprue.hasSprue = true;
    scene.sprue.pathStart = {0, 30, 0};
    scene.sprue.pathEnd = {0, 2, 0}; // 3 mm into the part; its cold slug lies wholly inside

    const std::optional<TopoDS_Shape> shot = BuildShotModel(scene, MouldParameters{});
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(SolidCount(*shot), 1);
    const double radiusAtTop = 2.5 + TanDeg(1) * 25.1;
    const double expected = kBoxVolume + FrustumVolume(2.5, radiusAtTop, 25.1);
    EXPECT_NEAR(Volume(*shot), expected, 0.005 * expected);
    ExpectBounds(*shot, {-10, -5, -10}, {10, 30.1, 10});
}

class FeatureSolidsShotScene : public testing::Test {
protected:
    void SetUp() override {
        scene.parts.push_back(PartWithSolid(CentredBox()));
        scene.sprue.hasPartingPoint = true; // runners alone, away from the part
        scene.sprue.partingPos = {30, 0, 0};
        scene.runnerPoints.push_back(RunnerPoint{{50, 0, 0}, {}, {}});
        GatePlacement gate = GateAlongX(10);
        gate.pos = {10, 0, 0}; // on the part's side, fed 10 mm away
        gate.feedPoint = {20, 0, 0};
        scene.gates.push_back(gate);
        VentPlacement vent = VentTowardsMinusZ();
        scene.vents.push_back(vent);
        scene.ejectors.push_back(EjectorPlacement{{0, 0, 0}, {}});
        dimensions.gateDraftAngle = 0;
        dimensions.subRunnerDiameter = 2; // narrower than the gate: one cylinder
    }

    Scene scene;
    MouldParameters dimensions;
    const double runnerAndPlug = CylinderVolume(2.5, 20.1 + 5);
    const double gateOutsidePart = CylinderVolume(1.5, 10);
};

TEST_F(FeatureSolidsShotScene, HoldsRunnersAndGatesButNoVentsOrPins) {
    const std::optional<TopoDS_Shape> shot = BuildShotModel(scene, dimensions);
    ASSERT_TRUE(shot.has_value());
    const double expected = kBoxVolume + runnerAndPlug + gateOutsidePart;
    EXPECT_NEAR(Volume(*shot), expected, 1e-4 * expected);
    ExpectBounds(*shot, {-10, -5, -10}, {55, 5, 10});
}

TEST_F(FeatureSolidsShotScene, ZeroRunnerDiameterLeavesRunnersOut) {
    dimensions.runnerDiameter = 0;
    const std::optional<TopoDS_Shape> shot = BuildShotModel(scene, dimensions);
    ASSERT_TRUE(shot.has_value());
    EXPECT_NEAR(Volume(*shot), kBoxVolume + gateOutsidePart, 1e-4 * kBoxVolume);
}

TEST_F(FeatureSolidsShotScene, PartsThatCannotBePlacedAreLeftOut) {
    SceneObject flattened = PartWithSolid(SmallBox());
    flattened.scale = 0;
    SceneObject meshOnly;
    meshOnly.sourcePath = "/nonexistent/part.stl";
    scene.parts = {flattened, meshOnly};
    const std::optional<TopoDS_Shape> shot = BuildShotModel(scene, dimensions);
    ASSERT_TRUE(shot.has_value());
    EXPECT_NEAR(Volume(*shot), runnerAndPlug + CylinderVolume(1.5, 10.1), 1e-4 * runnerAndPlug);

    scene.runnerPoints.clear();
    scene.gates.clear();
    EXPECT_FALSE(BuildShotModel(scene, dimensions).has_value()) << "nothing to fuse";
}

} // namespace
} // namespace tavrel
