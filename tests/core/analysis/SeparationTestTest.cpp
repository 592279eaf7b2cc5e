#include "analysis/SeparationTest.h"
#include "analysis/AnalysisReports.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRep_TEdge.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace tavrel {
namespace {

const double kPi = std::acos(-1.0);

// Radius at 5 mm from the parting plane of a wall drafted 5 degrees from a 10 mm radius there.
const double kDraftedRadius = 10.0 - 5.0 * std::tan(5.0 * kPi / 180.0);

TopoDS_Shape ConeAlongY(double baseY, double baseRadius, double topRadius, double height) {
    return BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(0, baseY, 0), gp::DY()), baseRadius, topRadius, height).Shape();
}

TopoDS_Shape Box(double x, double y, double z, double dx, double dy, double dz) {
    return BRepPrimAPI_MakeBox(gp_Pnt(x, y, z), dx, dy, dz).Shape();
}

TopoDS_Shape Fuse(const TopoDS_Shape& a, const TopoDS_Shape& b) {
    BRepAlgoAPI_Fuse fuse(a, b);
    EXPECT_TRUE(fuse.IsDone());
    return fuse.Shape();
}

TopoDS_Shape Cut(const TopoDS_Shape& a, const TopoDS_Shape& b) {
    BRepAlgoAPI_Cut cut(a, b);
    EXPECT_TRUE(cut.IsDone());
    return cut.Shape();
}

// Below the parting plane every shot has a cone widening towards it, drafted 5 degrees.
TopoDS_Shape LowerCone() { return ConeAlongY(-5, kDraftedRadius, 10, 5); }

TopoDS_Shape DraftedShot() { return Fuse(LowerCone(), ConeAlongY(0, 10, kDraftedRadius, 5)); }

// Above the plane: a stem narrowing from radius 6 to 5 up to Y = 6, then a cap of radius 12
// (drafted to 11.8 at Y = 8) that hooks over the upper half's material around the stem.
TopoDS_Shape HookShot() { return Fuse(Fuse(LowerCone(), ConeAlongY(0, 6, 5, 6)), ConeAlongY(6, 12, 11.8, 2)); }

std::vector<TopoDS_Shape> HalvesAround(const TopoDS_Shape& shot) {
    return {Cut(Box(-20, 0, -20, 40, 20, 40), shot), Cut(Box(-20, -20, -20, 40, 20, 40), shot)};
}

double FrustumVolume(double r0, double r1, double height) { return kPi * height * (r0 * r0 + r0 * r1 + r1 * r1) / 3; }

GProp_GProps VolumeOf(const TopoDS_Shape& shape) {
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props;
}

std::string Printf3(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3f", value);
    return buffer;
}

TEST(SeparationTest, DraftedShotSeparatesCleanly) {
    const TopoDS_Shape shot = DraftedShot();
    TopoDS_Shape overlap = Box(0, 0, 0, 1, 1, 1);
    const SeparationResult result = RunSeparationTest(shot, HalvesAround(shot), SeparationSettings{}, &overlap);

    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.halvesTested, 2);
    EXPECT_EQ(result.halvesCollided, 0);
    EXPECT_EQ(result.halvesNotEvaluable, 0);
    EXPECT_EQ(result.halfStatus, (std::vector<int32_t>{0, 0}));
    ASSERT_EQ(result.overlapVolumes.size(), 2u);
    EXPECT_LT(result.overlapVolumes[0], 1e-6);
    EXPECT_LT(result.overlapVolumes[1], 1e-6);
    EXPECT_TRUE(overlap.IsNull());
    EXPECT_EQ(SeparationReportText(result, 1.0f), "Separation test: PASS\n\n"
                                                  "Lift: 1.00 mm\n"
                                                  "Halves tested: 2\n"
                                                  "Halves collided: 0\n"
                                                  "Total overlap: 0.000 mm³\n\n"
                                                  "  Half 1: clear  (overlap 0.000 mm³)\n"
                                                  "  Half 2: clear  (overlap 0.000 mm³)\n");
}

