#include "support/RecordingSeams.h"
#include "support/TestFiles.h"

#include "core/mould/ThreeMfReading.h"

#include "document/FeedParameters.h"
#include "document/ProjectFile.h"
#include "geometry/ClosedSurface.h"
#include "mould/ExportHalves.h"
#include "mould/GenerateMould.h"
#include "mould/PrintExport.h"
#include "scene/ProjectSnapshot.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Poly_Triangulation.hxx>
#include <RWStl.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>

namespace tavrel {
namespace {

using test::RecordingPrompts;
using test::TempFolder;

const std::string kDemo = std::string(TAVREL_SOURCE_DIR) + "/examples/demo.tvp";

struct Mesh {
    std::vector<float> positions;
    std::vector<uint32_t> indices;
};

std::optional<Mesh> ReadStl(const std::string& path) {
    const Handle(Poly_Triangulation) read = RWStl::ReadFile(path.c_str());
    if (read.IsNull()) return std::nullopt;
    Mesh mesh;
    for (Standard_Integer i = 1; i <= read->NbNodes(); ++i) {
        const gp_Pnt p = read->Node(i);
        mesh.positions.insert(mesh.positions.end(), {float(p.X()), float(p.Y()), float(p.Z())});
    }
    for (Standard_Integer i = 1; i <= read->NbTriangles(); ++i) {
        Standard_Integer a = 0, b = 0, c = 0;
        read->Triangle(i).Get(a, b, c);
        mesh.indices.insert(mesh.indices.end(), {uint32_t(a - 1), uint32_t(b - 1), uint32_t(c - 1)});
    }
    return mesh;
}

// The divergence theorem over the triangles: the sum of the signed tetrahedra on the origin.
double MeshVolume(const std::vector<float>& positions, const std::vector<uint32_t>& indices) {
    double sixTimes = 0.0;
    auto at = [&](uint32_t v) { return gp_Vec(positions[3 * v], positions[3 * v + 1], positions[3 * v + 2]); };
    for (size_t t = 0; t + 2 < indices.size(); t += 3)
        sixTimes += at(indices[t]).Dot(at(indices[t + 1]).Crossed(at(indices[t + 2])));
    return sixTimes / 6.0;
}

struct Box3 {
    std::array<double, 3> low{1e300, 1e300, 1e300}, high{-1e300, -1e300, -1e300};
    double Extent(int k) const { return high[k] - low[k]; }
    double Centre(int k) const { return 0.5 * (high[k] + low[k]); }
};

Box3 BoxOf(const std::vector<float>& positions) {
    Box3 box;
    for (size_t i = 0; i < positions.size(); ++i) {
        box.low[i % 3] = std::min(box.low[i % 3], double(positions[i]));
        box.high[i % 3] = std::max(box.high[i % 3], double(positions[i]));
    }
    return box;
}

double SolidVolume(const TopoDS_Shape& shape) {
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props.Mass();
}

// The demo project generated once for every test here, as the batch tool generates it.
struct GeneratedDemo {
    SilentPrompts prompts;
    NullUploader uploader;
    Scene scene{prompts, uploader};
    std::optional<FixedFeedParameters> dimensions;
    bool generated = false;
};

class DemoPrint : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        demo = std::make_unique<GeneratedDemo>();
        ProjectData data;
        std::string error;
        if (!ReadProjectFile(kDemo, data, error)) return;
        HeadlessProjectHost host;
        ApplyProjectData(demo->scene, data, host, demo->prompts);
        demo->dimensions.emplace(host.parameters);
        demo->scene.SetFeedParameters(&*demo->dimensions);
        demo->generated = GenerateMould(demo->scene) && demo->scene.fixtureHalves.size() == 2 &&
                          demo->scene.fixtureHalves[0].hasCutShape && demo->scene.fixtureHalves[1].hasCutShape;
    }
    static void TearDownTestSuite() { demo.reset(); }
    void SetUp() override { ASSERT_TRUE(demo && demo->generated) << "the demo did not generate"; }

    static const Scene& DemoScene() { return demo->scene; }
    static double HalfVolume(size_t half) { return SolidVolume(*ExportShapeOf(DemoScene().fixtureHalves[half])); }

    static std::unique_ptr<GeneratedDemo> demo;
    TempFolder folder;
};

std::unique_ptr<GeneratedDemo> DemoPrint::demo;

