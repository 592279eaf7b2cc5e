#include "support/TestFiles.h"
#include "support/TestShapes.h"

#include "BatchAdvise.h"
#include "BatchRun.h"

#include "analysis/PartMouldability.h"
#include "document/MeshUploader.h"
#include "document/UserPrompts.h"
#include "scene/Scene.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <optional>
#include <sstream>

namespace tavrel {
namespace {

using test::TempFolder;
using test::WriteFile;

// A cup 20 high, walls 2 thick with 2° draft, opening up; its rim at y = 20.
TopoDS_Shape Cup() {
    const double spread = std::tan(2.0 * std::numbers::pi / 180.0);
    const TopoDS_Shape outer = BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 0)), 10, 10 + 20 * spread, 20);
    const TopoDS_Shape inner = BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(0, 2, 0), gp_Dir(0, 1, 0)), 8, 8 + 19 * spread, 19);
    return BRepAlgoAPI_Cut(outer, inner).Shape();
}

// The cup turned a quarter about z: it opens towards -x, so pulling along +Y locks its inside.
TopoDS_Shape CupOnItsSide() {
    gp_Trsf turn;
    turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), std::numbers::pi / 2.0);
    return BRepBuilderAPI_Transform(Cup(), turn, true).Shape();
}

// Two rods along x at heights 0 and 8 joined by a web: along +Y the line steps between them.
TopoDS_Shape SteppedRods() {
    return BRepAlgoAPI_Fuse(
               BRepAlgoAPI_Fuse(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(-20, 0, 0), gp_Dir(1, 0, 0)), 3, 20).Shape(),
                                BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 8, 0), gp_Dir(1, 0, 0)), 3, 20).Shape())
                   .Shape(),
               BRepPrimAPI_MakeBox(gp_Pnt(-1, 0, -1), 2, 8, 2).Shape())
        .Shape();
}

// The part as the window imports it, at the identity placement.
SceneObject ImportedPart(const std::string& path) {
    SilentPrompts prompts;
    NullUploader uploader;
    Scene scene(prompts, uploader);
    scene.ImportModel(path);
    return scene.parts.empty() ? SceneObject{} : scene.parts.front();
}

// Turned and raised as advised, the part pulls along +Y with no undercut and a flat
// parting line on y = 0.
void ExpectAdviceOrients(SceneObject part, const nlohmann::json& best) {
    part.yaw = best["yaw"].get<float>();
    part.pitch = best["pitch"].get<float>();
    part.roll = best["roll"].get<float>();
    part.posY = best["offsetY"].get<float>();
    const MouldabilityReport placed = AnalysePart(part, 1.0);
    EXPECT_NEAR(placed.undercutArea, 0.0, 1e-6);
    ASSERT_TRUE(placed.partingLine.flat);
    EXPECT_NEAR(placed.partingLine.height, 0.0, 0.05);
}

double Length(const nlohmann::json& v) {
    return std::hypot(v[0].get<double>(), v[1].get<double>(), v[2].get<double>());
}

class BatchAdviseTest : public ::testing::Test {
protected:
    int Run(const std::string& file, bool json) {
        BatchOptions options;
        options.command = BatchCommand::Advise;
        options.project = file;
        options.json = json;
        out.str("");
        err.str("");
        return RunAdvise(options, out, err);
    }
    TempFolder folder;
    std::ostringstream out, err;
};

