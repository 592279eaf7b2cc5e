#include "support/TestFiles.h"

#include "BatchOptions.h"
#include "BatchRun.h"

#include "mould/VerifiedCut.h"
#include "mould/WorldPlacement.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tavrel {
namespace {

const std::string kDemo = std::string(TAVREL_SOURCE_DIR) + "/examples/demo.tvp";

TEST(BatchShrinkage, OptionTakesAPercentageFromZeroToFive) {
    std::string error;
    const auto options = ParseBatchOptions({"generate", "p.tvp", "--out", "x", "--shrinkage", "0.6"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->shrinkage, 0.6);
    EXPECT_FALSE(ParseBatchOptions({"generate", "p.tvp", "--out", "x"}, error)->shrinkage);
    for (const char* bad : {"7", "-1"}) {
        EXPECT_FALSE(ParseBatchOptions({"generate", "p.tvp", "--out", "x", "--shrinkage", bad}, error));
        EXPECT_EQ(error, "--shrinkage needs a percentage from 0 to 5");
    }
}

TEST(BatchShrinkage, OverridesTheProjectAndReportsTheAllowanceAndBothVolumes) {
    test::TempFolder folder;
    double halfVolume[2][2] = {};
    for (int run = 0; run < 2; ++run) {
        BatchOptions options;
        options.project = kDemo;
        options.outBase = folder.File(run == 0 ? "plain" : "shrunk");
        options.json = true;
        if (run == 1) options.shrinkage = 2.0;
        std::ostringstream out, err;
        const int status = RunBatch(options, out, err);
        ASSERT_TRUE(status == 0 || status == 3) << err.str();
        const std::string json = out.str();
        const std::string expected =
            run == 0 ? "\"shrinkage\":{\"x\":0,\"y\":0,\"z\":0}" : "\"shrinkage\":{\"x\":2,\"y\":2,\"z\":2}";
        EXPECT_NE(json.find(expected), std::string::npos) << json;
        EXPECT_NE(json.find("\"mouldedPartVolume\":"), std::string::npos);
        for (int half = 0; half < 2; ++half) {
            const auto shape = ReadStepShape(options.outBase + (half == 0 ? "_a.step" : "_b.step"));
            ASSERT_TRUE(shape && !shape->IsNull());
            halfVolume[run][half] = ShapeVolume(*shape);
        }
    }
    // The larger cavities leave less steel in both halves.
    EXPECT_LT(halfVolume[1][0], halfVolume[0][0]);
    EXPECT_LT(halfVolume[1][1], halfVolume[0][1]);
}

} // namespace
} // namespace tavrel