TEST(SeparationTest, HookLocksTheUpperHalf) {
    const TopoDS_Shape shot = HookShot();
    TopoDS_Shape overlap;
    const SeparationResult result = RunSeparationTest(shot, HalvesAround(shot), SeparationSettings{}, &overlap);

    // Lifted 1 mm, the upper half's material around the stem's top reaches into the cap's lowest millimetre.
    const double expected = FrustumVolume(12, 11.9, 1) - FrustumVolume(6 - 5.0 / 6, 5, 1);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.halvesTested, 2);
    EXPECT_EQ(result.halvesCollided, 1);
    EXPECT_EQ(result.halfStatus, (std::vector<int32_t>{1, 0}));
    ASSERT_EQ(result.overlapVolumes.size(), 2u);
    EXPECT_NEAR(result.overlapVolumes[0], expected, 0.01 * expected);
    EXPECT_LT(result.overlapVolumes[1], 1e-6);
    EXPECT_EQ(result.totalOverlap, result.overlapVolumes[0]);

    ASSERT_FALSE(overlap.IsNull());
    const GProp_GProps region = VolumeOf(overlap);
    EXPECT_NEAR(region.Mass(), result.totalOverlap, 1e-6 * expected);
    EXPECT_GT(region.CentreOfMass().Y(), 6.0);
    EXPECT_LT(region.CentreOfMass().Y(), 7.0);

    const std::string volume = Printf3(result.totalOverlap);
    EXPECT_EQ(SeparationReportText(result, 1.0f),
              "Separation test: FAIL\n\n"
              "Lift: 1.00 mm\n"
              "Halves tested: 2\n"
              "Halves collided: 1\n"
              "Total overlap: " +
                  volume +
                  " mm³\n\n"
                  "  Half 1: COLLISION  (overlap " +
                  volume +
                  " mm³)\n"
                  "  Half 2: clear  (overlap 0.000 mm³)\n"
                  "\nEnable \"Show mould overlay\" to see the interference region (red); hide the Shot toggle to "
                  "view it clearly.");
}

// What a boolean in the kernel's destructive mode may change in its arguments: the
// tolerances of vertices, edges and faces and the curve representations kept on each edge.
std::vector<double> Fingerprint(const TopoDS_Shape& shape) {
    std::vector<double> values;
    TopTools_IndexedMapOfShape vertices, edges, faces;
    TopExp::MapShapes(shape, TopAbs_VERTEX, vertices);
    TopExp::MapShapes(shape, TopAbs_EDGE, edges);
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    for (int i = 1; i <= vertices.Extent(); ++i)
        values.push_back(BRep_Tool::Tolerance(TopoDS::Vertex(vertices(i))));
    for (int i = 1; i <= edges.Extent(); ++i) {
        const TopoDS_Edge& edge = TopoDS::Edge(edges(i));
        values.push_back(BRep_Tool::Tolerance(edge));
        values.push_back(Handle(BRep_TEdge)::DownCast(edge.TShape())->Curves().Size());
    }
    for (int i = 1; i <= faces.Extent(); ++i)
        values.push_back(BRep_Tool::Tolerance(TopoDS::Face(faces(i))));
    return values;
}

TEST(SeparationTest, TheSharedShotIsLeftAsItWas) {
    // Lifted, the halves touch the shot along its faces: the case where a destructive
    // common adds pcurves and widens tolerances on the shot's own edges.
    for (const TopoDS_Shape& shot : {HookShot(), DraftedShot(), Box(-5, -5, -5, 10, 10, 10)}) {
        const std::vector<TopoDS_Shape> halves = HalvesAround(shot);
        const std::vector<double> before = Fingerprint(shot);
        const double volumeBefore = VolumeOf(shot).Mass();
        for (const float lift : {1.0f, 0.05f, 25.0f}) {
            SeparationSettings settings;
            settings.lift = lift;
            TopoDS_Shape overlap;
            RunSeparationTest(shot, halves, settings, &overlap);
        }
        EXPECT_EQ(Fingerprint(shot), before);
        EXPECT_EQ(VolumeOf(shot).Mass(), volumeBefore);
    }
}

TEST(SeparationTest, LiftSetsHowFarTheHookIsEntered) {
    const TopoDS_Shape shot = HookShot();
    const std::vector<TopoDS_Shape> halves = HalvesAround(shot);
    SeparationSettings settings;
    settings.lift = 0.5f;
    const double halfMillimetre = FrustumVolume(12, 11.95, 0.5) - FrustumVolume(6 - 5.5 / 6, 5, 0.5);
    EXPECT_NEAR(RunSeparationTest(shot, halves, settings).overlapVolumes[0], halfMillimetre, 0.01 * halfMillimetre);
}

TEST(SeparationTest, OverlapThresholdSeparatesClearFromCollision) {
    // A corner of the half, lifted by 1 mm, enters a 0.1 × 0.1 mm column of the shot to the given depth.
    const struct {
        double depth;
        int32_t status;
        double total;
    } cases[] = {
        {0.05, 0, 0.0},
        {0.2, 2, 0.002},
    };
    const TopoDS_Shape shot = Box(0, 0, 0, 10, 10, 10);
    for (const auto& c : cases) {
        const double bottom = 10.0 - c.depth - 1.0;
        const TopoDS_Shape half = Box(9.9, bottom, 9.9, 10.1, 20 - bottom, 10.1);
        const SeparationResult result = RunSeparationTest(shot, {half}, SeparationSettings{});
        EXPECT_EQ(result.status, c.status) << c.depth;
        ASSERT_EQ(result.overlapVolumes.size(), 1u);
        EXPECT_NEAR(result.overlapVolumes[0], 0.01 * c.depth, 1e-9) << c.depth;
        EXPECT_NEAR(result.totalOverlap, c.total, 1e-9) << c.depth;
    }
}

