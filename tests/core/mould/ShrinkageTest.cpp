#include "core/scene/SceneScenario.h"
#include "mould/GenerateMould.h"

#include "support/TestShapes.h"

#include "document/FeedParameters.h"
#include "mould/CavityScale.h"
#include "mould/FeatureSolids.h"
#include "mould/FeedAnchors.h"
#include "mould/WorldPlacement.h"

#include <BRepAlgoAPI_Section.hxx>
#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <gp_Ax2.hxx>
#include <gp_Pln.hxx>

#include <cmath>

namespace tavrel {
namespace {

using M = InteractionMode;

double Volume(const TopoDS_Shape& shape) {
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return std::abs(props.Mass());
}

// An uneven scale turns curved faces into B-splines, which the plain integration of the
// kernel measures only to about a percent.
double PreciseVolume(const TopoDS_Shape& shape) {
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props, 1e-7);
    return std::abs(props.Mass());
}

constexpr double kBlock = 120.0 * 30.0 * 100.0;

// The cavity's scale for a moulding shrinkage in percent: part = cavity × (1 − S).
double F(double percent) { return 1.0 / (1.0 - percent / 100.0); }

// The scenario's 20 x 10 x 20 part centred on the origin, cut with an allowance.
class CavityShrinkage : public test::SceneScenario {
protected:
    void Generate(const Shrinkage& shrinkage) {
        MouldParameters values;
        values.shrinkage = shrinkage;
        dimensions = std::make_unique<FixedFeedParameters>(values);
        scene.SetFeedParameters(dimensions.get());
        prompts.events.clear();
        ASSERT_TRUE(GenerateMould(scene));
        ASSERT_EQ(scene.results.halfShapes.size(), 2u);
    }
    double Removed(size_t half) const { return kBlock - Volume(scene.results.halfShapes[half]); }
    double RemovedBy(size_t half, const std::string& tool) const {
        for (const ToolCut& cut : scene.results.cutReports.at(half).cuts)
            if (cut.tool == tool) return cut.removed;
        ADD_FAILURE() << "no cut by " << tool;
        return 0.0;
    }

    std::unique_ptr<FixedFeedParameters> dimensions;
};

TEST_F(CavityShrinkage, EachAxisGrowsByItsOwnPercentageAboutTheOriginalPartingLine) {
    struct Case {
        const char* name;
        Shrinkage shrinkage;
        double sx, sy, sz; // cavity size
    };
    const Case cases[] = {
        {"none", {}, 20.0, 10.0, 20.0},
        {"uniform 1 %", {1.0f}, 20.0 * F(1), 10.0 * F(1), 20.0 * F(1)},
        {"uniform 2 %: the part / 0.98 along each axis", {2.0f}, 20.0 / 0.98, 10.0 / 0.98, 20.0 / 0.98},
        {"per axis 1, 2, 3 %", {0.0f, true, 1.0f, 2.0f, 3.0f}, 20.0 * F(1), 10.0 * F(2), 20.0 * F(3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Generate(c.shrinkage);
        const double half = c.sx * (c.sy / 2.0) * c.sz;
        EXPECT_NEAR(Removed(0), half, 1e-6 * half);
        EXPECT_NEAR(Removed(1), half, 1e-6 * half);
        EXPECT_NEAR(scene.results.shotVolume, 2.0 * half, 1e-6 * half);
        EXPECT_NEAR(scene.results.mouldedPartVolume, 4000.0, 1e-6 * 4000.0);
        EXPECT_EQ(scene.results.usedShrinkage, c.shrinkage);
    }
}

// An uneven scale turns the cylinder's faces into B-splines; the cut checks must still
// confirm both cuts.
TEST_F(CavityShrinkage, CurvedPartsTakeAnUnevenAllowance) {
    scene.parts.erase(scene.parts.begin());
    const std::string path = folder.File("cylinder.step");
    ASSERT_TRUE(
        test::WriteStepFile(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -10), gp::DZ()), 5.0, 20.0).Shape(), path));
    scene.ImportModel(path);
    ASSERT_EQ(scene.parts.size(), 1u);
    Generate(Shrinkage{0.0f, true, 1.0f, 2.0f, 3.0f});
    EXPECT_EQ(prompts.Messages().back(), "message Information|Generate Mould|Mould generated successfully.");
    const double half = M_PI * 25.0 * 20.0 * F(1) * F(2) * F(3) / 2.0;
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_EQ(scene.results.cutReports[i].cuts.size(), 1u);
        EXPECT_FALSE(scene.results.cutReports[i].cuts[0].failed);
        EXPECT_NEAR(kBlock - PreciseVolume(scene.results.halfShapes[i]), half, 1e-4 * half);
    }
}

TEST_F(CavityShrinkage, APartOnThePartingPlaneStaysOnIt) {
    scene.parts.erase(scene.parts.begin());
    AddPartBox({20, 0, 20}, {10, 10, 10});
    Generate(Shrinkage{1.0f});
    // About a fixed point at half height the cavity would reach 0.05 mm into Half B.
    EXPECT_NEAR(Removed(0), std::pow(10.0 * F(1), 3), 1e-6 * 1030.301);
    EXPECT_NEAR(Removed(1), 0.0, 1e-6);
}

