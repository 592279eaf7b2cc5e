#include "support/TestFiles.h"

#include "BatchOptions.h"
#include "BatchRun.h"

#include "mould/VerifiedCut.h"
#include "mould/WorldPlacement.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace tavrel {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

const std::string kDemo = std::string(TAVREL_SOURCE_DIR) + "/examples/demo.tvp";

TEST(BatchOptions, ParsesTheCommandLine) {
    std::string error;
    const auto options = ParseBatchOptions(
        {"generate", "p.tvp", "--out", "/tmp/x", "--fail-below", "2", "--warn-below", "4", "--lift", "0.5", "--json"},
        error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->project, "p.tvp");
    EXPECT_EQ(options->outBase, "/tmp/x");
    EXPECT_EQ(options->failBelow, 2.0);
    EXPECT_EQ(options->warnBelow, 4.0);
    EXPECT_EQ(options->lift, 0.5);
    EXPECT_TRUE(options->json);
    EXPECT_EQ(options->command, BatchCommand::Generate);
    EXPECT_FALSE(options->coreSplit) << "the project's choice";
    EXPECT_TRUE(ParseBatchOptions({"--help"}, error)->help);
    EXPECT_EQ(ParseBatchOptions({"generate", "p.tvp", "--out", "x", "--core-split", "on"}, error)->coreSplit, true);
    EXPECT_EQ(ParseBatchOptions({"generate", "p.tvp", "--out", "x", "--core-split", "off"}, error)->coreSplit, false);

    const auto advise = ParseBatchOptions({"advise", "cup.step", "--fail-below", "0.5", "--json"}, error);
    ASSERT_TRUE(advise) << error;
    EXPECT_EQ(advise->command, BatchCommand::Advise);
    EXPECT_EQ(advise->project, "cup.step");
    EXPECT_EQ(advise->failBelow, 0.5);
    EXPECT_TRUE(advise->json);
    EXPECT_TRUE(advise->outBase.empty()) << "advise writes no files";

    const std::pair<std::vector<std::string>, std::string> bad[] = {
        {{}, "no command given"},
        {{"build", "p.tvp"}, "unknown command 'build'"},
        {{"generate", "p.tvp"}, "--out BASE is required"},
        {{"generate", "--out", "x"}, "no project file given"},
        {{"generate", "p.tvp", "--out", "x", "--lift", "far"}, "--lift needs a number, got 'far'"},
        {{"generate", "p.tvp", "--out", "x", "--verbose"}, "unknown option '--verbose'"},
        {{"generate", "p.tvp", "--out"}, "--out needs a value"},
        {{"advise"}, "no model file or project given"},
        {{"advise", "p.tvp", "--out", "x"}, "--out does not apply to advise"},
        {{"advise", "p.tvp", "--shrinkage", "1"}, "--shrinkage does not apply to advise"},
        {{"advise", "a.stl", "b.stl"}, "unexpected argument 'b.stl'"},
        {{"advise", "a.stl", "--fail-below"}, "--fail-below needs a value"},
        {{"generate", "p.tvp", "--out", "x", "--core-split", "yes"}, "--core-split needs on or off"},
        {{"generate", "p.tvp", "--out", "x", "--core-split"}, "--core-split needs on or off"},
        {{"advise", "p.tvp", "--core-split", "on"}, "--core-split does not apply to advise"},
    };
    for (const auto& [arguments, message] : bad) {
        EXPECT_FALSE(ParseBatchOptions(arguments, error));
        EXPECT_EQ(error, message);
    }
}

