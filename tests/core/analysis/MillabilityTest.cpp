#include "analysis/Millability.h"
#include "analysis/HalfTriangulation.h"
#include "analysis/MillabilityOverlay.h"
#include "analysis/MillabilityText.h"
#include "support/TestShapes.h"

#include "document/FeedParameters.h"
#include "document/ProjectFile.h"
#include "mould/GenerateMould.h"
#include "scene/ProjectSnapshot.h"
#include "scene/Scene.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace tavrel {
namespace {

using test::Box;

// A lower mould half, 80 x 30 x 80 mm below the parting plane, with the cavities cut into its
// parting face: it is milled from +Y.
TopoDS_Shape LowerHalfWith(const std::vector<TopoDS_Shape>& cavities) {
    TopoDS_Shape half = Box(gp_Pnt(-40, -30, -40), 80, 30, 80);
    for (const TopoDS_Shape& cavity : cavities)
        half = BRepAlgoAPI_Cut(half, cavity).Shape();
    return half;
}

// 20 x 8 x 20 mm, its side walls meeting in square corners.
TopoDS_Shape SquarePocket() { return LowerHalfWith({Box(gp_Pnt(-10, -8, -10), 20, 10, 20)}); }

// The same pocket with its four corners rounded to 2 mm.
TopoDS_Shape RoundedPocket() {
    const TopoDS_Shape pocket = Box(gp_Pnt(-10, -8, -10), 20, 10, 20);
    BRepFilletAPI_MakeFillet fillet(pocket);
    for (TopExp_Explorer it(pocket, TopAbs_EDGE); it.More(); it.Next()) {
        const BRepAdaptor_Curve edge(TopoDS::Edge(it.Current()));
        const gp_Vec along(edge.Value(edge.FirstParameter()), edge.Value(edge.LastParameter()));
        if (std::abs(along.Y()) > 0.99 * along.Magnitude()) fillet.Add(2.0, TopoDS::Edge(it.Current()));
    }
    return LowerHalfWith({fillet.Shape()});
}

// A T-slot through the half: a 4 mm neck 4 mm deep over a 14 mm wide foot 4 mm high.
TopoDS_Shape TSlot() {
    return LowerHalfWith({Box(gp_Pnt(-2, -4, -50), 4, 6, 100), Box(gp_Pnt(-7, -8, -50), 14, 4, 100)});
}

// 20 x 25 x 20 mm.
TopoDS_Shape DeepPocket() { return LowerHalfWith({Box(gp_Pnt(-10, -25, -10), 20, 27, 20)}); }

// 1.5 mm wide and 5 mm deep, through the half.
TopoDS_Shape NarrowSlot() { return LowerHalfWith({Box(gp_Pnt(-0.75, -5, -50), 1.5, 7, 100)}); }

struct Case {
    const char* name;
    TopoDS_Shape (*half)();
    MillingTool tool;
    std::array<size_t, kMillIssueKinds> counts; // hidden, corners, gaps, deep
    double figure = -1.0;                       // of the first issue, when given
};

constexpr MillingTool Tool(float radius, float flutes, EndMill shape = EndMill::Flat) {
    return {radius, flutes, shape};
}

const Case kCases[] = {
    {"square corners at a 3 mm tool", SquarePocket, Tool(3, 10), {0, 4, 0, 0}, 0.0},
    {"square corners at a point tool", SquarePocket, Tool(0, 10), {0, 0, 0, 0}},
    {"square corners and the floor's at a 3 mm ball", SquarePocket, Tool(3, 10, EndMill::Ball), {0, 8, 0, 0}, 0.0},
    {"2 mm corners at a 1.5 mm tool", RoundedPocket, Tool(1.5f, 10), {0, 0, 0, 0}},
    {"2 mm corners at a 3 mm tool", RoundedPocket, Tool(3, 10), {0, 4, 0, 0}, 2.0},
    {"T-slot", TSlot, Tool(1, 10), {1, 0, 0, 0}},
    {"pocket deeper than the flutes", DeepPocket, Tool(0, 10), {0, 0, 0, 1}, 25.0},
    {"pocket within the flutes", DeepPocket, Tool(0, 30), {0, 0, 0, 0}},
    {"slot narrower than the tool", NarrowSlot, Tool(1, 10), {0, 0, 1, 0}, 1.5},
    {"slot wider than the tool", NarrowSlot, Tool(0.5f, 10), {0, 0, 0, 0}},
};

TEST(Millability, FixturesReportWhatTheToolCannotMake) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const TopoDS_Shape half = c.half();
        const std::array<double, 3> side = MillingSideOf(half);
        EXPECT_EQ(side, (std::array<double, 3>{0, 1, 0})) << "a lower half is milled from above";
        const MillabilityReport report = AnalyseMillability(half, side, c.tool);
        ASSERT_TRUE(report.analysed) << report.failure;
        for (size_t kind = 0; kind < kMillIssueKinds; ++kind)
            EXPECT_EQ(report.Count(static_cast<MillIssueKind>(kind)), c.counts[kind])
                << MillIssueKindWord(static_cast<MillIssueKind>(kind));
        for (const MillIssue& issue : report.issues) {
            EXPECT_FALSE(issue.triangles.empty()) << issue.text;
            EXPECT_TRUE(std::is_sorted(issue.triangles.begin(), issue.triangles.end()));
            EXPECT_LT(issue.triangles.back(), report.triangleCount);
            // Every issue lies in the cavities, below the parting face and inside the pockets.
            EXPECT_LE(issue.point[1], 1e-6) << issue.text;
            EXPECT_GE(issue.point[1], -25.0 - 1e-6) << issue.text;
            EXPECT_LE(std::abs(issue.point[0]), 10.0 + 1e-6) << issue.text;
        }
        if (c.figure >= 0.0) {
            ASSERT_FALSE(report.issues.empty());
            EXPECT_NEAR(report.issues.front().figure, c.figure, 0.05) << report.issues.front().text;
        }
        EXPECT_EQ(report.hiddenArea > 0.0, c.counts[0] > 0);
    }
}

