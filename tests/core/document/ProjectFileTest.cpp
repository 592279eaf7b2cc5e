#include "support/TestFiles.h"

#include "document/ProjectFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace tavrel {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

const std::string kParameterBlock = "[parameters]\n"
                                    "ventWidth        = 2\n"
                                    "ventLength       = 5\n"
                                    "ventOverrunStart = 0.5\n"
                                    "ventOverrunEnd   = 0.5\n"
                                    "sprueDiameter    = 5\n"
                                    "sprueDraftAngle  = 1\n"
                                    "sprueColdSlugDepth = 5\n"
                                    "sprueLength      = 20\n"
                                    "runnerDiameter   = 5\n"
                                    "runnerColdPlugDist = 5\n"
                                    "gateDiameter     = 3\n"
                                    "gateDraftAngle   = 1\n"
                                    "gateOverrun      = 0.75\n"
                                    "subRunnerDiameter = 5\n"
                                    "ejectorDiameter   = 3\n"
                                    "ejectorLength     = 25\n"
                                    "coreSplit        = false\n";

class ProjectFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder.Path() / "parts");
        std::filesystem::create_directories(folder.Path() / "fixtures");
        WriteFile(folder.File("parts/box.step"), "x");
        WriteFile(folder.File("fixtures/demo.fixture"), "x");
    }

    ProjectData FullProject() const {
        ProjectData d;
        d.fixture = folder.File("fixtures/demo.fixture");
        d.parameters.gateOverrun = 0.75f;
        d.objects.push_back({folder.File("parts/box.step"), 1.5f, 0, -2, 90, 0, 0, 2, true, false});
        d.hasSprue = true;
        d.worldPos = {0, 30, 0};
        d.pathStart = {0, 30, 0};
        d.pathEnd = {0, 10, 0};
        d.partingPos = {0, 0, 0};
        d.hasPartingPoint = true;
        d.radius = 2.5f;
        d.draftAngleDeg = 1;
        d.coldSlugDepth = 5;
        d.ipLabel = "Main";
        d.ipY = 30;
        d.ipType = InjectionType::Axial;
        d.runnerPoints = {{10, 0, 0.25f}};
        d.gates = {PlacementEntry{{12, 1, 0}, {1, 0, 0}, 0, {2, 1, 0}, {1, 0, 0}}};
        d.vents = {PlacementEntry{}};
        d.ejectors = {{0, -5, 1e-7f}};
        return d;
    }

    TempFolder folder;
};

