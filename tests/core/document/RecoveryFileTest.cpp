#include "support/TestFiles.h"

#include "document/RecoveryFile.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tavrel {
namespace {

TEST(RecoveryFileTest, KeepsTheDesignAndWhereItWasSaved) {
    test::TempFolder folder;
    const auto file = folder.Path() / "config" / "recovery.tvp";
    EXPECT_FALSE(ReadRecoveryFile(file));

    ProjectData data;
    data.ejectors = {glm::vec3(1, 2, 3)};
    data.hasSprue = true;
    for (const std::string& path : {std::string(), folder.File("design.tvp")}) {
        ASSERT_TRUE(WriteRecoveryFile(file, data, path));
        const auto read = ReadRecoveryFile(file);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->projectPath, path);
        EXPECT_EQ(read->data.ejectors, data.ejectors);
        EXPECT_TRUE(read->data.hasSprue);
        EXPECT_EQ(read->writtenAt.size(), 16u) << read->writtenAt;
    }
    RemoveRecoveryFile(file);
    EXPECT_FALSE(std::filesystem::exists(file));
}

} // namespace
} // namespace tavrel