TEST(BatchOptions, TakesTheMillingToolInPlaceOfTheProjects) {
    std::string error;
    const auto options = ParseBatchOptions(
        {"generate", "p.tvp", "--out", "x", "--tool-radius", "0", "--flute-length", "22.5", "--end-mill", "ball"},
        error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->toolRadius, 0.0);
    EXPECT_EQ(options->fluteLength, 22.5);
    EXPECT_EQ(options->endMill, EndMill::Ball);
    const auto plain = ParseBatchOptions({"generate", "p.tvp", "--out", "x"}, error);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->toolRadius || plain->fluteLength || plain->endMill) << "the project's tool";

    const std::pair<std::vector<std::string>, std::string> bad[] = {
        {{"generate", "p.tvp", "--out", "x", "--tool-radius", "-0.5"}, "--tool-radius needs a radius from 0 to 25 mm"},
        {{"generate", "p.tvp", "--out", "x", "--tool-radius", "26"}, "--tool-radius needs a radius from 0 to 25 mm"},
        {{"generate", "p.tvp", "--out", "x", "--flute-length", "0"},
         "--flute-length needs a length above 0 and up to 500 mm"},
        {{"generate", "p.tvp", "--out", "x", "--flute-length", "long"}, "--flute-length needs a number, got 'long'"},
        {{"generate", "p.tvp", "--out", "x", "--end-mill", "bull"}, "--end-mill needs flat or ball"},
        {{"generate", "p.tvp", "--out", "x", "--end-mill"}, "--end-mill needs flat or ball"},
        {{"advise", "p.tvp", "--tool-radius", "1"}, "--tool-radius does not apply to advise"},
    };
    for (const auto& [arguments, message] : bad) {
        EXPECT_FALSE(ParseBatchOptions(arguments, error));
        EXPECT_EQ(error, message);
    }
}

class BatchRunTest : public ::testing::Test {
protected:
    int Run(const std::string& project, bool json = false) {
        BatchOptions options;
        options.project = project;
        options.outBase = folder.File("mould");
        options.json = json;
        out.str("");
        err.str("");
        return RunBatch(options, out, err);
    }
    TempFolder folder;
    std::ostringstream out, err;
};

TEST_F(BatchRunTest, UnusableInputExitsWithTwoAndOneLine) {
    EXPECT_EQ(Run(folder.File("missing.tvp")), 2);
    EXPECT_EQ(err.str(), "tavrel-batch: project file not found: " + folder.File("missing.tvp") + "\n");

    WriteFile(folder.File("nofixture.tvp"), "[project]\nversion = 2\n");
    EXPECT_EQ(Run(folder.File("nofixture.tvp")), 2);
    EXPECT_NE(err.str().find("tavrel-batch: the project has no usable fixture"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder.File("mould_a.step")));
}

// A part file that is not beside the project is missing, even when the working folder has
// one of that name: no halves are written without it.
TEST_F(BatchRunTest, AMissingPartFileExitsWithTwoAndNamesIt) {
    namespace fs = std::filesystem;
    const fs::path examples = fs::path(TAVREL_SOURCE_DIR) / "examples";
    const fs::path project = folder.Path() / "project", work = folder.Path() / "work";
    fs::create_directories(work);
    fs::create_directories(project);
    fs::copy(examples / "fixture", project / "fixture", fs::copy_options::recursive);
    fs::copy_file(examples / "demo.tvp", project / "demo.tvp");
    fs::copy_file(examples / "cup.step", project / "cup.step");
    fs::copy_file(examples / "knob.stl", work / "knob.stl");

    const fs::path before = fs::current_path();
    fs::current_path(work);
    const int status = Run("../project/demo.tvp");
    fs::current_path(before);
    EXPECT_EQ(status, 2) << err.str();
    const std::string knob = fs::weakly_canonical(project / "knob.stl").string();
    EXPECT_NE(err.str().find("tavrel-batch: part file missing or unreadable: " + knob + "\n"), std::string::npos)
        << err.str();
    EXPECT_FALSE(fs::exists(folder.File("mould_a.step")));
    EXPECT_FALSE(fs::exists(folder.File("mould_b.step")));

    // Open is for projects only.
    EXPECT_EQ(Run((examples / "cup.step").string()), 2);
    EXPECT_EQ(err.str(), "tavrel-batch: Not a Tavrel project: " + (examples / "cup.step").string() + "\n");
}