TEST_F(ProjectFileTest, WritesTheExactLayout) {
    std::string error;
    ASSERT_TRUE(WriteProjectFile(folder.File("design.tvp"), FullProject(), error)) << error;
    EXPECT_EQ(ReadFile(folder.File("design.tvp")), "[project]\n"
                                                   "version = 2\n"
                                                   "fixture = fixtures/demo.fixture\n"
                                                   "\n" +
                                                       kParameterBlock +
                                                       "\n"
                                                       "[object.0]\n"
                                                       "path  = parts/box.step\n"
                                                       "posX  = 1.5\n"
                                                       "posY  = 0\n"
                                                       "posZ  = -2\n"
                                                       "yaw   = 90\n"
                                                       "pitch = 0\n"
                                                       "roll  = 0\n"
                                                       "scale = 2\n"
                                                       "mirrorX = true\n"
                                                       "mirrorZ = false\n"
                                                       "\n"
                                                       "[sprue]\n"
                                                       "worldPosX     = 0\n"
                                                       "worldPosY     = 30\n"
                                                       "worldPosZ     = 0\n"
                                                       "pathStartX    = 0\n"
                                                       "pathStartY    = 30\n"
                                                       "pathStartZ    = 0\n"
                                                       "pathEndX      = 0\n"
                                                       "pathEndY      = 10\n"
                                                       "pathEndZ      = 0\n"
                                                       "partingPosX   = 0\n"
                                                       "partingPosY   = 0\n"
                                                       "partingPosZ   = 0\n"
                                                       "hasPartingPoint   = true\n"
                                                       "isDirectInjection = false\n"
                                                       "radius        = 2.5\n"
                                                       "draftAngleDeg = 1\n"
                                                       "coldSlugDepth = 5\n"
                                                       "ipLabel = Main\n"
                                                       "ipType  = axial\n"
                                                       "ipX     = 0\n"
                                                       "ipY     = 30\n"
                                                       "ipZ     = 0\n"
                                                       "\n"
                                                       "[runner.0]\n"
                                                       "pointX = 10\n"
                                                       "pointY = 0\n"
                                                       "pointZ = 0.25\n"
                                                       "\n"
                                                       "[gate.0]\n"
                                                       "posX    = 12\n"
                                                       "posY    = 1\n"
                                                       "posZ    = 0\n"
                                                       "normalX = 1\n"
                                                       "normalY = 0\n"
                                                       "normalZ = 0\n"
                                                       "parentIndex  = 0\n"
                                                       "localPosX    = 2\n"
                                                       "localPosY    = 1\n"
                                                       "localPosZ    = 0\n"
                                                       "localNormalX = 1\n"
                                                       "localNormalY = 0\n"
                                                       "localNormalZ = 0\n"
                                                       "\n"
                                                       "[vent.0]\n"
                                                       "posX    = 0\n"
                                                       "posY    = 0\n"
                                                       "posZ    = 0\n"
                                                       "normalX = 0\n"
                                                       "normalY = 1\n"
                                                       "normalZ = 0\n"
                                                       "parentIndex  = -1\n"
                                                       "localPosX    = 0\n"
                                                       "localPosY    = 0\n"
                                                       "localPosZ    = 0\n"
                                                       "localNormalX = 0\n"
                                                       "localNormalY = 0\n"
                                                       "localNormalZ = 1\n"
                                                       "\n"
                                                       "[ejector.0]\n"
                                                       "posX = 0\n"
                                                       "posY = -5\n"
                                                       "posZ = 1e-07\n");
}

TEST_F(ProjectFileTest, EmptyProjectWritesOnlyHeaderAndParameters) {
    ProjectData d;
    d.parameters.gateOverrun = 0.75f;
    std::string error;
    ASSERT_TRUE(WriteProjectFile(folder.File("empty.tvp"), d, error));
    EXPECT_EQ(ReadFile(folder.File("empty.tvp")), "[project]\nversion = 2\n\n" + kParameterBlock);
}

TEST_F(ProjectFileTest, ReadsBackWhatWasWritten) {
    const ProjectData written = FullProject();
    std::string error;
    ASSERT_TRUE(WriteProjectFile(folder.File("design.tvp"), written, error));
    ProjectData read;
    ASSERT_TRUE(ReadProjectFile(folder.File("design.tvp"), read, error)) << error;

    ProjectData expected = written;
    expected.version = 2;
    expected.fixture = std::filesystem::canonical(written.fixture).string();
    expected.objects[0].path = std::filesystem::canonical(written.objects[0].path).string();
    EXPECT_EQ(read, expected);
}

TEST_F(ProjectFileTest, GateOverrunSurvivesSaveAndOpen) {
    ProjectData d;
    d.parameters.gateOverrun = 1.25f;
    std::string error;
    ASSERT_TRUE(WriteProjectFile(folder.File("g.tvp"), d, error));
    ProjectData read;
    ASSERT_TRUE(ReadProjectFile(folder.File("g.tvp"), read, error));
    EXPECT_EQ(read.parameters.gateOverrun, 1.25f);
}