TEST_F(CavityShrinkage, TheFeedSystemKeepsItsSizesAndTheGateMeetsTheGrownWallAtItsDiameter) {
    scene.SetActiveInjectionPoint(InjectionPoint{"ip", -40, 40, 0, InjectionType::Axial});
    scene.PlaceSprue();
    view.SetMode(M::PlaceRunner);
    ClickAt({-40, 0, 30});
    view.SetMode(M::PlaceGate);
    ClickAt({10, 0, 0});
    ASSERT_EQ(scene.gates.size(), 1u);
    ASSERT_NEAR(scene.gates[0].pos.x, 10.0f, 1e-3f) << "on the part's wall";

    Generate({});
    const double runner = RemovedBy(0, "runner 1"), sprue = RemovedBy(0, "sprue");
    Generate(Shrinkage{2.0f});
    // Only where the gate, turned a little towards its new end, overlaps them do they differ.
    EXPECT_NEAR(RemovedBy(0, "runner 1"), runner, 1e-4 * runner);
    EXPECT_NEAR(RemovedBy(0, "sprue"), sprue, 1e-4 * sprue);
    EXPECT_GT(RemovedBy(0, "gate 1"), 0.0);

    // The gate's end moved with the wall: cut there, the gate is as wide as the field says.
    std::vector<std::optional<CavityGrowth>> growths;
    for (const SceneObject& part : scene.parts)
        growths.push_back(PlacePartSolid(part, Shrinkage{2.0f}).growth);
    const FeedRecords grown = GrowFeedAnchors(CopyFeedRecords(scene), growths);
    const float wall = 10.0f / 0.98f;
    EXPECT_NEAR(grown.gates[0].pos.x, wall, 1e-4f);
    const MouldParameters dims;
    const GateSolids gate = MakeGateSolids(grown.gates[0], dims.gateDiameter / 2.0f, dims.gateDraftAngle,
                                           dims.gateOverrun, dims.subRunnerDiameter / 2.0f);
    const gp_Dir across = gp_Dir(gp_Vec(grown.gates[0].feedPoint.x - grown.gates[0].pos.x,
                                        grown.gates[0].feedPoint.y - grown.gates[0].pos.y,
                                        grown.gates[0].feedPoint.z - grown.gates[0].pos.z));
    BRepAlgoAPI_Section section(gate.gate, gp_Pln(gp_Pnt(wall, 0.0, 0.0), across));
    ASSERT_TRUE(section.IsDone());
    GProp_GProps rim;
    BRepGProp::LinearProperties(section.Shape(), rim);
    EXPECT_NEAR(rim.Mass() / M_PI, dims.gateDiameter, 1e-3 * dims.gateDiameter);
    EXPECT_EQ(grown.runnerPoints[0].pos, scene.runnerPoints[0].pos) << "beside the part: not moved";
}

TEST(FeedAnchors, MoveWithThePartTheyLieOnAndKeepTheirSizes) {
    CavityGrowth growth;
    growth.centre = glm::dvec3(0.0);
    growth.factors = {F(2), F(2), F(2)};
    growth.boxMin = glm::dvec3(-10, -5, -10);
    growth.boxMax = glm::dvec3(10, 5, 10);
    FeedRecords feed;
    VentPlacement& vent = feed.vents.emplace_back();
    vent.channelStart = vent.pos = glm::vec3(0, 0, -10);
    vent.channelExit = glm::vec3(0, 0, -50);
    vent.footprint = {glm::vec3(-1, 0, -10), glm::vec3(1, 0, -10), glm::vec3(1, 0, -10.5f), glm::vec3(-1, 0, -10.5f)};
    vent.parentIndex = 0;
    feed.ejectors.emplace_back().pos = glm::vec3(3, -5, 4);
    feed.ejectors.emplace_back().pos = glm::vec3(30, -5, 4);
    const FeedRecords grown = GrowFeedAnchors(feed, {growth});
    const float z = float(-10.0 * F(2));
    EXPECT_NEAR(grown.vents[0].channelStart.z, z, 1e-5f);
    EXPECT_NEAR(grown.vents[0].footprint[2].z - grown.vents[0].footprint[1].z, -0.5f, 1e-5f) << "same land";
    EXPECT_EQ(grown.vents[0].channelExit, vent.channelExit);
    EXPECT_NEAR(grown.ejectors[0].pos.y, float(-5.0 * F(2)), 1e-5f);
    EXPECT_EQ(grown.ejectors[1].pos, feed.ejectors[1].pos);
    EXPECT_EQ(GrowFeedAnchors(feed, {std::nullopt}).ejectors[0].pos, feed.ejectors[0].pos);
}

TEST(CavityScale, KeepsCurvedFacesUnderAnUnevenScale) {
    const TopoDS_Shape cylinder = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(5, -4, 0), gp::DY()), 3.0, 8.0).Shape();
    const auto cavity = ScaleToCavity(cylinder, Shrinkage{0.0f, true, 2.0f, 1.0f, 3.0f});
    ASSERT_TRUE(cavity);
    const double nominal = M_PI * 9.0 * 8.0;
    EXPECT_NEAR(PreciseVolume(*cavity), nominal * F(2) * F(1) * F(3), 1e-5 * nominal);
    Bnd_Box box;
    BRepBndLib::AddOptimal(*cavity, box, false, false);
    double xMin, yMin, zMin, xMax, yMax, zMax;
    box.Get(xMin, yMin, zMin, xMax, yMax, zMax);
    EXPECT_NEAR(yMin, -4.0 * F(1), 1e-6);
    EXPECT_NEAR(yMax, 4.0 * F(1), 1e-6);
    EXPECT_NEAR((xMin + xMax) / 2.0, 5.0, 1e-6);
    EXPECT_NEAR(xMax - xMin, 6.0 * F(2), 1e-6);
    EXPECT_EQ(ScaleToCavity(cylinder, Shrinkage{})->TShape(), cylinder.TShape());
}

} // namespace
} // namespace tavrel
