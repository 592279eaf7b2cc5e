#include "core/scene/SceneScenario.h"
#include "mould/GenerateMould.h"

#include "mould/HalfCutJob.h"
#include "mould/ShapeFaults.h"
#include "mould/VerifiedCut.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>

#include <functional>

namespace tavrel {
namespace {

using M = InteractionMode;

const std::string kClosing =
    "message Warning|Generate Mould|Mould generated with 2 failed operation(s). The halves do not include those "
    "features.";

// A box whose shell lacks one face (in the kernel's order: x min, x max, y min, y max, z min,
// z max), still wrapped in a solid.
TopoDS_Shape OpenBox(gp_Pnt corner, double dx, double dy, double dz, int missing = 3) {
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(corner, dx, dy, dz).Shape();
    TopoDS_Shell open;
    BRep_Builder builder;
    builder.MakeShell(open);
    int faces = 0;
    for (TopExp_Explorer it(box, TopAbs_FACE); it.More(); it.Next())
        if (++faces != missing) builder.Add(open, it.Current());
    TopoDS_Solid solid;
    builder.MakeSolid(solid);
    builder.Add(solid, open);
    return solid;
}

class PartFindings : public test::SceneScenario {};

TEST_F(PartFindings, APartTheImportFoundUnfitIsNotCutWith) {
    struct Case {
        SolidFindings findings;
        std::string reason;
    };
    const Case cases[] = {
        {{true, false, true, false, "", {}}, kCutNotClosed},
        {{true, true, true, true, "", {}}, kCutSelfIntersecting},
        {{true, true, false, false, "", {}}, kCutNotValid},
        {{true, true, true, false, "1 hole filled (6 edges)", {}}, ""},
        {{false, false, false, true, "", {}}, ""}, // not checked: the cut check alone decides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        scene.parts[0].findings = c.findings;
        prompts.events.clear();
        ASSERT_TRUE(GenerateMould(scene));
        ASSERT_EQ(scene.results.cutReports.size(), 2u);
        for (const HalfCutReport& half : scene.results.cutReports) {
            ASSERT_EQ(half.cuts.size(), 1u);
            EXPECT_EQ(half.cuts[0].failed, !c.reason.empty());
            EXPECT_EQ(half.cuts[0].reason, c.reason);
        }
        if (c.reason.empty()) {
            EXPECT_EQ(prompts.Messages().back(), "message Information|Generate Mould|Mould generated successfully.");
        } else {
            EXPECT_EQ(prompts.Messages(),
                      (std::vector<std::string>{"message Warning|Generate Mould|Boolean subtract failed for object 1",
                                                "message Warning|Generate Mould|Boolean subtract failed for object 1",
                                                kClosing}));
            EXPECT_NEAR(ShapeVolume(scene.fixtureHalves[0].cutShape), 360000.0, 1e-3);
        }
    }
}

TEST_F(PartFindings, APartWithoutASolidNeverCountsAsCut) {
    scene.parts[0].shape = OpenBox(gp_Pnt(-10, -5, -10), 20, 10, 20);
    for (const bool verify : {true, false}) {
        prompts.events.clear();
        ASSERT_TRUE(GenerateMould(scene, {verify}));
        EXPECT_EQ(prompts.Messages().back(), kClosing) << verify;
        EXPECT_EQ(scene.results.cutReports[0].cuts[0].reason, kCutNotClosed);
    }
    TopoDS_Shell shell;
    BRep_Builder().MakeShell(shell);
    EXPECT_EQ(PartRefusal(SolidFindings{}, shell), kCutNotClosed);
    EXPECT_EQ(PartRefusal(SolidFindings{}, TopoDS_Shape()), "") << "nothing to cut with is skipped, as before";
}

class HalfPlacement : public test::SceneScenario {};

TEST_F(HalfPlacement, AnUnplaceableHalfIsNamedAndTheProgressEndsAtTheMaximum) {
    scene.fixtureHalves[0].scale = 0.0f;
    ASSERT_TRUE(GenerateMould(scene));
    const std::vector<std::string>& events = prompts.events;
    EXPECT_EQ(events.front(), "progress open Generating Mould|10|Initialising...");
    const auto second = std::find(events.begin(), events.end(), "progress 5 Fixture 2: loading source geometry...");
    EXPECT_NE(second, events.end()) << "the first half takes its 5 steps";
    const std::string named = "message Warning|Generate Mould|Fixture 1 could not be placed in the mould: its "
                              "placement or scale cannot be applied. It was not cut.";
    const auto message = std::find(events.begin(), events.end(), named);
    ASSERT_NE(message, events.end());
    EXPECT_LT(message, second);
    EXPECT_NE(std::find(events.begin(), events.end(), "progress 10 Done."), events.end());
    EXPECT_EQ(prompts.Messages().back(),
              "message Warning|Generate Mould|Mould generated with 1 failed operation(s). The halves do not include "
              "those features.");
    EXPECT_FALSE(scene.results.cutReports[0].placed);
    EXPECT_TRUE(scene.results.cutReports[1].placed);
    EXPECT_EQ(scene.results.cutReports[1].half, 1u);
}

// Passes every step on and lets the test change the scene meanwhile, as the event loops
// inside a progress dialog may.
class MeddlingPrompts : public test::RecordingPrompts {
public:
    std::function<void()> meddle;