TEST_F(ProjectFileTest, CoreSplitSurvivesAndIsOffInProjectsWrittenBeforeIt) {
    ProjectData d;
    d.parameters.coreSplit = true;
    std::string error;
    ASSERT_TRUE(WriteProjectFile(folder.File("split.tvp"), d, error));
    ProjectData read;
    ASSERT_TRUE(ReadProjectFile(folder.File("split.tvp"), read, error));
    EXPECT_TRUE(read.parameters.coreSplit);

    WriteFile(folder.File("old.tvp"),
              "[project]\nversion = 2\n\n" + kParameterBlock.substr(0, kParameterBlock.find("coreSplit")));
    ProjectData old;
    old.parameters.coreSplit = true;
    ASSERT_TRUE(ReadProjectFile(folder.File("old.tvp"), old, error)) << error;
    EXPECT_FALSE(old.parameters.coreSplit);
}

TEST_F(ProjectFileTest, TheMaterialSurvivesAndIsWrittenOnlyWhenChosen) {
    ProjectData d;
    d.parameters.material = "PA 66";
    std::string error;
    ASSERT_TRUE(WriteProjectFile(folder.File("m.tvp"), d, error));
    EXPECT_NE(ReadFile(folder.File("m.tvp")).find("material         = PA 66\n"), std::string::npos);
    ProjectData read;
    ASSERT_TRUE(ReadProjectFile(folder.File("m.tvp"), read, error));
    EXPECT_EQ(read.parameters.material, "PA 66");

    ASSERT_TRUE(WriteProjectFile(folder.File("none.tvp"), ProjectData{}, error));
    EXPECT_EQ(ReadFile(folder.File("none.tvp")).find("material"), std::string::npos);
}

TEST_F(ProjectFileTest, ThePrinterCompensationSurvivesAndIsWrittenOnlyWhenSet) {
    ProjectData d;
    d.parameters.printer = PrinterCompensation{0.5f, -0.25f};
    std::string error;
    ASSERT_TRUE(WriteProjectFile(folder.File("p.tvp"), d, error));
    const std::string text = ReadFile(folder.File("p.tvp"));
    EXPECT_NE(text.find("printerCompensationXy = 0.5\n"), std::string::npos) << text;
    EXPECT_NE(text.find("printerCompensationZ  = -0.25\n"), std::string::npos) << text;
    ProjectData read;
    ASSERT_TRUE(ReadProjectFile(folder.File("p.tvp"), read, error));
    EXPECT_EQ(read.parameters.printer, (PrinterCompensation{0.5f, -0.25f}));

    ASSERT_TRUE(WriteProjectFile(folder.File("none.tvp"), ProjectData{}, error));
    EXPECT_EQ(ReadFile(folder.File("none.tvp")).find("printer"), std::string::npos);

    // A project written before the keys existed loads with no compensation.
    WriteFile(folder.File("old.tvp"), "[project]\nversion = 2\n\n" + kParameterBlock);
    ProjectData old;
    old.parameters.printer = PrinterCompensation{1.0f, 1.0f};
    ASSERT_TRUE(ReadProjectFile(folder.File("old.tvp"), old, error)) << error;
    EXPECT_EQ(old.parameters.printer, PrinterCompensation{});
    EXPECT_TRUE(old.warnings.empty());
}

TEST_F(ProjectFileTest, APrinterCompensationOutOfRangeIsHeldToFivePercent) {
    const struct {
        const char* xy;
        const char* z;
        PrinterCompensation read;
        size_t warnings;
    } cases[] = {
        {"9", "-7", {5.0f, -5.0f}, 0},
        {"nan", "abc", {0.0f, 0.0f}, 1},
        {"-0.3", "inf", {-0.3f, 0.0f}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.xy) + ", " + c.z);
        WriteFile(folder.File("p.tvp"), "[project]\nversion = 2\n\n" + kParameterBlock + "printerCompensationXy = " +
                                            c.xy + "\nprinterCompensationZ = " + c.z + "\n");
        ProjectData read;
        std::string error;
        ASSERT_TRUE(ReadProjectFile(folder.File("p.tvp"), read, error)) << error;
        EXPECT_EQ(read.parameters.printer, c.read);
        EXPECT_EQ(read.warnings.size(), c.warnings);
    }
}