TEST_F(BatchRunTest, DemoProjectWritesBothHalvesAndReports) {
    const int status = Run(kDemo, true);
    EXPECT_TRUE(status == 0 || status == 3) << err.str();
    const std::string json = out.str();
    for (const char* key : {"\"shotVolume\":", "\"halves\":[{\"label\":\"Fixture 1\"",
                            "\"removedVolume\":", "\"draft\":{\"verdict\":", "\"separation\":{\"verdict\":\"PASS\"",
                            "\"fill\":{", "\"notCompared\":", "\"warnings\":[]"}) {
        EXPECT_NE(json.find(key), std::string::npos) << key << " in " << json;
    }
    EXPECT_EQ(json.find("Statistics"), std::string::npos);
    for (const char* half : {"mould_a.step", "mould_b.step"}) {
        const auto shape = ReadStepShape(folder.File(half));
        ASSERT_TRUE(shape && !shape->IsNull()) << half;
        const double volume = ShapeVolume(*shape);
        EXPECT_GT(volume, 100000.0);
        EXPECT_LT(volume, 480000.0) << "the cavities were cut";
    }
    EXPECT_NE(err.str().find("Fixture 2: tessellating result..."), std::string::npos) << "progress on stderr";
}

// The demo with its gates narrowed to 0.3 mm: the fill check fails and names a gate.
TEST_F(BatchRunTest, ANarrowGateInACopyOfTheDemoIsNamedAsTheCauseOfTheFillChecksFailure) {
    namespace fs = std::filesystem;
    fs::copy(fs::path(TAVREL_SOURCE_DIR) / "examples", folder.Path() / "examples", fs::copy_options::recursive);
    const std::string project = folder.File("examples/demo.tvp");
    std::string text = ReadFile(project);
    const size_t at = text.find("gateDiameter     = 2\n");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 21, "gateDiameter     = 0.3\n");
    WriteFile(project, text);

    Run(project, true);
    const nlohmann::json fill = nlohmann::json::parse(out.str()).at("fill");
    EXPECT_EQ(fill.at("verdict"), "FAIL");
    const auto& lines = fill.at("lines");
    const auto feed = std::find_if(lines.begin(), lines.end(), [](const nlohmann::json& line) {
        return line.at("check") == "Feed system pressure";
    });
    ASSERT_NE(feed, lines.end()) << out.str();
    EXPECT_EQ(feed->at("verdict"), "FAIL");
    EXPECT_EQ(feed->at("advice").get<std::string>().rfind("Gate ", 0), 0u) << feed->at("advice");
}

} // namespace
} // namespace tavrel

#include "BatchPrompts.h"

#include "scene/Scene.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBndLib.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Compound.hxx>
#include <nlohmann/json.hpp>

namespace tavrel {
namespace {

// Two box halves meeting at y = 0 and a 20 x 10 x 20 part across the plane, built in code.
class BatchReportTest : public ::testing::Test {
protected:
    BatchReportTest() {
        for (const double y : {0.0, -30.0}) {
            SceneObject& half = scene.fixtureHalves.emplace_back();
            half.isPart = 0;
            half.sourcePath = folder.File(y == 0.0 ? "a.step" : "b.step");
            half.shape = BRepPrimAPI_MakeBox(gp_Pnt(-60, y, -50), 120, 30, 100).Shape();
            half.hasSolid = true;
        }
        SceneObject& part = scene.parts.emplace_back();
        part.sourcePath = folder.File("part.stl");
        part.shape = BRepPrimAPI_MakeBox(gp_Pnt(-10, -5, -10), 20, 10, 20).Shape();
        part.hasSolid = true;
    }

    int Run(bool json, const GenerateOptions& generate = {}) {
        BatchOptions options;
        options.outBase = folder.File("mould");
        options.json = json;
        out.str("");
        return GenerateAndReport(scene, prompts, options, out, err, generate);
    }

