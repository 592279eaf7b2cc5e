#include "mould/GenerateMould.h"
#include "support/RecordingSeams.h"
#include "support/TestFiles.h"
#include "support/TestShapes.h"

#include "core/scene/SceneScenario.h"

#include "mould/ExportHalves.h"
#include "mould/WorldPlacement.h"

#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <GProp_GProps.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Writer.hxx>
#include <TopExp_Explorer.hxx>
#include <gtest/gtest.h>

#include <regex>

namespace tavrel {
namespace {

using test::RecordingPrompts;
using test::TempFolder;
using test::WriteFile;

const char* const kExportWildcard =
    "STEP files (*.step;*.stp)|*.step;*.stp|STL files (*.stl)|*.stl|3MF files (*.3mf)|*.3mf|All files (*.*)|*.*";

double Volume(const TopoDS_Shape& shape) {
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props.Mass();
}

class ExportDialogue : public ::testing::Test {
protected:
    TempFolder folder;
    RecordingPrompts prompts;
};

TEST_F(ExportDialogue, NeedsAGeneratedMould) {
    EXPECT_FALSE(ChooseExportPaths(MouldState::NotGenerated, "", prompts));
    EXPECT_EQ(prompts.events, (std::vector<std::string>{
                                  "message Information|Export|Mould must be generated before it can be exported."}));
}

TEST_F(ExportDialogue, AsksAfterEditsAndStopsOnNo) {
    prompts.answer = MessageAnswer::No;
    EXPECT_FALSE(ChooseExportPaths(MouldState::EditedSinceGeneration, "", prompts));
    ASSERT_EQ(prompts.events.size(), 1u);
    EXPECT_EQ(prompts.events[0],
              "message WarningQuestion|Export|An edit has been made since the last Mould Generation, some "
              "features may not be reflected. Would you like to continue?");
}

TEST_F(ExportDialogue, DerivesBothNamesFromTheChosenBase) {
    const std::string project = folder.File("design.tvp");
    for (const char* chosen : {"mould.step", "mould"}) {
        prompts.events.clear();
        prompts.fileChoice = folder.File(chosen);
        const auto paths = ChooseExportPaths(MouldState::Generated, project, prompts);
        ASSERT_TRUE(paths) << chosen;
        EXPECT_EQ(paths->format, ExportFormat::Step);
        EXPECT_EQ(paths->files, (std::vector<std::string>{folder.File("mould_a.step"), folder.File("mould_b.step")}));
        EXPECT_EQ(prompts.events, (std::vector<std::string>{"save dialog Export Mould Halves|" +
                                                            folder.Path().string() + "|design|" + kExportWildcard}));
    }
}

// The filter chosen in the file dialog decides what is written, whatever extension was typed.
TEST_F(ExportDialogue, TheChosenFilterDecidesTheFormatAndTheFiles) {
    const struct {
        int filter;
        ExportFormat format;
        std::vector<std::string> names;
    } cases[] = {
        {0, ExportFormat::Step, {"mould_a.step", "mould_b.step"}},
        {1, ExportFormat::Stl, {"mould_a.stl", "mould_b.stl"}},
        {2, ExportFormat::ThreeMf, {"mould.3mf"}},
        {3, ExportFormat::Step, {"mould_a.step", "mould_b.step"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        prompts.fileChoice = folder.File("mould.step");
        prompts.filterChoice = c.filter;
        const auto choice = ChooseExportPaths(MouldState::Generated, "", prompts);
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->format, c.format);
        EXPECT_EQ(choice->base, folder.File("mould"));
        std::vector<std::string> expected;
        for (const std::string& name : c.names)
            expected.push_back(folder.File(name));
        EXPECT_EQ(choice->files, expected);
    }
}

TEST_F(ExportDialogue, TheOverwriteQuestionNamesThePrintFilesOfTheChosenFormat) {
    WriteFile(folder.File("mould_a.step"), "old");
    WriteFile(folder.File("mould.3mf"), "old");
    prompts.fileChoice = folder.File("mould");
    prompts.filterChoice = 2;
    prompts.answer = MessageAnswer::No;
    EXPECT_FALSE(ChooseExportPaths(MouldState::Generated, "", prompts));
    EXPECT_EQ(prompts.Messages(), (std::vector<std::string>{"message Question|Export|The following file(s) already "
                                                            "exist:\n\nmould.3mf\n\nOverwrite?"}));
    prompts.events.clear();
    prompts.filterChoice = 1;
    EXPECT_TRUE(ChooseExportPaths(MouldState::Generated, "", prompts)) << "no STL file is there yet";
    EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(ExportDialogue, OverwriteQuestionListsTheExistingFilesOnly) {
    WriteFile(folder.File("mould_b.step"), "old");
    prompts.fileChoice = folder.File("mould.stp");
    prompts.answer = MessageAnswer::No;
    EXPECT_FALSE(ChooseExportPaths(MouldState::Generated, "", prompts));
    EXPECT_EQ(prompts.events.front(), std::string("save dialog Export Mould Halves|||") + kExportWildcard);
    EXPECT_EQ(prompts.Messages(), (std::vector<std::string>{"message Question|Export|The following file(s) already "
                                                            "exist:\n\nmould_b.step\n\nOverwrite?"}));
    prompts.answer = MessageAnswer::Yes;
    EXPECT_TRUE(ChooseExportPaths(MouldState::Generated, "", prompts));
}

TEST_F(ExportDialogue, EmptyNameAndCancel) {
    EXPECT_FALSE(ChooseExportPaths(MouldState::Generated, "", prompts)) << "cancelled";
    prompts.fileChoice = folder.Path().string() + "/";
    EXPECT_FALSE(ChooseExportPaths(MouldState::Generated, "", prompts));
    EXPECT_EQ(prompts.Messages(),
              (std::vector<std::string>{"message Information|Export|Please enter a filename for the export."}));
}

class ExportWriter : public ::testing::Test {
protected:
    SceneObject Half(double y) {
        SceneObject half;
        half.isPart = 0;
        half.shape = BRepPrimAPI_MakeBox(gp_Pnt(0, y, 0), 10, 10, 10).Shape();
        half.hasSolid = true;
        half.posX = 100.0f;
        return half;
    }
    TempFolder folder;
    RecordingPrompts prompts;
    Scene scene;
};

TEST_F(ExportWriter, WritesTheFirstTwoHalvesInWorldSpace) {
    scene.fixtureHalves = {Half(0), Half(-10), Half(-20)};
    scene.fixtureHalves[1].cutShape = BRepPrimAPI_MakeBox(5, 5, 5).Shape();
    scene.fixtureHalves[1].hasCutShape = true;
    ExportMouldHalves(scene, folder.File("m_a.step"), folder.File("m_b.step"), prompts);
    EXPECT_EQ(prompts.Messages(),
              (std::vector<std::string>{"message Information|Export Complete|Fixtures exported successfully."}));
    const auto a = ReadStepShape(folder.File("m_a.step"));
    const auto b = ReadStepShape(folder.File("m_b.step"));
    ASSERT_TRUE(a && b);
    EXPECT_NEAR(Volume(*a), 1000.0, 1e-6);
    EXPECT_NEAR(Volume(*b), 125.0, 1e-6) << "the cut shape, not the blank";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 2);
}

TEST_F(ExportWriter, FailuresAreReportedAndNeverCalledSuccess) {
    ExportMouldHalves(scene, "a", "b", prompts);
    EXPECT_EQ(prompts.Messages(),
              (std::vector<std::string>{"message Warning|Export Failed|No fixtures loaded to export."}));

    prompts.events.clear();
    SceneObject lost;
    lost.sourcePath = folder.File("gone.step");
    scene.fixtureHalves = {Half(0), lost};
    const std::string badPath = folder.File("no/such/folder/m_a.step");
    ExportMouldHalves(scene, badPath, folder.File("m_b.step"), prompts);
    EXPECT_EQ(prompts.Messages(),
              (std::vector<std::string>{"message Error|Export Failed|Failed to write: " + badPath,
                                        "message Error|Export Failed|Failed to re-read: " + folder.File("gone.step")}));

    prompts.events.clear();
    ExportMouldHalves(scene, "", "", prompts);
    EXPECT_TRUE(prompts.Messages().empty()) << "nothing written, nothing claimed";
}

int CountSolids(const TopoDS_Shape& shape) {
    int count = 0;
    for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next())
        ++count;
    return count;
}

int CountMatches(const std::string& text, const std::regex& pattern) {
    return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), {}));
}