TEST_F(DemoPrint, BothFormatsReadBackAsClosedMeshesWithinATenthOfAPercentOfTheSolids) {
    const std::string base = folder.File("demo");
    const PrintExportResult stl = WriteStlHalves(DemoScene(), base, PrintSettings{});
    const PrintExportResult threeMf = WriteThreeMfHalves(DemoScene(), base, PrintSettings{});
    EXPECT_TRUE(stl.errors.empty() && threeMf.errors.empty());
    EXPECT_EQ(stl.written, (std::vector<std::string>{base + "_a.stl", base + "_b.stl"}));
    EXPECT_EQ(threeMf.written, (std::vector<std::string>{base + ".3mf"}));

    const auto objects = test::ReadThreeMf(base + ".3mf");
    ASSERT_TRUE(objects);
    ASSERT_EQ(objects->size(), 2u);
    const char* names[2] = {"Mould Half A", "Mould Half B"};
    for (size_t half = 0; half < 2; ++half) {
        SCOPED_TRACE(names[half]);
        const double solid = HalfVolume(half);
        const auto read = ReadStl(stl.written[half]);
        ASSERT_TRUE(read);
        EXPECT_TRUE(IsClosedOutwardSurface(read->positions, read->indices));
        const double stlVolume = MeshVolume(read->positions, read->indices);
        EXPECT_NEAR(stlVolume / solid, 1.0, 0.001);

        const test::ThreeMfMesh& object = (*objects)[half];
        EXPECT_EQ(object.name, names[half]);
        EXPECT_TRUE(object.manifoldAndOriented);
        EXPECT_TRUE(IsClosedOutwardSurface(object.positions, object.indices));
        const double threeMfVolume = MeshVolume(object.positions, object.indices);
        EXPECT_NEAR(threeMfVolume / solid, 1.0, 0.001);

        const std::string key = half == 0 ? "halfA" : "halfB";
        RecordProperty(key + "SolidVolume", std::to_string(solid));
        RecordProperty(key + "StlRelativeDifference", std::to_string(stlVolume / solid - 1.0));
        RecordProperty(key + "ThreeMfRelativeDifference", std::to_string(threeMfVolume / solid - 1.0));
    }
}

// The printer's Z is the mould's pull axis Y; its XY figure covers the mould's X and Z.
TEST_F(DemoPrint, PrinterCompensationScalesEachHalfAboutItsOwnCentre) {
    const auto plain = WriteStlHalves(DemoScene(), folder.File("plain"), PrintSettings{});
    ASSERT_TRUE(plain.errors.empty());
    const struct { float xy, z; } cases[] = {{0.5f, 0.5f}, {0.5f, 0.0f}, {0.0f, -1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.xy) + " % XY, " + std::to_string(c.z) + " % Z");
        const std::string base = folder.File("grown");
        PrintSettings settings;
        settings.compensation = PrinterCompensation{c.xy, c.z};
        const auto grown = WriteStlHalves(DemoScene(), base, settings);
        ASSERT_TRUE(grown.errors.empty());
        const std::array<double, 3> factor{1.0 + c.xy / 100.0, 1.0 + c.z / 100.0, 1.0 + c.xy / 100.0};
        for (size_t half = 0; half < 2; ++half) {
            const auto before = ReadStl(plain.written[half]);
            const auto after = ReadStl(grown.written[half]);
            ASSERT_TRUE(before && after);
            EXPECT_TRUE(IsClosedOutwardSurface(after->positions, after->indices));
            const double expected = HalfVolume(half) * factor[0] * factor[1] * factor[2];
            const double volume = MeshVolume(after->positions, after->indices);
            EXPECT_NEAR(volume / expected, 1.0, 0.001);
            const Box3 was = BoxOf(before->positions), is = BoxOf(after->positions);
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(is.Extent(k) / was.Extent(k), factor[k], 1e-5) << "axis " << k;
                EXPECT_NEAR(is.Centre(k), was.Centre(k), 1e-4) << "axis " << k;
            }
            if (c.xy == 0.5f && c.z == 0.5f && half == 0)
                RecordProperty("halfACompensatedVolumeRatio", std::to_string(volume / HalfVolume(half)));
        }
    }

    // The 3MF takes the same correction.
    PrintSettings settings;
    settings.compensation = PrinterCompensation{0.5f, 0.5f};
    ASSERT_TRUE(WriteThreeMfHalves(DemoScene(), folder.File("grown"), settings).errors.empty());
    const auto objects = test::ReadThreeMf(folder.File("grown.3mf"));
    ASSERT_TRUE(objects && objects->size() == 2u);
    for (size_t half = 0; half < 2; ++half) {
        const double volume = MeshVolume((*objects)[half].positions, (*objects)[half].indices);
        EXPECT_NEAR(volume / (HalfVolume(half) * 1.005 * 1.005 * 1.005), 1.0, 0.001);
    }
}

TEST_F(DemoPrint, MeshingForPrintingLeavesTheHalvesOwnTriangulationAlone) {
    const TopoDS_Shape& cut = DemoScene().fixtureHalves[0].cutShape;
    std::vector<Handle(Poly_Triangulation)> before;
    for (TopExp_Explorer it(cut, TopAbs_FACE); it.More(); it.Next()) {
        TopLoc_Location location;
        before.push_back(BRep_Tool::Triangulation(TopoDS::Face(it.Current()), location));
    }
    ASSERT_TRUE(WriteStlHalves(DemoScene(), folder.File("demo"), PrintSettings{}).errors.empty());
    size_t face = 0;
    for (TopExp_Explorer it(cut, TopAbs_FACE); it.More(); it.Next(), ++face) {
        TopLoc_Location location;
        EXPECT_EQ(BRep_Tool::Triangulation(TopoDS::Face(it.Current()), location), before[face]) << "face " << face;
    }
}