TEST(Millability, TheTSlotsOverhangsAndTheWallsUnderThemAreHidden) {
    const MillabilityReport report = AnalyseMillability(TSlot(), {0, 1, 0}, {});
    ASSERT_TRUE(report.analysed) << report.failure;
    // The two 5 mm ceilings and the 4 mm walls under them, 80 mm long; at most the foot's floor besides.
    EXPECT_GE(report.hiddenArea, 2 * 5 * 80 + 2 * 4 * 80 - 1.0);
    EXPECT_LE(report.hiddenArea, 2 * 5 * 80 + 2 * 4 * 80 + 14 * 80 + 1.0);
    ASSERT_EQ(report.Count(MillIssueKind::Hidden), 1u);
    EXPECT_NE(report.issues.front().text.find("another set-up or EDM"), std::string::npos);
    EXPECT_NEAR(report.deepestReach, 4.0, 1e-6) << "the neck's walls; the foot is out of reach";
}

TEST(Millability, TheSideAHalfIsMilledFromIsItsPartingFaces) {
    EXPECT_EQ(MillingSideOf(test::BlankHalfA()), (std::array<double, 3>{0, -1, 0}));
    EXPECT_EQ(MillingSideOf(test::BlankHalfB()), (std::array<double, 3>{0, 1, 0}));
    // The deep pocket turned upside down, as in an upper half, reads alike from below.
    gp_Trsf flip;
    flip.SetMirror(gp_Ax2(gp::Origin(), gp::DY()));
    const TopoDS_Shape upper = BRepBuilderAPI_Transform(DeepPocket(), flip, true).Shape();
    EXPECT_EQ(MillingSideOf(upper), (std::array<double, 3>{0, -1, 0}));
    const MillabilityReport report = AnalyseMillability(upper, MillingSideOf(upper), Tool(0, 10));
    ASSERT_TRUE(report.analysed) << report.failure;
    EXPECT_EQ(report.Count(MillIssueKind::Deep), 1u);
    EXPECT_EQ(report.Count(MillIssueKind::Hidden), 0u);
    EXPECT_NEAR(report.deepestReach, 25.0, 1e-6);
    EXPECT_NEAR(report.deepestPoint[1], 25.0, 1e-6);
}

TEST(Millability, RefusesWhatItCannotJudge) {
    EXPECT_FALSE(AnalyseMillability(TopoDS_Shape(), {0, 1, 0}, {}).analysed);
    EXPECT_FALSE(AnalyseMillability(SquarePocket(), {0, 0, 0}, {}).analysed);
    EXPECT_FALSE(AnalyseMillability(SquarePocket(), {0, 1, 0}, Tool(-1, 10)).analysed);
    EXPECT_FALSE(AnalyseMillability(SquarePocket(), {0, 1, 0}, Tool(1, 0)).analysed);
    const MillabilityReport report = AnalyseMillability(TopoDS_Shape(), {0, 1, 0}, {});
    EXPECT_EQ(MillabilitySummary(report), "not checked: " + report.failure);
}

