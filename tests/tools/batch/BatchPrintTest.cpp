#include "support/TestFiles.h"

#include "BatchOptions.h"
#include "BatchPrompts.h"
#include "BatchRun.h"

#include "document/FeedParameters.h"
#include "geometry/ClosedSurface.h"
#include "mould/WorldPlacement.h"

#include <BRepBndLib.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <Bnd_Box.hxx>
#include <Poly_Triangulation.hxx>
#include <RWStl.hxx>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <sstream>

namespace tavrel {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

TEST(BatchPrintOptions, ParsesThePrintOptionsAndRefusesValuesOutOfRange) {
    std::string error;
    const auto plain = ParseBatchOptions({"generate", "p.tvp", "--out", "x"}, error);
    ASSERT_TRUE(plain) << error;
    EXPECT_FALSE(plain->stl || plain->threeMf);
    EXPECT_EQ(plain->chord, 0.01);
    EXPECT_FALSE(plain->printerXy || plain->printerZ) << "the project's compensation";

    const auto all = ParseBatchOptions({"generate", "p.tvp", "--out", "x", "--stl", "--3mf", "--chord", "0.05",
                                        "--printer-xy", "-0.5", "--printer-z", "1"},
                                       error);
    ASSERT_TRUE(all) << error;
    EXPECT_TRUE(all->stl && all->threeMf);
    EXPECT_EQ(all->chord, 0.05);
    EXPECT_EQ(all->printerXy, -0.5);
    EXPECT_EQ(all->printerZ, 1.0);

    const std::pair<std::vector<std::string>, std::string> bad[] = {
        {{"generate", "p.tvp", "--out", "x", "--chord", "0"}, "--chord needs a length from 0.001 to 1 mm"},
        {{"generate", "p.tvp", "--out", "x", "--chord", "2"}, "--chord needs a length from 0.001 to 1 mm"},
        {{"generate", "p.tvp", "--out", "x", "--chord", "fine"}, "--chord needs a number, got 'fine'"},
        {{"generate", "p.tvp", "--out", "x", "--printer-xy", "6"}, "--printer-xy needs a percentage from -5 to 5"},
        {{"generate", "p.tvp", "--out", "x", "--printer-z", "-5.5"}, "--printer-z needs a percentage from -5 to 5"},
        {{"generate", "p.tvp", "--out", "x", "--printer-z"}, "--printer-z needs a value"},
        {{"advise", "p.tvp", "--stl"}, "--stl does not apply to advise"},
        {{"advise", "p.tvp", "--3mf"}, "--3mf does not apply to advise"},
        {{"advise", "p.tvp", "--printer-xy", "1"}, "--printer-xy does not apply to advise"},
    };
    for (const auto& [arguments, message] : bad) {
        EXPECT_FALSE(ParseBatchOptions(arguments, error));
        EXPECT_EQ(error, message);
    }
}

struct Extents {
    std::array<double, 3> size{};
};

Extents StlExtents(const std::string& path, bool& closed) {
    const Handle(Poly_Triangulation) mesh = RWStl::ReadFile(path.c_str());
    Extents extents;
    closed = false;
    if (mesh.IsNull()) return extents;
    std::vector<float> positions;
    std::vector<uint32_t> indices;
    Bnd_Box box;
    for (Standard_Integer i = 1; i <= mesh->NbNodes(); ++i) {
        const gp_Pnt p = mesh->Node(i);
        box.Add(p);
        positions.insert(positions.end(), {float(p.X()), float(p.Y()), float(p.Z())});
    }
    for (Standard_Integer i = 1; i <= mesh->NbTriangles(); ++i) {
        Standard_Integer a = 0, b = 0, c = 0;
        mesh->Triangle(i).Get(a, b, c);
        indices.insert(indices.end(), {uint32_t(a - 1), uint32_t(b - 1), uint32_t(c - 1)});
    }
    closed = IsClosedOutwardSurface(positions, indices);
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    extents.size = {x1 - x0, y1 - y0, z1 - z0};
    return extents;
}

Extents StepExtents(const std::string& path) {
    Extents extents;
    const auto shape = ReadStepShape(path);
    if (!shape || shape->IsNull()) return extents;
    Bnd_Box box;
    BRepBndLib::AddOptimal(*shape, box, false, false);
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    extents.size = {x1 - x0, y1 - y0, z1 - z0};
    return extents;
}

// The demo with 0.5 % XY compensation stored in its project: the printed halves grow 0.5 %
// across the parting plane (X and Z) and keep their height along the pull (Y).
TEST(BatchPrint, TheDemoWritesItsHalvesForPrintingWithTheProjectsCompensation) {
    TempFolder folder;
    fs::copy(fs::path(TAVREL_SOURCE_DIR) / "examples", folder.Path() / "examples", fs::copy_options::recursive);
    const std::string project = folder.File("examples/demo.tvp");
    std::string text = ReadFile(project);
    const size_t at = text.find("ejectorLength     = 25\n");
    ASSERT_NE(at, std::string::npos);
    text.insert(at, "printerCompensationXy = 0.5\n");
    WriteFile(project, text);

    BatchOptions options;
    options.project = project;
    options.outBase = folder.File("demo");
    options.json = true;
    options.stl = true;
    options.threeMf = true;
    std::ostringstream out, err;
    const int status = RunBatch(options, out, err);
    ASSERT_TRUE(status == kBatchWritten || status == kBatchCheckFailed) << err.str();

    const nlohmann::json printing = nlohmann::json::parse(out.str()).at("printing");
    EXPECT_EQ(printing.at("files"), (std::vector<std::string>{folder.File("demo_a.stl"), folder.File("demo_b.stl"),
                                                              folder.File("demo.3mf")}));
    EXPECT_EQ(printing.at("chordTolerance"), 0.01);
    EXPECT_EQ(printing.at("compensationXy"), 0.5);
    EXPECT_EQ(printing.at("compensationZ"), 0);
    EXPECT_TRUE(fs::is_regular_file(folder.File("demo.3mf")));

    for (const char* half : {"a", "b"}) {
        SCOPED_TRACE(half);
        bool closed = false;
        const Extents printed = StlExtents(folder.File(std::string("demo_") + half + ".stl"), closed);
        const Extents solid = StepExtents(folder.File(std::string("demo_") + half + ".step"));
        EXPECT_TRUE(closed);
        EXPECT_NEAR(printed.size[0] / solid.size[0], 1.005, 1e-4);
        EXPECT_NEAR(printed.size[1] / solid.size[1], 1.0, 1e-4);
        EXPECT_NEAR(printed.size[2] / solid.size[2], 1.005, 1e-4);
    }
}

// Two box halves meeting at y = 0 (120 x 30 x 100 mm each) with a 20 x 10 x 20 part
// across the plane, the project's compensation 1 % both ways.
class BatchPrintRun : public ::testing::Test {
protected:
    BatchPrintRun() {
        for (const double y : {0.0, -30.0}) {
            SceneObject& half = scene.fixtureHalves.emplace_back();
            half.isPart = 0;
            half.shape = BRepPrimAPI_MakeBox(gp_Pnt(-60, y, -50), 120, 30, 100).Shape();
            half.hasSolid = true;
        }
        SceneObject& part = scene.parts.emplace_back();
        part.sourcePath = folder.File("part.stl");
        part.shape = BRepPrimAPI_MakeBox(gp_Pnt(-10, -5, -10), 20, 10, 20).Shape();
        part.hasSolid = true;
        scene.SetFeedParameters(&projectValues);
        options.outBase = folder.File("mould");
        options.json = true;
        options.stl = true;
    }