    TempFolder folder;
    std::ostringstream out, err;
    BatchPrompts prompts{err};
    Scene scene{prompts, prompts.Uploader()};
};

TEST_F(BatchReportTest, FilesArePairedWithTheirHalvesAndOnlyWrittenOnesAreNamed) {
    // The first half has nothing to cut or export; a file of an earlier run is still there.
    scene.fixtureHalves[0].sourcePath.clear();
    scene.fixtureHalves[0].hasSolid = false;
    WriteFile(folder.File("mould_a.step"), "stale");
    // The part's upright walls fail the draft check: the halves are written all the same.
    EXPECT_EQ(Run(false), kBatchCheckFailed) << err.str();
    EXPECT_EQ(out.str().find("Wrote " + folder.File("mould_a.step")), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("Wrote " + folder.File("mould_b.step") + "\n"), std::string::npos) << out.str();

    EXPECT_EQ(Run(true), kBatchCheckFailed);
    EXPECT_NE(out.str().find("\"halves\":[{\"label\":\"Fixture 2\",\"file\":\"" + folder.File("mould_b.step") + "\""),
              std::string::npos)
        << out.str();
}

TEST_F(BatchReportTest, EachCutHasItsVerdictAndEachPartItsFindings) {
    scene.parts[0].findings = SolidFindings{true, false, true, false, "42 vertices merged", {"Non-manifold mesh"}};
    EXPECT_EQ(Run(true), kBatchCutFailed) << "a failed cut outranks the failed draft check";
    const std::string json = out.str();
    for (const std::string& key : std::vector<std::string>{
             "\"tool\":\"object 1\",\"removedVolume\":0,\"failed\":true,\"failedVerification\":false,"
             "\"verdict\":\"failed\",\"reason\":\"not closed\"}",
             "\"parts\":[{\"object\":1,\"file\":\"" + folder.File("part.stl") +
                 "\",\"checked\":true,\"closed\":false,\"valid\":true,\"selfIntersecting\":false,\"repaired\":true,"
                 "\"repairs\":\"42 vertices merged\",\"sealedVoidVolume\":0,\"warnings\":[\"Non-manifold mesh\"],"
                 "\"undercuts\":[]}]"}) {
        EXPECT_NE(json.find(key), std::string::npos) << key << " in " << json;
    }

    scene.parts[0].findings = SolidFindings{};
    EXPECT_EQ(Run(true), kBatchCheckFailed) << err.str();
    EXPECT_NE(out.str().find("\"failed\":false,\"failedVerification\":false,\"verdict\":\"cut\",\"reason\":\"\""),
              std::string::npos)
        << out.str();
}

// Each half's millability, with the tool the options give, is advice: the exit status stays
// the checks' and the cuts'. The part leaves a 20 x 5 x 20 mm pocket in each half.
TEST_F(BatchReportTest, EachHalfSaysHowItMillsWithoutChangingTheExitStatus) {
    BatchOptions options;
    options.outBase = folder.File("mould");
    options.json = true;
    options.toolRadius = 3.0;
    options.fluteLength = 4.0;
    EXPECT_EQ(GenerateAndReport(scene, prompts, options, out, err), kBatchCheckFailed) << err.str();
    const nlohmann::json halves = nlohmann::json::parse(out.str()).at("halves");
    ASSERT_EQ(halves.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const nlohmann::json& milling = halves[i].at("millability");
        SCOPED_TRACE(milling.dump());
        EXPECT_EQ(milling.at("analysed"), true);
        EXPECT_EQ(milling.at("toolSide"), (std::vector<double>{0, i == 0 ? -1.0 : 1.0, 0}));
        EXPECT_EQ(milling.at("endMill"), "flat");
        EXPECT_EQ(milling.at("toolRadius"), 3.0);
        EXPECT_EQ(milling.at("fluteLength"), 4.0);
        EXPECT_EQ(milling.at("hidden"), 0);
        EXPECT_EQ(milling.at("corners"), 4) << "the pocket's square corners";
        EXPECT_EQ(milling.at("gaps"), 0);
        EXPECT_EQ(milling.at("deep"), 1);
        EXPECT_NEAR(milling.at("deepestReach").get<double>(), 5.0, 1e-3);
        ASSERT_EQ(milling.at("issues").size(), 5u);
        EXPECT_EQ(milling.at("issues")[4].at("kind"), "deep");
    }

    options.json = false;
    out.str("");
    EXPECT_EQ(GenerateAndReport(scene, prompts, options, out, err), kBatchCheckFailed);
    EXPECT_NE(out.str().find("Millability with a flat end mill, radius 3.00 mm, flute length 4.0 mm (advice: it does "
                             "not change the exit status)\nFixture 1 milled from -Y: 5 issues (0 hidden, 4 corners, 0 "
                             "gaps, 1 too deep), deepest reach 5.0 mm\n"),
              std::string::npos)
        << out.str();
}

// A part or feature beside both halves makes no cavity: its cut is failed in words, and a
// part adds no plastic to the shot.
TEST_F(BatchReportTest, APartOutsideBothHalvesIsAFailedCutAndNoPlastic) {
    SceneObject& outside = scene.parts.emplace_back(scene.parts[0]);
    outside.sourcePath = folder.File("far.stl");
    outside.posX = 500.0f;
    scene.ejectors.emplace_back().pos = glm::vec3(-500.0f, 5.0f, 0.0f);
    EXPECT_EQ(Run(true), kBatchCutFailed) << err.str();
    const std::string json = out.str();
    for (const std::string& key : std::vector<std::string>{
             "\"tool\":\"object 2\",\"removedVolume\":0,\"failed\":true,\"failedVerification\":false,"
             "\"verdict\":\"failed\",\"reason\":\"outside the halves\"}",
             "\"tool\":\"ejector 1\",\"removedVolume\":0,\"failed\":true,\"failedVerification\":false,"
             "\"verdict\":\"failed\",\"reason\":\"outside the halves\"}",
             "\"tool\":\"object 1\",\"removedVolume\":1999.99", "\"shotVolume\":3999.99",
             "Object 2 lies outside both mould halves: nothing was cut from them.",
             "Ejector 1 lies outside both mould halves: nothing was cut from them."}) {
        EXPECT_NE(json.find(key), std::string::npos) << key << " in " << json;
    }
    EXPECT_EQ(json.find("Mould generated successfully."), std::string::npos);
}

// A bore in the blank leaves its box partly empty; a cut that leaves a pillar of the part
// standing in the half must not hide in that room.
TEST_F(BatchReportTest, ABoredBlankGivesAPartialCutNoRoom) {
    scene.fixtureHalves[0].shape =
        BRepAlgoAPI_Cut(scene.fixtureHalves[0].shape,
                        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(40, -1, 0), gp_Dir(0, 1, 0)), 8, 32).Shape())
            .Shape();
    const TopoDS_Shape pillar = BRepPrimAPI_MakeBox(gp_Pnt(-3, -6, -3), 6, 12, 6).Shape();
    GenerateOptions partial;
    partial.subtract = [&](const TopoDS_Shape& work, const TopoDS_Shape& tool, const CutOptions& o) {
        return KernelSubtract(work, BRepAlgoAPI_Cut(tool, pillar).Shape(), o);
    };
    struct Case {
        const char* name;
        GenerateOptions generate;
        int status;
        const char* cut;
    };
    const Case cases[] = {
        {"kernel", {}, kBatchCheckFailed, "\"tool\":\"object 1\",\"removedVolume\":1999.99"},
        {"pillar left", partial, kBatchCutFailed,
         "\"tool\":\"object 1\",\"removedVolume\":0,\"failed\":true,\"failedVerification\":true,"
         "\"verdict\":\"failed\",\"reason\":\"check failure\"}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run(true, c.generate), c.status) << err.str();
        const std::string json = out.str();
        const size_t first = json.find(c.cut);
        EXPECT_NE(first, std::string::npos) << json;
        EXPECT_NE(json.find(c.cut, first + 1), std::string::npos) << "both halves: " << json;
    }
}

// A part of several bodies the kernel cannot cut whole is cut body by body; a body that
// still fails is named, and the others are cut.
TEST_F(BatchReportTest, APartOfSeveralBodiesIsCutBodyByBody) {
    BRep_Builder builder;
    TopoDS_Compound bodies;
    builder.MakeCompound(bodies);
    for (const double x : {-40.0, 0.0, 40.0})
        builder.Add(bodies, BRepPrimAPI_MakeBox(gp_Pnt(x - 5, -5, -5), 10, 10, 10).Shape());
    scene.parts[0].shape = bodies;
    // A kernel that cannot cut the bodies together, neither whole nor split at the parting plane.
    auto failing = [](bool middleToo) {
        GenerateOptions generate;
        generate.subtract = [middleToo](const TopoDS_Shape& work, const TopoDS_Shape& tool, const CutOptions& o) {
            int solids = 0;
            for (TopExp_Explorer it(tool, TopAbs_SOLID); it.More(); it.Next())
                ++solids;
            Bnd_Box box;
            BRepBndLib::Add(tool, box);
            const bool middle = box.CornerMin().X() > -10.0 && box.CornerMax().X() < 10.0;
            if (solids > 1 || o.piece || (middleToo && middle)) return std::optional<TopoDS_Shape>();
            return KernelSubtract(work, tool, o);
        };
        return generate;
    };
    struct Case {
        const char* name;
        GenerateOptions generate;
        int status;
        double removed; // from each half
        size_t bodies;  // 0: cut whole
        std::vector<size_t> failedBodies;
        const char* reason;
    };
    const Case cases[] = {
        {"whole", {}, kBatchCheckFailed, 1500.0, 0, {}, ""},
        {"body by body", failing(false), kBatchCheckFailed, 1500.0, 3, {}, ""},
        {"middle body fails", failing(true), kBatchCutFailed, 1000.0, 3, {2}, "kernel failure"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run(true, c.generate), c.status) << err.str();
        const auto json = nlohmann::json::parse(out.str());
        EXPECT_NEAR(json["shotVolume"].get<double>(), 3000.0, 1e-6) << "a failed body is still plastic";
        for (const auto& half : json["halves"]) {
            const auto& cut = half["cuts"][0];
            EXPECT_NEAR(cut["removedVolume"].get<double>(), c.removed, 1e-6);
            EXPECT_EQ(cut["failed"], !c.failedBodies.empty());
            EXPECT_EQ(cut["reason"], c.reason);
            EXPECT_EQ(cut.value("bodies", size_t(0)), c.bodies);
            if (c.bodies) {
                EXPECT_EQ(cut["failedBodies"].get<std::vector<size_t>>(), c.failedBodies);
            }
        }
        const bool named = out.str().find("Object 1, body 2 of 3 could not be cut") != std::string::npos;
        EXPECT_EQ(named, !c.failedBodies.empty()) << out.str();
    }
}

// An ASCII STL of axis-aligned boxes, each wound outward or, when `inward`, inside out.
std::string BoxesStl(const std::vector<std::pair<std::array<float, 6>, bool>>& boxes) {
    std::string text = "solid boxes\n";
    const int quads[6][4][3] = {
        {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
        {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}},
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}};
    for (const auto& [b, inward] : boxes) {
        const auto corner = [&](const int* c) {
            return std::to_string(b[c[0] * 3]) + " " + std::to_string(b[1 + c[1] * 3]) + " " +
                   std::to_string(b[2 + c[2] * 3]);
        };
        for (const auto& q : quads) {
            for (const std::array<int, 3> t : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
                text += "facet normal 0 0 0\nouter loop\n";
                const int order[3] = {t[0], inward ? t[2] : t[1], inward ? t[1] : t[2]};
                for (const int k : order)
                    text += "vertex " + corner(q[k]) + "\n";
                text += "endloop\nendfacet\n";
            }
        }
    }
    return text + "endsolid boxes\n";
}