TEST(Millability, OverlayColoursEachIssuesTrianglesOnce) {
    const MillabilityReport report = AnalyseMillability(SquarePocket(), {0, 1, 0}, Tool(3, 5));
    ASSERT_TRUE(report.analysed);
    ASSERT_EQ(report.Count(MillIssueKind::Deep), 1u) << "8 mm deep against 5 mm flutes";
    std::vector<uint32_t> indices(3 * report.triangleCount);
    for (uint32_t i = 0; i < indices.size(); ++i)
        indices[i] = i;
    const std::array<float, 3> plain{0.5f, 0.5f, 0.5f};
    const std::vector<DraftOverlayGroup> groups = BuildMillabilityOverlay(report, indices, plain);
    ASSERT_EQ(groups.size(), kMillIssueKinds + 1);
    EXPECT_EQ(groups[0].colour, plain);
    size_t drawn = 0;
    for (const DraftOverlayGroup& group : groups)
        drawn += group.indices.size();
    EXPECT_EQ(drawn, indices.size()) << "every triangle once";
    // A corner's triangles show as a corner even where they also lie too deep.
    const auto corner = std::find_if(report.issues.begin(), report.issues.end(),
                                     [](const MillIssue& issue) { return issue.kind == MillIssueKind::Corner; });
    ASSERT_NE(corner, report.issues.end());
    const std::vector<uint32_t>& corners = groups[1 + static_cast<size_t>(MillIssueKind::Corner)].indices;
    for (const uint32_t t : corner->triangles)
        EXPECT_NE(std::find(corners.begin(), corners.end(), 3 * t), corners.end());
    EXPECT_FALSE(groups[1 + static_cast<size_t>(MillIssueKind::Deep)].indices.empty());

    indices.resize(indices.size() - 3);
    EXPECT_TRUE(BuildMillabilityOverlay(report, indices, plain).empty()) << "another triangulation";
}

TEST(Millability, ReportTexts) {
    MillabilityReport report;
    report.analysed = true;
    report.toolSide = {0, 1, 0};
    report.deepestReach = 12.34;
    MillIssue gap;
    gap.kind = MillIssueKind::Gap;
    gap.text = "Gap 1.50 mm wide, narrower than the tool (2.00 mm)";
    gap.point = {3.0, -0.01, 4.56};
    report.issues = {gap};
    EXPECT_EQ(MillIssueLine(gap), "Gap 1.50 mm wide, narrower than the tool (2.00 mm) at (3.0, 0.0, 4.6)");
    EXPECT_EQ(MillabilitySummary(report),
              "milled from +Y: 1 issue (0 hidden, 0 corners, 1 gap, 0 too deep), deepest reach 12.3 mm");
    EXPECT_EQ(MillingToolText(Tool(1.5f, 12, EndMill::Ball)), "ball end mill, radius 1.50 mm, flute length 12.0 mm");
    EXPECT_EQ(MillingSideText({0, -1, 0}), "-Y");
    EXPECT_EQ(MillabilityReportText(MillingTool{}, {{"Fixture 2", report}}),
              "Millability with a flat end mill, radius 1.00 mm, flute length 10.0 mm (advice: it does not change "
              "the exit status)\n"
              "Fixture 2 milled from +Y: 1 issue (0 hidden, 0 corners, 1 gap, 0 too deep), deepest reach 12.3 mm\n"
              "  Gap 1.50 mm wide, narrower than the tool (2.00 mm) at (3.0, 0.0, 4.6)\n");
}

// The demo as Generate Mould cuts it: each half is read from the triangulation its display
// mesh was made from, and nothing on its parting face is out of the tool's sight.
TEST(Millability, TheDemoHalvesAreReadFromTheirDisplayMeshes) {
    ProjectData data;
    std::string error;
    ASSERT_TRUE(ReadProjectFile(std::string(TAVREL_SOURCE_DIR) + "/examples/demo.tvp", data, error)) << error;
    SilentPrompts prompts;
    NullUploader uploader;
    Scene scene(prompts, uploader);
    HeadlessProjectHost host;
    ApplyProjectData(scene, data, host, prompts);
    const FixedFeedParameters dimensions(host.parameters);
    scene.SetFeedParameters(&dimensions);
    ASSERT_TRUE(GenerateMould(scene));
    ASSERT_EQ(scene.results.halfShapes.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const TopoDS_Shape& half = scene.results.halfShapes[i];
        const TriangleMesh& display = scene.results.halfMeshes[i];
        const HalfTriangulation mesh = TriangulateHalf(half);
        ASSERT_EQ(mesh.triangles.size(), display.indices.size() / 3);
        for (size_t t = 0; t < mesh.triangles.size(); ++t)
            for (int k = 0; k < 3; ++k)
                for (int a = 0; a < 3; ++a)
                    ASSERT_EQ(static_cast<float>(mesh.nodes[mesh.triangles[t][k]][a]),
                              display.vertices[6 * display.indices[3 * t + k] + a]);

        const std::array<double, 3> side = MillingSideOf(half);
        EXPECT_EQ(side[1], i == 0 ? -1.0 : 1.0) << "Half A is the upper half, milled from below";
        const MillabilityReport report = AnalyseMillability(half, side, MillingTool{});
        ASSERT_TRUE(report.analysed) << report.failure;
        EXPECT_EQ(report.Count(MillIssueKind::Hidden), 0u);
        EXPECT_EQ(report.hiddenArea, 0.0);
        EXPECT_GT(report.deepestReach, 1.0);
        EXPECT_LT(report.deepestReach, 30.0) << "within the 30 mm half";
        EXPECT_FALSE(BuildMillabilityOverlay(report, display.indices, {1, 1, 1}).empty());
    }
}

} // namespace
} // namespace tavrel
