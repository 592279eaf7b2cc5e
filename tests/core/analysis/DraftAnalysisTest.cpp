#include "analysis/DraftAnalysis.h"
#include "analysis/AnalysisReports.h"
#include "geometry/TessellateShape.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRep_Builder.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace tavrel {
namespace {

const double kPi = std::acos(-1.0);

TopoDS_Shape SideBox() { return BRepPrimAPI_MakeBox(gp_Pnt(-5, 0, -5), 10, 20, 10).Shape(); }

// A frustum along Y whose side leans by the given angle towards the axis.
TopoDS_Shape Frustum(double leanDeg) {
    const double height = 20.0;
    const double top = 10.0 - height * std::tan(leanDeg * kPi / 180.0);
    return BRepPrimAPI_MakeCone(gp_Ax2(gp::Origin(), gp::DY()), 10.0, top, height).Shape();
}

TopTools_IndexedMapOfShape FaceMap(const TopoDS_Shape& shape) {
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    return faces;
}

// Numbers of the planar faces whose normal is perpendicular to the direction.
std::set<int32_t> PlanesAlong(const TopoDS_Shape& shape, const gp_Dir& direction) {
    const TopTools_IndexedMapOfShape faces = FaceMap(shape);
    std::set<int32_t> numbers;
    for (int32_t f = 1; f <= faces.Extent(); ++f) {
        const gp_Dir normal = BRepAdaptor_Surface(TopoDS::Face(faces(f))).Plane().Axis().Direction();
        if (std::abs(normal.Dot(direction)) < 1e-9) numbers.insert(f);
    }
    return numbers;
}

int32_t ConeFaceNumber(const TopoDS_Shape& shape) {
    const TopTools_IndexedMapOfShape faces = FaceMap(shape);
    for (int32_t f = 1; f <= faces.Extent(); ++f) {
        if (BRepAdaptor_Surface(TopoDS::Face(faces(f))).GetType() == GeomAbs_Cone) return f;
    }
    return 0;
}

std::set<int32_t> AsSet(const std::vector<int32_t>& numbers) { return {numbers.begin(), numbers.end()}; }

std::vector<std::pair<int32_t, std::string>> Messages(const DraftResult& result) {
    std::vector<std::pair<int32_t, std::string>> out;
    for (const DraftMessage& m : result.messages)
        out.emplace_back(m.severity, m.text);
    return out;
}

TEST(DraftAnalysis, BoxWallsAlongThePullFail) {
    const TopoDS_Shape box = SideBox();
    const DraftResult result = RunDraftAnalysis(box, DraftSettings{});

    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(AsSet(result.failFaces), PlanesAlong(box, gp::DY()));
    EXPECT_EQ(result.failFaces.size(), 4u);
    EXPECT_TRUE(result.warnFaces.empty());
    EXPECT_EQ(result.failCount, 4);
    EXPECT_EQ(result.warnCount, 0);
    EXPECT_EQ(result.facesAnalysed, 6);
    EXPECT_EQ(result.minDraftDeg, 0.0f);
    EXPECT_EQ(Messages(result),
              (std::vector<std::pair<int32_t, std::string>>{{2, "4 face(s) have draft below the fail threshold."}}));
    EXPECT_EQ(DraftReportText(result), "Draft Angle Checks: FAIL\n\n"
                                       "4 face(s) have draft below the fail threshold.\n\n"
                                       "Minimum draft: 0.00°\n"
                                       "Undercut faces: 0\n"
                                       "Below fail: 4\n"
                                       "Below warn: 0\n"
                                       "Faces analysed: 6");
}

TEST(DraftAnalysis, PullDirectionDecidesWhichWallsFail) {
    const TopoDS_Shape box = SideBox();
    const struct {
        std::array<float, 3> pull;
        gp_Dir along;
    } cases[] = {
        {{0, 5, 0}, gp::DY()},
        {{-1, 0, 0}, gp::DX()},
        {{0, 0, 0.5f}, gp::DZ()},
    };
    for (const auto& c : cases) {
        DraftSettings settings;
        settings.pullDirection = c.pull;
        const DraftResult result = RunDraftAnalysis(box, settings);
        EXPECT_EQ(AsSet(result.failFaces), PlanesAlong(box, c.along)) << c.pull[0] << c.pull[1] << c.pull[2];
        EXPECT_EQ(result.facesAnalysed, 6);
    }
}

TEST(DraftAnalysis, FrustumSideIsClassifiedByItsLean) {
    const TopoDS_Shape frustum = Frustum(2.0);
    const int32_t side = ConeFaceNumber(frustum);
    ASSERT_NE(side, 0);

    const struct {
        float failBelow, warnBelow;
        int32_t status;
        std::vector<int32_t> failFaces, warnFaces;
    } cases[] = {
        {1, 3, 1, {}, {side}},
        {2.5f, 3, 2, {side}, {}},
        {0.5f, 1.5f, 0, {}, {}},
    };
    for (const auto& c : cases) {
        DraftSettings settings;
        settings.failBelowDeg = c.failBelow;
        settings.warnBelowDeg = c.warnBelow;
        const DraftResult result = RunDraftAnalysis(frustum, settings);
        EXPECT_EQ(result.status, c.status) << c.failBelow;
        EXPECT_EQ(result.failFaces, c.failFaces) << c.failBelow;
        EXPECT_EQ(result.warnFaces, c.warnFaces) << c.failBelow;
        EXPECT_EQ(result.facesAnalysed, 3);
        EXPECT_NEAR(result.minDraftDeg, 2.0f, 1e-4f);
    }

    const DraftResult result = RunDraftAnalysis(frustum, DraftSettings{});
    EXPECT_EQ(DraftReportText(result), "Draft Angle Checks: WARNING\n\n"
                                       "1 face(s) have draft below the warn threshold.\n\n"
                                       "Minimum draft: 2.00°\n"
                                       "Undercut faces: 0\n"
                                       "Below fail: 0\n"
                                       "Below warn: 1\n"
                                       "Faces analysed: 3");
}

TEST(DraftAnalysis, ShapesWithoutUsableSamplesAreNotAnalysed) {
    // A face carrying only a triangulation: no surface and no UV nodes.
    const Handle(Poly_Triangulation) triangles = new Poly_Triangulation(3, 1, false);
    triangles->SetNode(1, gp_Pnt(0, 0, 0));
    triangles->SetNode(2, gp_Pnt(1, 0, 0));
    triangles->SetNode(3, gp_Pnt(0, 1, 0));
    triangles->SetTriangle(1, Poly_Triangle(1, 2, 3));
    TopoDS_Face bare;
    BRep_Builder().MakeFace(bare, triangles);

    DraftSettings zeroPull;
    zeroPull.pullDirection = {0, 0, 0};
    const struct {
        const char* name;
        TopoDS_Shape shape;
        DraftSettings settings;
    } cases[] = {
        {"null shape", TopoDS_Shape(), DraftSettings{}},
        {"bare triangulation", bare, DraftSettings{}},
        {"zero pull direction", SideBox(), zeroPull},
    };
    for (const auto& c : cases) {
        const DraftResult result = RunDraftAnalysis(c.shape, c.settings);
        EXPECT_EQ(result.status, 0) << c.name;
        EXPECT_EQ(result.facesAnalysed, 0) << c.name;
        EXPECT_TRUE(result.failFaces.empty()) << c.name;
        EXPECT_TRUE(result.messages.empty()) << c.name;
        EXPECT_EQ(DraftReportText(result), "Draft Angle Checks: PASS\n\n"
                                           "No draft or undercut problems found.\n\n"
                                           "Minimum draft: 0.00°\n"
                                           "Undercut faces: 0\n"
                                           "Below fail: 0\n"
                                           "Below warn: 0\n"
                                           "Faces analysed: 0")
            << c.name;
    }
}

TEST(DraftAnalysis, PreviewThresholdRule) {
    const double nan = std::nan("");
    const struct {
        std::optional<double> fail, warn;
        float failBelow, warnBelow;
    } cases[] = {
        {std::nullopt, std::nullopt, 1, 3},
        {5, 2, 5, 5},
        {60, 3, 45, 45},
        {0.5, 60, 0.5f, 45},
        {-2, -1, 0, 0},
        {nan, nan, 1, 3},
        {2, std::nullopt, 2, 3},
        {4, std::nullopt, 4, 4},
    };
    for (const auto& c : cases) {
        const DraftSettings settings = PreviewDraftSettings(c.fail, c.warn);
        EXPECT_EQ(settings.failBelowDeg, c.failBelow) << c.fail.value_or(-99) << " " << c.warn.value_or(-99);
        EXPECT_EQ(settings.warnBelowDeg, c.warnBelow) << c.fail.value_or(-99) << " " << c.warn.value_or(-99);
        EXPECT_EQ(settings.pullDirection, (std::array<float, 3>{0, 1, 0}));
        EXPECT_EQ(settings.meshDeflection, 0.25f);
    }
}

TEST(DraftOverlay, BoxTrianglesFollowTheirFaces) {
    const TopoDS_Shape box = SideBox();
    TriangleMesh mesh;
    std::vector<int32_t> faceNumbers;
    TessellateShape(box, mesh, &faceNumbers);
    ASSERT_EQ(faceNumbers.size(), mesh.indices.size() / 3);

    const DraftResult result = RunDraftAnalysis(box, DraftSettings{});
    const DraftOverlay overlay = BuildDraftOverlay(result, mesh.indices, faceNumbers);

    std::vector<uint32_t> expected[3];
    const std::set<int32_t> failing = AsSet(result.failFaces);
    for (size_t t = 0; t < faceNumbers.size(); ++t) {
        auto& group = expected[failing.count(faceNumbers[t]) ? 0 : 2];
        group.insert(group.end(), mesh.indices.begin() + 3 * t, mesh.indices.begin() + 3 * t + 3);
    }
    EXPECT_FALSE(expected[0].empty());
    EXPECT_FALSE(expected[2].empty());
    for (int g = 0; g < 3; ++g)
        EXPECT_EQ(overlay[g].indices, expected[g]) << g;

    EXPECT_EQ(overlay[0].colour, (std::array<float, 3>{0.92f, 0.16f, 0.16f}));
    EXPECT_EQ(overlay[1].colour, (std::array<float, 3>{0.95f, 0.8f, 0.1f}));
    EXPECT_EQ(overlay[2].colour, (std::array<float, 3>{0.8f, 0.8f, 0.85f}));
    EXPECT_TRUE(overlay[0].flat);
    EXPECT_TRUE(overlay[1].flat);
    EXPECT_FALSE(overlay[2].flat);
}

TEST(DraftOverlay, WarnWinsOverFailAndUnknownTrianglesArePlain) {
    DraftResult result;
    result.failFaces = {1, 2, 0, -3};
    result.warnFaces = {2, 3};
    // Five whole triangles and a stray index; only four carry a face number.
    const std::vector<uint32_t> indices = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    const std::vector<int32_t> faceNumbers = {2, 1, 0, 3};

    const DraftOverlay overlay = BuildDraftOverlay(result, indices, faceNumbers);
    EXPECT_EQ(overlay[0].indices, (std::vector<uint32_t>{3, 4, 5}));
    EXPECT_EQ(overlay[1].indices, (std::vector<uint32_t>{0, 1, 2, 9, 10, 11}));
    EXPECT_EQ(overlay[2].indices, (std::vector<uint32_t>{6, 7, 8, 12, 13, 14}));
}

TEST(DraftReport, MessagesVerdictsAndFigures) {
    DraftResult result;
    result.status = 2;
    result.messages = {{2, "2 face(s) have draft below the fail threshold."},
                       {1, "3 face(s) have draft below the warn threshold."}};
    result.minDraftDeg = 0.506f;
    result.failCount = 2;
    result.warnCount = 3;
    result.facesAnalysed = 17;
    EXPECT_EQ(DraftReportText(result), "Draft Angle Checks: FAIL\n\n"
                                       "2 face(s) have draft below the fail threshold.\n"
                                       "3 face(s) have draft below the warn threshold.\n\n"
                                       "Minimum draft: 0.51°\n"
                                       "Undercut faces: 0\n"
                                       "Below fail: 2\n"
                                       "Below warn: 3\n"
                                       "Faces analysed: 17");

    const struct {
        int32_t status;
        std::string word;
        VerdictColour colour;
        MessageStyle icon;
    } verdicts[] = {
        {0, "PASS", {38, 171, 54}, MessageStyle::Information},
        {1, "WARNING", {224, 155, 32}, MessageStyle::Warning},
        {2, "FAIL", {208, 70, 70}, MessageStyle::Error},
    };
    for (const auto& v : verdicts) {
        const Verdict verdict = DraftVerdict(v.status);
        EXPECT_EQ(verdict.word, v.word);
        EXPECT_EQ(verdict.colour, v.colour) << v.word;
        EXPECT_EQ(verdict.icon, v.icon) << v.word;
    }
    EXPECT_EQ(std::string(kDraftCaption), "Draft Angle Checks");
    EXPECT_EQ(std::string(kNoShotToAnalyse), "There is no shot model to analyse.");
}

} // namespace
} // namespace tavrel
