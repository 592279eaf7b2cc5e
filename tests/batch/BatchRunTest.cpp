#include "TestFiles.h"

#include "BatchOptions.h"
#include "BatchRun.h"

#include "mould/VerifiedCut.h"
#include "mould/WorldPlacement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace tavrel {
namespace {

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
    EXPECT_TRUE(ParseBatchOptions({"--help"}, error)->help);

    const std::pair<std::vector<std::string>, std::string> bad[] = {
        {{}, "no command given"},
        {{"build", "p.tvp"}, "unknown command 'build'"},
        {{"generate", "p.tvp"}, "--out BASE is required"},
        {{"generate", "--out", "x"}, "no project file given"},
        {{"generate", "p.tvp", "--out", "x", "--lift", "far"}, "--lift needs a number, got 'far'"},
        {{"generate", "p.tvp", "--out", "x", "--verbose"}, "unknown option '--verbose'"},
        {{"generate", "p.tvp", "--out"}, "--out needs a value"},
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

TEST_F(BatchRunTest, DemoProjectWritesBothHalvesAndReports) {
    const int status = Run(kDemo, true);
    EXPECT_TRUE(status == 0 || status == 3) << err.str();
    const std::string json = out.str();
    for (const char* key : {"\"shotVolume\":", "\"halves\":[{\"label\":\"Fixture 1\"", "\"removedVolume\":",
                            "\"draft\":{\"verdict\":", "\"separation\":{\"verdict\":\"PASS\"", "\"warnings\":[]"}) {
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

} // namespace
} // namespace tavrel