TEST_F(BatchAdviseTest, AModelFileIsAdvisedAsItIsLaidOut) {
    struct Case {
        const char* file;
        TopoDS_Shape shape;
        bool undercut;           // as laid out
        bool flat;               // as laid out
        double minY, maxY;       // of its parting line
        const char* text;        // in the text report
        bool alongY;             // the best direction is +Y
        std::optional<double> x; // |x| of the best direction
    };
    const Case cases[] = {
        {"cup.step", Cup(), false, true, 20.0, 20.0, "  Parting line: Y = 20.00 to 20.00, flat\n", true, {}},
        {"lying.stl", CupOnItsSide(), true, true, 0.0, 0.0,
         "Undercut area 0 mm\u00b2, parting line flat at its widest section.", false, 1.0},
        {"rods.step",
         SteppedRods(),
         false,
         false,
         0.0,
         8.0,
         "  Parting line: not flat. The parting line of object 1 runs from Y = ",
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = folder.File(c.file);
        ASSERT_TRUE(std::string(c.file).ends_with(".stl") ? test::WriteStlFile(c.shape, path)
                                                          : test::WriteStepFile(c.shape, path));

        ASSERT_EQ(Run(path, false), kBatchWritten) << err.str();
        EXPECT_EQ(out.str().rfind("Object 1: " + path + "\n", 0), 0u) << out.str();
        EXPECT_NE(out.str().find(c.text), std::string::npos) << out.str();

        ASSERT_EQ(Run(path, true), kBatchWritten) << err.str();
        const nlohmann::json parts = nlohmann::json::parse(out.str())["parts"];
        ASSERT_EQ(parts.size(), 1u);
        const nlohmann::json& part = parts[0];
        EXPECT_EQ(part["object"], 1);
        EXPECT_EQ(part["file"], path);
        EXPECT_EQ(part["undercutArea"].get<double>() > 1.0, c.undercut) << part;
        double regions = 0.0;
        for (const auto& region : part["undercuts"]) {
            regions += region["area"].get<double>();
            EXPECT_EQ(region["point"].size(), 3u);
        }
        EXPECT_NEAR(regions, part["undercutArea"].get<double>(), 1e-6);
        EXPECT_GE(part["verticalArea"].get<double>(), 0.0);
        EXPECT_EQ(part["partingLine"]["flat"], c.flat);
        EXPECT_NEAR(part["partingLine"]["minY"].get<double>(), c.minY, 0.1);
        EXPECT_NEAR(part["partingLine"]["maxY"].get<double>(), c.maxY, 0.1);

        const nlohmann::json& best = part["best"];
        EXPECT_NEAR(Length(best["direction"]), 1.0, 1e-9);
        EXPECT_NEAR(best["undercutArea"].get<double>(), 0.0, 1e-6);
        if (c.alongY) {
            EXPECT_EQ(best["direction"], nlohmann::json::array({0, 1, 0}));
            EXPECT_EQ(best["yaw"], 0);
            EXPECT_EQ(best["pitch"], 0);
            EXPECT_EQ(best["roll"], 0);
            EXPECT_NEAR(best["offsetY"].get<double>(), -20.0, 0.05);
        }
        if (c.x) {
            EXPECT_GT(std::abs(best["direction"][0].get<double>()), std::cos(std::numbers::pi / 180.0)) << best;
        }
        if (c.flat || c.x) ExpectAdviceOrients(ImportedPart(path), best);
    }
}

// A project's part is advised as placed, and the advice turns it about its own origin.
TEST_F(BatchAdviseTest, AProjectsPartsAreAdvisedAsPlaced) {
    const std::string cup = folder.File("cup.step");
    ASSERT_TRUE(test::WriteStepFile(Cup(), cup));
    WriteFile(folder.File("tilted.tvp"), "[project]\nversion = 2\n\n[object.0]\npath = cup.step\nposX = 30\n"
                                         "posY = 5\nposZ = 0\nyaw = 0\npitch = 90\nroll = 0\nscale = 1\n");
    ASSERT_EQ(Run(folder.File("tilted.tvp"), true), kBatchWritten) << err.str();
    const nlohmann::json parts = nlohmann::json::parse(out.str())["parts"];
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0]["object"], 1);
    EXPECT_EQ(std::filesystem::path(parts[0]["file"].get<std::string>()).filename(), "cup.step");
    EXPECT_GT(parts[0]["undercutArea"].get<double>(), 100.0) << "its inside, on its side";
    EXPECT_FALSE(parts[0]["undercuts"].empty());
    const nlohmann::json& best = parts[0]["best"];
    EXPECT_GT(std::abs(best["direction"][2].get<double>()), std::cos(std::numbers::pi / 180.0)) << best;

    SceneObject placed = ImportedPart(cup);
    placed.posX = 30.0f;
    placed.posY = 5.0f;
    placed.pitch = 90.0f;
    ExpectAdviceOrients(placed, best);
}

TEST_F(BatchAdviseTest, UnusableInputExitsWithTwoAndOneLine) {
    namespace fs = std::filesystem;
    WriteFile(folder.File("notes.txt"), "a shopping list\n");
    WriteFile(folder.File("broken.stl"), "solid broken\nfacet normal 0 0 0\nouter loop\nvertex 0 0\n");
    WriteFile(folder.File("lost.tvp"), "[project]\nversion = 2\n\n[object.0]\npath = gone.stl\n");
    const std::pair<std::string, std::string> cases[] = {
        {folder.File("missing.step"), "tavrel-batch: file not found: " + folder.File("missing.step")},
        {folder.File("notes.txt"), "tavrel-batch: Not a Tavrel project: " + folder.File("notes.txt")},
        {folder.File("broken.stl"), "tavrel-batch: "},
        {folder.File("lost.tvp"),
         "tavrel-batch: part file missing or unreadable: " + fs::weakly_canonical(folder.Path() / "gone.stl").string()},
    };
    for (const auto& [file, line] : cases) {
        SCOPED_TRACE(file);
        EXPECT_EQ(Run(file, true), kBatchUnusableInput);
        EXPECT_TRUE(out.str().empty()) << out.str();
        const std::string errors = err.str();
        ASSERT_FALSE(errors.empty());
        const std::string last = errors.substr(errors.rfind('\n', errors.size() - 2) + 1);
        EXPECT_EQ(last.rfind(line, 0), 0u) << errors;
        EXPECT_EQ(std::count(last.begin(), last.end(), '\n'), 1);
    }
}

} // namespace
} // namespace tavrel