// The milling tool is written only when it is not the default, and a value out of its range
// keeps the default with a warning.
TEST_F(ProjectFileTest, TheMillingToolSurvivesAndIsWrittenOnlyWhenNotTheDefault) {
    ProjectData d;
    d.parameters.millingTool = MillingTool{0.5f, 22.0f, EndMill::Ball};
    std::string error;
    ASSERT_TRUE(WriteProjectFile(folder.File("t.tvp"), d, error));
    const std::string text = ReadFile(folder.File("t.tvp"));
    for (const char* line : {"toolRadius       = 0.5\n", "fluteLength      = 22\n", "endMill          = ball\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
    ProjectData read;
    ASSERT_TRUE(ReadProjectFile(folder.File("t.tvp"), read, error));
    EXPECT_EQ(read.parameters.millingTool, d.parameters.millingTool);

    ASSERT_TRUE(WriteProjectFile(folder.File("none.tvp"), ProjectData{}, error));
    const std::string none = ReadFile(folder.File("none.tvp"));
    for (const char* key : {"toolRadius", "fluteLength", "endMill"})
        EXPECT_EQ(none.find(key), std::string::npos) << key;

    const struct {
        const char* lines;
        MillingTool read;
        size_t warnings;
    } cases[] = {
        {"toolRadius = 0\nfluteLength = 500\nendMill = flat\n", {0.0f, 500.0f, EndMill::Flat}, 0},
        {"toolRadius = 30\nfluteLength = 0\n", MillingTool{}, 2},
        {"toolRadius = -1\nfluteLength = nan\nendMill = bull\n", MillingTool{}, 2},
        {"toolRadius = 2.5\nfluteLength = 501\n", {2.5f, MillingTool{}.fluteLength, EndMill::Flat}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        WriteFile(folder.File("t.tvp"), "[project]\nversion = 2\n\n" + kParameterBlock + c.lines);
        ProjectData stored;
        ASSERT_TRUE(ReadProjectFile(folder.File("t.tvp"), stored, error)) << error;
        EXPECT_EQ(stored.parameters.millingTool, c.read);
        EXPECT_EQ(stored.warnings.size(), c.warnings);
    }
}

TEST_F(ProjectFileTest, PathsOutsideTheProjectFolderAndMissingFiles) {
    std::filesystem::create_directories(folder.Path() / "projects");
    ProjectData d;
    d.objects.push_back({folder.File("parts/box.step")});
    d.objects.push_back({"/nowhere/gone.stl"});
    std::string error;
    const std::string path = folder.File("projects/p.tvp");
    ASSERT_TRUE(WriteProjectFile(path, d, error));
    const std::string text = ReadFile(path);
    EXPECT_NE(text.find("path  = ../parts/box.step\n"), std::string::npos) << text;

    ProjectData read;
    ASSERT_TRUE(ReadProjectFile(path, read, error));
    ASSERT_EQ(read.objects.size(), 2u);
    EXPECT_EQ(read.objects[0].path, std::filesystem::canonical(folder.File("parts/box.step")).string());
    // A file that does not exist keeps the stored text, so its import can name it.
    EXPECT_EQ(read.objects[1].path, "/nowhere/gone.stl");
}

// A relative path is the project folder's, whether the file is there or not: never a file of
// that name in the working folder.
TEST_F(ProjectFileTest, RelativePathsAreTakenInTheProjectFolderOnly) {
    std::filesystem::create_directories(folder.Path() / "projects");
    std::filesystem::create_directories(folder.Path() / "work");
    WriteFile(folder.File("work/part.stl"), "solid x\nendsolid x\n");
    const std::string path = folder.File("projects/p.tvp");
    WriteFile(path, "[project]\nversion = 2\nfixture = f.fixture\n[object.0]\npath = part.stl\n");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path() / "work");
    ProjectData read;
    std::string error;
    const bool ok = ReadProjectFile("../projects/p.tvp", read, error);
    std::filesystem::current_path(before);
    ASSERT_TRUE(ok) << error;
    ASSERT_EQ(read.objects.size(), 1u);
    const std::filesystem::path projects = std::filesystem::canonical(folder.Path() / "projects");
    EXPECT_EQ(read.objects[0].path, (projects / "part.stl").string());
    EXPECT_EQ(read.fixture, (projects / "f.fixture").string());

    // Written back as it was read.
    ASSERT_TRUE(WriteProjectFile(path, read, error));
    EXPECT_NE(ReadFile(path).find("path  = part.stl\n"), std::string::npos) << ReadFile(path);
}

TEST_F(ProjectFileTest, OpenAndWriteErrors) {
    ProjectData d;
    d.objects.resize(3);
    std::string error;
    EXPECT_FALSE(ReadProjectFile(folder.File("none.tvp"), d, error));
    EXPECT_EQ(error, "Could not open file: " + folder.File("none.tvp"));
    EXPECT_TRUE(d.objects.empty());

    // Open Project must not take another file for an empty design.
    for (const char* text : {"[fixture]\nmodelA = a.step\nmodelB = b.step\n", "ISO-10303-21;\nHEADER;\n",
                             "[project]\nfixture = f.fixture\n", "version = 2\n[object.0]\npath = a.stl\n"}) {
        const std::string other = folder.File("other.txt");
        WriteFile(other, text);
        EXPECT_FALSE(ReadProjectFile(other, d, error)) << text;
        EXPECT_EQ(error, "Not a Tavrel project: " + other);
        EXPECT_TRUE(d.objects.empty());
    }

    const std::string bad = folder.File("no/such/folder/p.tvp");
    EXPECT_FALSE(WriteProjectFile(bad, ProjectData{}, error));
    EXPECT_EQ(error, "Could not write file: " + bad);
}

TEST_F(ProjectFileTest, RewriteReplacesThePreviousFile) {
    const std::string path = folder.File("p.tvp");
    WriteFile(path, std::string(10000, 'x'));
    std::string error;
    ASSERT_TRUE(WriteProjectFile(path, ProjectData{}, error));
    EXPECT_EQ(ReadFile(path).rfind("[project]\n", 0), 0u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 3);
}

struct ReadCase {
    const char* name;
    std::string text;
    std::function<void(const ProjectData&)> check;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ProjectReaderCases : public ProjectFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ProjectReaderCases, Reads) {
    WriteFile(folder.File("case.tvp"), "[project]\nversion = 2\n" + GetParam().text);
    ProjectData d;
    std::string error;
    ASSERT_TRUE(ReadProjectFile(folder.File("case.tvp"), d, error));
    GetParam().check(d);
}

INSTANTIATE_TEST_SUITE_P(
    Tolerance, ProjectReaderCases,
    ::testing::Values(
        ReadCase{"SectionIndicesAreIgnored", "[object.7]\npath=a\n[object.2]\npath=b\n",
                 [](const ProjectData& d) {
                     ASSERT_EQ(d.objects.size(), 2u);
                     EXPECT_EQ(std::filesystem::path(d.objects[0].path).filename(), "a");
                     EXPECT_EQ(std::filesystem::path(d.objects[1].path).filename(), "b");
                 }},
        ReadCase{"EmptySprueSectionGivesDefaults", "[sprue]\n",
                 [](const ProjectData& d) {
                     EXPECT_TRUE(d.hasSprue);
                     EXPECT_EQ(d.radius, 2.5f);
                     EXPECT_EQ(d.draftAngleDeg, 1.0f);
                     EXPECT_EQ(d.coldSlugDepth, 5.0f);
                     EXPECT_EQ(d.pathEnd, glm::vec3(0.0f));
                     EXPECT_EQ(d.ipType, InjectionType::Radial);
                 }},
        ReadCase{"InjectionTypeFollowsY", "[sprue]\nipType = radial\nipY = 12\n",
                 [](const ProjectData& d) { EXPECT_EQ(d.ipType, InjectionType::Axial); }},
        ReadCase{"Booleans", "[object.0]\nmirrorX = yes\nmirrorZ = 1\n[object.1]\nmirrorX = True\nmirrorZ = on\n",
                 [](const ProjectData& d) {
                     ASSERT_EQ(d.objects.size(), 2u);
                     EXPECT_TRUE(d.objects[0].mirrorX);
                     EXPECT_TRUE(d.objects[0].mirrorZ);
                     EXPECT_FALSE(d.objects[1].mirrorX);
                     EXPECT_FALSE(d.objects[1].mirrorZ);
                 }},
        ReadCase{"MalformedNumbersTakeDefaults",
                 "[object.0]\nscale = 3\nscale = abc\nposX = 3.5mm\n[gate.0]\nparentIndex = 99999999999\n"
                 "normalY = x\nlocalNormalZ =\nposX = 1e99\n[sprue]\nradius = ?\n",
                 [](const ProjectData& d) {
                     ASSERT_EQ(d.objects.size(), 1u);
                     EXPECT_EQ(d.objects[0].scale, 1.0f);
                     EXPECT_EQ(d.objects[0].posX, 3.5f);
                     ASSERT_EQ(d.gates.size(), 1u);
                     EXPECT_EQ(d.gates[0].parentIndex, -1);
                     EXPECT_EQ(d.gates[0].normal.y, 1.0f);
                     EXPECT_EQ(d.gates[0].localNormal.z, 1.0f);
                     EXPECT_EQ(d.gates[0].pos.x, 0.0f);
                     EXPECT_EQ(d.radius, 2.5f);
                 }},
        ReadCase{"ParameterKeepsItsEarlierValue",
                 "[parameters]\nventWidth = abc\nventLength = 7\nventLength = abc\ngateOverrun=x\n",
                 [](const ProjectData& d) {
                     EXPECT_EQ(d.parameters.ventWidth, 2.0f);
                     EXPECT_EQ(d.parameters.ventLength, 7.0f);
                     EXPECT_EQ(d.parameters.gateOverrun, 0.0f);
                 }},
        ReadCase{"CommentsSpacesAndBrackets",
                 "# [sprue]\n   [ gate.0 ]   \nposX=4\n[sprue\nradius=9\n[vent.3\nposY=2\n[ejector.1]\nposZ=-1\n"
                 "[runner.0]\r\npointX = 6\r\n[mystery]\nposX=5\n",
                 [](const ProjectData& d) {
                     EXPECT_FALSE(d.hasSprue);
                     ASSERT_EQ(d.gates.size(), 1u);
                     EXPECT_EQ(d.gates[0].pos.x, 4.0f);
                     ASSERT_EQ(d.vents.size(), 1u);
                     EXPECT_EQ(d.vents[0].pos.y, 2.0f);
                     ASSERT_EQ(d.ejectors.size(), 1u);
                     EXPECT_EQ(d.ejectors[0].z, -1.0f);
                     ASSERT_EQ(d.runnerPoints.size(), 1u);
                     EXPECT_EQ(d.runnerPoints[0].x, 6.0f);
                 }},
        ReadCase{"OlderFileWithoutGateOverrun", "[parameters]\ngateDiameter = 0\n",
                 [](const ProjectData& d) {
                     EXPECT_EQ(d.version, 2);
                     EXPECT_EQ(d.parameters.gateOverrun, 0.0f);
                     EXPECT_EQ(d.parameters.gateDiameter, 0.0f);
                 }}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tavrel