    static MouldParameters ProjectValues() {
        MouldParameters values;
        values.printer = PrinterCompensation{1.0f, 1.0f};
        return values;
    }

    TempFolder folder;
    std::ostringstream out, err;
    BatchPrompts prompts{err};
    Scene scene{prompts, prompts.Uploader()};
    FixedFeedParameters projectValues{ProjectValues()};
    BatchOptions options;
};

TEST_F(BatchPrintRun, TheOptionsTakeThePlaceOfTheProjectsCompensation) {
    options.printerXy = 0.0;
    options.printerZ = -1.0;
    GenerateAndReport(scene, prompts, options, out, err);
    const nlohmann::json printing = nlohmann::json::parse(out.str()).at("printing");
    EXPECT_EQ(printing.at("compensationXy"), 0);
    EXPECT_EQ(printing.at("compensationZ"), -1);
    bool closed = false;
    const Extents printed = StlExtents(folder.File("mould_a.stl"), closed);
    EXPECT_TRUE(closed);
    EXPECT_NEAR(printed.size[0], 120.0, 1e-3);
    EXPECT_NEAR(printed.size[1], 30.0 * 0.99, 1e-3);
    EXPECT_NEAR(printed.size[2], 100.0, 1e-3);
}

TEST_F(BatchPrintRun, AFileThatCannotBeWrittenExitsWithTwoAndIsNamed) {
    // A folder in the way of the first STL file: the other half is written all the same.
    fs::create_directories(folder.Path() / "mould_a.stl" / "inside");
    options.threeMf = true;
    EXPECT_EQ(GenerateAndReport(scene, prompts, options, out, err), kBatchUnusableInput);
    EXPECT_NE(err.str().find("tavrel-batch: Failed to write: " + folder.File("mould_a.stl") + " ("), std::string::npos)
        << err.str();
    EXPECT_TRUE(fs::is_regular_file(folder.File("mould_b.stl")));
    EXPECT_TRUE(fs::is_regular_file(folder.File("mould.3mf")));
    EXPECT_TRUE(out.str().empty()) << "no report after a failed write";
}

} // namespace
} // namespace tavrel
