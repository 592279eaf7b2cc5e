#include "core/scene/SceneScenario.h"
#include "mould/GenerateMould.h"

#include "support/TestShapes.h"

#include "document/FeedParameters.h"
#include "mould/CavityScale.h"

#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <gp_Ax2.hxx>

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
        {"uniform 1 %", {1.0f}, 20.2, 10.1, 20.2},
        {"per axis 1, 2, 3 %", {0.0f, true, 1.0f, 2.0f, 3.0f}, 20.2, 10.2, 20.6},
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
    ASSERT_TRUE(test::WriteStepFile(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -10), gp::DZ()), 5.0, 20.0).Shape(),
                                    path));
    scene.ImportModel(path);
    ASSERT_EQ(scene.parts.size(), 1u);
    Generate(Shrinkage{0.0f, true, 1.0f, 2.0f, 3.0f});
    EXPECT_EQ(prompts.Messages().back(), "message Information|Generate Mould|Mould generated successfully.");
    const double half = M_PI * 25.0 * 20.0 * 1.01 * 1.02 * 1.03 / 2.0;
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
    EXPECT_NEAR(Removed(0), 10.1 * 10.1 * 10.1, 1e-6 * 1030.301);
    EXPECT_NEAR(Removed(1), 0.0, 1e-6);
}

TEST_F(CavityShrinkage, FeedSystemIsNotScaledAndAGateStillMeetsTheGrownPart) {
    scene.SetActiveInjectionPoint(InjectionPoint{"ip", -40, 40, 0, InjectionType::Axial});
    scene.PlaceSprue();
    view.SetMode(M::PlaceRunner);
    ClickAt({-40, 0, 30});
    view.SetMode(M::PlaceGate);
    ClickAt({10, 0, 0});
    ASSERT_EQ(scene.gates.size(), 1u);

    Generate({});
    const double runner = RemovedBy(0, "runner 1"), sprue = RemovedBy(0, "sprue");
    const double gate = RemovedBy(0, "gate 1");
    Generate(Shrinkage{2.0f});
    EXPECT_NEAR(RemovedBy(0, "runner 1"), runner, 1e-6 * runner);
    EXPECT_NEAR(RemovedBy(0, "sprue"), sprue, 1e-6 * sprue);
    // The gate ends on the nominal surface, now inside the cavity: it still reaches it,
    // and the part of it that the grown cavity took is no longer the gate's to remove.
    EXPECT_GT(RemovedBy(0, "gate 1"), 0.0);
    EXPECT_LT(RemovedBy(0, "gate 1"), gate);
}

TEST(CavityScale, KeepsCurvedFacesUnderAnUnevenScale) {
    const TopoDS_Shape cylinder = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(5, -4, 0), gp::DY()), 3.0, 8.0).Shape();
    const auto cavity = ScaleToCavity(cylinder, Shrinkage{0.0f, true, 2.0f, 1.0f, 3.0f});
    ASSERT_TRUE(cavity);
    const double nominal = M_PI * 9.0 * 8.0;
    EXPECT_NEAR(PreciseVolume(*cavity), nominal * 1.02 * 1.01 * 1.03, 1e-5 * nominal);
    Bnd_Box box;
    BRepBndLib::AddOptimal(*cavity, box, false, false);
    double xMin, yMin, zMin, xMax, yMax, zMax;
    box.Get(xMin, yMin, zMin, xMax, yMax, zMax);
    EXPECT_NEAR(yMin, -4.04, 1e-6);
    EXPECT_NEAR(yMax, 4.04, 1e-6);
    EXPECT_NEAR((xMin + xMax) / 2.0, 5.0, 1e-6);
    EXPECT_NEAR(xMax - xMin, 6.12, 1e-6);
    EXPECT_EQ(ScaleToCavity(cylinder, {})->TShape(), cylinder.TShape());
}

} // namespace
} // namespace tavrel