    std::unique_ptr<ProgressDisplay> OpenProgress(const std::string& title, const std::string& message,
                                                  int maximum) override {
        struct Progress : ProgressDisplay {
            std::unique_ptr<ProgressDisplay> inner;
            MeddlingPrompts* owner;
            void Update(int value, const std::string& text) override {
                if (owner->meddle) std::exchange(owner->meddle, nullptr)();
                inner->Update(value, text);
            }
        };
        auto progress = std::make_unique<Progress>();
        progress->inner = RecordingPrompts::OpenProgress(title, message, maximum);
        progress->owner = this;
        return progress;
    }
};

class JobRecords : public test::SceneScenario {};

TEST_F(JobRecords, EditsToTheSceneDuringGenerationDoNotReachTheJobs) {
    scene.SetActiveInjectionPoint(InjectionPoint{"ip", -40, 40, 0, InjectionType::Axial});
    scene.PlaceSprue();
    view.SetMode(M::PlaceVent);
    ClickAt({0, 0, -12});
    view.SetMode(M::PlaceRunner);
    ClickAt({-40, 0, 30});
    ClickAt({0, 0, 30});
    view.SetMode(M::PlaceGate);
    ClickAt({12, 0, 0});
    view.SetMode(M::PlaceEjector);
    ClickAt({0, 5, 0});
    ClickAt({5, 5, 5});
    ASSERT_TRUE(GenerateMould(scene));
    const std::vector<HalfCutReport> undisturbed = scene.results.cutReports;
    const double shotVolume = scene.results.shotVolume;

    MeddlingPrompts meddling;
    Scene other(meddling, uploader);
    other.fixtureHalves = scene.fixtureHalves;
    other.parts = scene.parts;
    other.sprue = scene.sprue;
    other.runnerPoints = scene.runnerPoints;
    other.gates = scene.gates;
    other.vents = scene.vents;
    other.ejectors = scene.ejectors;
    meddling.meddle = [&] {
        other.gates.clear();
        other.gates.shrink_to_fit();
        other.ejectors.clear();
        other.ejectors.shrink_to_fit();
        other.vents.clear();
        other.runnerPoints.clear();
        other.runnerPoints.shrink_to_fit();
        other.sprue = SprueRecord{};
    };
    ASSERT_TRUE(GenerateMould(other));
    EXPECT_FALSE(meddling.meddle) << "the scene was changed while the jobs ran";
    ASSERT_EQ(other.results.cutReports.size(), undisturbed.size());
    for (size_t h = 0; h < undisturbed.size(); ++h) {
        ASSERT_EQ(other.results.cutReports[h].cuts.size(), undisturbed[h].cuts.size());
        for (size_t c = 0; c < undisturbed[h].cuts.size(); ++c) {
            EXPECT_EQ(other.results.cutReports[h].cuts[c].tool, undisturbed[h].cuts[c].tool);
            EXPECT_NEAR(other.results.cutReports[h].cuts[c].removed, undisturbed[h].cuts[c].removed, 1e-6);
        }
    }
    EXPECT_NEAR(other.results.shotVolume, shotVolume, 1e-6);
}

TEST(ShapeFaults, NamesWhatIsWrongAndWhatIsNew) {
    EXPECT_TRUE(ShapeFaults(BRepPrimAPI_MakeBox(10, 10, 10).Shape()).empty());
    const std::vector<std::string> open = ShapeFaults(OpenBox(gp_Pnt(0, 0, 0), 10, 10, 10));
    EXPECT_NE(std::find(open.begin(), open.end(), "open shell"), open.end());
    EXPECT_EQ(ShapeFaults(TopoDS_Shape()), std::vector<std::string>{"not checkable"});
    EXPECT_TRUE(NewFaults(open, open).empty());
    EXPECT_EQ(NewFaults({}, open), open);
    EXPECT_EQ(NewFaults({"open shell"}, {"open shell", "bad tolerances"}), std::vector<std::string>{"bad tolerances"});
}

class BlankFaults : public test::SceneScenario {};

TEST_F(BlankFaults, AFaultTheBlankAlreadyHadIsNoWarning) {
    // Half A open on its outer face, which no cut touches.
    scene.fixtureHalves[0].shape = OpenBox(gp_Pnt(-60, 0, -50), 120, 30, 100, 4);
    scene.fixtureHalves[0].hasSolid = true;
    ASSERT_TRUE(GenerateMould(scene));
    EXPECT_FALSE(scene.results.cutReports[0].valid);
    EXPECT_TRUE(scene.results.cutReports[0].newFaults.empty());
    for (const std::string& message : prompts.Messages())
        EXPECT_EQ(message.find("is not a valid solid"), std::string::npos) << message;
}

} // namespace
} // namespace tavrel