class ExportOfACutMould : public test::SceneScenario {};

TEST_F(ExportOfACutMould, EachHalfIsOneProductWithoutAssembly) {
    // A slab through the whole of half A splits it into two solids.
    AddPartBox({-70, 10, -60}, {140, 5, 120});
    ASSERT_TRUE(GenerateMould(scene));
    ASSERT_TRUE(scene.fixtureHalves[0].hasCutShape);
    ASSERT_EQ(scene.fixtureHalves[0].cutShape.ShapeType(), TopAbs_COMPOUND);
    ASSERT_EQ(CountSolids(scene.fixtureHalves[0].cutShape), 2);
    prompts.events.clear();

    STEPControl_Writer registersTheOptions;
    const int optionBefore = Interface_Static::IVal("write.step.assembly");
    ExportMouldHalves(scene, folder.File("m_a.step"), folder.File("m_b.step"), prompts);
    EXPECT_EQ(prompts.Messages(),
              (std::vector<std::string>{"message Information|Export Complete|Fixtures exported successfully."}));
    EXPECT_EQ(Interface_Static::IVal("write.step.assembly"), optionBefore) << "nothing is left set for the process";
    for (const char* name : {"m_a.step", "m_b.step"}) {
        const std::string text = test::ReadFile(folder.File(name));
        EXPECT_EQ(text.find("NEXT_ASSEMBLY_USAGE_OCCURRENCE"), std::string::npos) << name;
        EXPECT_EQ(CountMatches(text, std::regex(R"(=\s*PRODUCT\s*\()")), 1) << name;
    }
    const auto a = ReadStepShape(folder.File("m_a.step"));
    ASSERT_TRUE(a);
    EXPECT_EQ(CountSolids(*a), 2);
    EXPECT_NEAR(Volume(*a), Volume(scene.fixtureHalves[0].cutShape), 1e-3);
}

} // namespace
} // namespace tavrel