TEST(SeparationTest, MissingShapesAreNotCleared) {
    const TopoDS_Shape shot = DraftedShot();
    const std::vector<TopoDS_Shape> halves = {TopoDS_Shape(), HalvesAround(shot)[1]};
    const SeparationResult result = RunSeparationTest(shot, halves, SeparationSettings{});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.halvesTested, 1);
    EXPECT_EQ(result.halvesNotEvaluable, 1);
    EXPECT_EQ(result.halfStatus, (std::vector<int32_t>{2, 0}));
    EXPECT_EQ(SeparationReportText(result, 1.0f), "Separation test: INCONCLUSIVE\n\n"
                                                  "Lift: 1.00 mm\n"
                                                  "Halves tested: 1\n"
                                                  "Halves collided: 0\n"
                                                  "Halves not evaluable: 1 (boolean failed)\n"
                                                  "Total overlap: 0.000 mm³\n\n"
                                                  "  Half 1: not evaluable  (overlap 0.000 mm³)\n"
                                                  "  Half 2: clear  (overlap 0.000 mm³)\n");

    TopoDS_Shape overlap = shot;
    const SeparationResult noShot = RunSeparationTest(TopoDS_Shape(), halves, SeparationSettings{}, &overlap);
    EXPECT_EQ(noShot.status, 0);
    EXPECT_EQ(noShot.halvesTested, 0);
    EXPECT_EQ(noShot.halvesNotEvaluable, 0);
    EXPECT_EQ(noShot.halfStatus, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(noShot.overlapVolumes, (std::vector<double>{0, 0}));
    EXPECT_TRUE(overlap.IsNull());
}

TEST(SeparationTest, PreviewLiftRule) {
    const struct {
        std::optional<double> field;
        float lift;
    } cases[] = {
        {std::nullopt, 1.0f}, {100, 25.0f}, {0, 0.05f}, {-3, 0.05f}, {2.5, 2.5f}, {std::nan(""), 1.0f},
    };
    for (const auto& c : cases) {
        const SeparationSettings settings = PreviewSeparationSettings(c.field);
        EXPECT_EQ(settings.lift, c.lift) << c.field.value_or(-99);
        EXPECT_EQ(settings.axis, (std::array<float, 3>{0, 1, 0}));
        EXPECT_EQ(settings.overlapThreshold, 0.001f);
    }
}

TEST(SeparationReport, EveryHalfStateAndVerdict) {
    SeparationResult result;
    result.status = 2;
    result.halvesTested = 2;
    result.halvesCollided = 1;
    result.halvesNotEvaluable = 1;
    result.totalOverlap = 12.3456;
    result.overlapVolumes = {12.3456, 0.0, 0.0004};
    result.halfStatus = {1, 2, 0};
    EXPECT_EQ(SeparationReportText(result, 0.05f),
              "Separation test: FAIL\n\n"
              "Lift: 0.05 mm\n"
              "Halves tested: 2\n"
              "Halves collided: 1\n"
              "Halves not evaluable: 1 (boolean failed)\n"
              "Total overlap: 12.346 mm³\n\n"
              "  Half 1: COLLISION  (overlap 12.346 mm³)\n"
              "  Half 2: not evaluable  (overlap 0.000 mm³)\n"
              "  Half 3: clear  (overlap 0.000 mm³)\n"
              "\nEnable \"Show mould overlay\" to see the interference region (red); hide the Shot toggle to view it "
              "clearly.");

    const struct {
        int32_t status;
        std::string word;
        VerdictColour colour;
        MessageStyle icon;
    } verdicts[] = {
        {0, "PASS", {38, 171, 54}, MessageStyle::Information},
        {1, "INCONCLUSIVE", {224, 155, 32}, MessageStyle::Warning},
        {2, "FAIL", {208, 70, 70}, MessageStyle::Error},
    };
    for (const auto& v : verdicts) {
        const Verdict verdict = SeparationVerdict(v.status);
        EXPECT_EQ(verdict.word, v.word);
        EXPECT_EQ(verdict.colour, v.colour) << v.word;
        EXPECT_EQ(verdict.icon, v.icon) << v.word;
    }
    EXPECT_EQ(std::string(kSeparationCaption), "Separation Test");
    EXPECT_EQ(std::string(kNoShotAndHalvesToAnalyse), "There is no shot model and mould halves to analyse.");
    EXPECT_EQ(std::string(kResultNotRun), "Not run");
}

TEST(ShotVolumeLabels, MetricAndImperialTexts) {
    EXPECT_EQ(ShotVolumeMetricText(true, 12345.678), "12.346 cm³");
    EXPECT_EQ(ShotVolumeImperialText(true, 12345.678), "0.7534 in³");
    EXPECT_EQ(ShotVolumeMetricText(true, 0.0), "0.000 cm³");
    EXPECT_EQ(ShotVolumeMetricText(false, 12345.678), "No shot model");
    EXPECT_EQ(ShotVolumeImperialText(false, 12345.678), "");
}

} // namespace
} // namespace tavrel