// A void is moulded solid and said so; overlapping boxes are one cavity, counted once.
TEST_F(BatchReportTest, AVoidIsMouldedSolidAndOverlappingBodiesAreOneCavity) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::array<float, 6>, bool>> boxes; // x0 y0 z0 x1 y1 z1
        double shot;
        const char* warning;
    };
    const Case cases[] = {
        {"void",
         {{{-10, -10, -10, 10, 10, 10}, false}, {{-5, -5, -5, 5, 5, 5}, true}},
         8000.0,
         "Object 1 has a sealed void of 1000 mm\u00b3 that no mould can form: it is moulded solid."},
        {"overlap", {{{-10, -5, -10, 0, 5, 10}, false}, {{-5, -5, -10, 10, 5, 10}, false}}, 4000.0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.File(std::string(c.name) + ".stl");
        test::WriteFile(path, BoxesStl(c.boxes));
        scene.parts.clear();
        scene.ImportModel(path);
        ASSERT_EQ(scene.parts.size(), 1u);
        const int status = Run(true);
        EXPECT_TRUE(status == kBatchWritten || status == kBatchCheckFailed) << out.str();
        const std::string json = out.str();
        EXPECT_EQ(json.find("\"failed\":true"), std::string::npos) << json;
        const size_t shot = json.find("\"shotVolume\":");
        ASSERT_NE(shot, std::string::npos) << json;
        EXPECT_NEAR(std::stod(json.substr(shot + 13)), c.shot, 1e-6 * c.shot) << json;
        if (c.warning) {
            EXPECT_NE(json.find(c.warning), std::string::npos) << json;
        }
    }
}

} // namespace
} // namespace tavrel