// Small fixtures: each case says in words what went wrong, and writes nothing.
TEST(PrintExport, FailuresAreNamedInWordsAndLeaveNoFile) {
    const auto block = [](double y, double size) {
        SceneObject half;
        half.cutShape = BRepPrimAPI_MakeBox(gp_Pnt(0, y, 0), size, size, size).Shape();
        half.hasCutShape = true;
        return half;
    };
    SceneObject open;
    open.cutShape = BRepBuilderAPI_MakeFace(gp_Pln(gp::Origin(), gp::DY()), 0, 10, 0, 10).Shape();
    open.hasCutShape = true;
    SceneObject unreadable;
    unreadable.sourcePath = "/nonexistent/blank.step";

    TempFolder folder;
    const std::string missing = folder.File("missing/m");
    const struct {
        const char* what;
        std::vector<SceneObject> halves;
        ExportFormat format;
        std::string base;
        double chord;
        std::vector<std::string> messages;
    } cases[] = {
        {"not generated: no halves",
         {},
         ExportFormat::Stl,
         folder.File("m"),
         0.01,
         {"message Warning|Export Failed|No fixtures loaded to export."}},
        {"folder missing, STL",
         {block(0, 10), block(-10, 10)},
         ExportFormat::Stl,
         missing,
         0.01,
         {"message Error|Export Failed|Failed to write: " + missing + "_a.stl (No such file or directory)",
          "message Error|Export Failed|Failed to write: " + missing + "_b.stl (No such file or directory)"}},
        {"folder missing, 3MF",
         {block(0, 10), block(-10, 10)},
         ExportFormat::ThreeMf,
         missing,
         0.01,
         {"message Error|Export Failed|Failed to write: " + missing + ".3mf (No such file or directory)"}},
        {"open half, STL",
         {open, block(-10, 10)},
         ExportFormat::Stl,
         folder.File("m"),
         0.01,
         {"message Error|Export Failed|Mould Half A could not be meshed for printing: the mesh is not closed: 4 "
          "edges are not shared by exactly two triangles."}},
        {"open half, 3MF",
         {block(0, 10), open},
         ExportFormat::ThreeMf,
         folder.File("m"),
         0.01,
         {"message Error|Export Failed|Mould Half B could not be meshed for printing: the mesh is not closed: 4 "
          "edges are not shared by exactly two triangles."}},
        {"blank not readable",
         {unreadable, block(-10, 10)},
         ExportFormat::ThreeMf,
         folder.File("m"),
         0.01,
         {"message Error|Export Failed|Failed to re-read: /nonexistent/blank.step"}},
        {"chord of zero",
         {block(0, 10)},
         ExportFormat::Stl,
         folder.File("m"),
         0.0,
         {"message Error|Export Failed|Mould Half A could not be meshed for printing: the chord tolerance must be "
          "from 0.001 to 1 mm."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        scene.fixtureHalves = c.halves;
        RecordingPrompts prompts;
        PrintSettings settings;
        settings.chordTolerance = c.chord;
        ExportChosen(scene, ExportChoice{c.format, c.base, ExportFiles(c.format, c.base)}, settings, prompts);
        EXPECT_EQ(prompts.Messages(), c.messages);
        // The open half's partner is still written as STL; nothing else is.
        const bool partnerWritten = std::string(c.what) == "open half, STL";
        EXPECT_EQ(std::filesystem::exists(folder.File("m_b.stl")), partnerWritten);
        std::filesystem::remove(folder.File("m_b.stl"));
        EXPECT_FALSE(std::filesystem::exists(folder.File("m_a.stl")));
        EXPECT_FALSE(std::filesystem::exists(folder.File("m.3mf")));
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 0) << "no temporary file left";
}

TEST(PrintExport, TwoBlocksWriteBothFormatsAndReportSuccess) {
    Scene scene;
    for (const double y : {0.0, -10.0}) {
        SceneObject half;
        half.cutShape = BRepPrimAPI_MakeBox(gp_Pnt(0, y, 0), 10, 10, 10).Shape();
        half.hasCutShape = true;
        scene.fixtureHalves.push_back(half);
    }
    TempFolder folder;
    for (const ExportFormat format : {ExportFormat::Stl, ExportFormat::ThreeMf}) {
        RecordingPrompts prompts;
        const std::string base = folder.File("m");
        ExportChosen(scene, ExportChoice{format, base, ExportFiles(format, base)}, PrintSettings{}, prompts);
        EXPECT_EQ(prompts.Messages(),
                  (std::vector<std::string>{"message Information|Export Complete|Fixtures exported successfully."}));
        for (const std::string& file : ExportFiles(format, base))
            EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }
    const auto read = ReadStl(folder.File("m_b.stl"));
    ASSERT_TRUE(read);
    EXPECT_NEAR(MeshVolume(read->positions, read->indices), 1000.0, 1e-3);
    EXPECT_EQ(read->indices.size(), 36u) << "a box is twelve triangles";
}

} // namespace
} // namespace tavrel
