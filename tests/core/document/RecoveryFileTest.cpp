#include "support/TestFiles.h"

#include "document/RecoveryFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>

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
}

// Two instances share the folder: each writes and deletes its own copy, and a copy is offered
// (claimed by one finder at a time) only once its instance is gone.
TEST(RecoveryFileTest, CopiesBelongToTheirInstanceUntilItIsGone) {
    test::TempFolder folder;
    const auto shared = folder.Path() / "recovery";
    ProjectData data;
    data.ejectors = {glm::vec3(4, 5, 6)};
    auto first = std::make_unique<RecoverySlot>(shared);
    RecoverySlot second(shared);
    ASSERT_TRUE(first->Enabled() && second.Enabled());
    EXPECT_NE(first->CopyPath(), second.CopyPath());
    ASSERT_TRUE(first->Write(data, "/projects/first.tvp"));
    EXPECT_TRUE(second.FindOrphans().empty()) << "the first instance still runs";
    second.Remove();
    EXPECT_TRUE(std::filesystem::exists(first->CopyPath()));

    const std::filesystem::path left = first->CopyPath();
    first.reset(); // gone without deleting its copy
    ASSERT_TRUE(std::filesystem::exists(left));
    {
        RecoverySlot third(shared);
        std::vector<OrphanedCopy> orphans = second.FindOrphans();
        ASSERT_EQ(orphans.size(), 1u);
        EXPECT_EQ(orphans[0].File(), left);
        EXPECT_TRUE(third.FindOrphans().empty()) << "claimed by the second while it decides";
    }

    std::vector<OrphanedCopy> orphans = second.FindOrphans();
    ASSERT_EQ(orphans.size(), 1u);
    ASSERT_TRUE(second.Adopt(orphans[0]));
    EXPECT_FALSE(std::filesystem::exists(left));
    const auto adopted = ReadRecoveryFile(second.CopyPath());
    ASSERT_TRUE(adopted);
    EXPECT_EQ(adopted->projectPath, "/projects/first.tvp");
    EXPECT_EQ(adopted->data.ejectors, data.ejectors);
    EXPECT_TRUE(second.FindOrphans().empty());
}

TEST(RecoveryFileTest, OrphansComeNewestFirstAndDiscardingDeletesThem) {
    test::TempFolder folder;
    const auto shared = folder.Path() / "recovery";
    ProjectData data;
    ASSERT_TRUE(WriteRecoveryFile(shared / "old.tvp", data, "old"));
    ASSERT_TRUE(WriteRecoveryFile(shared / "new.tvp", data, "new"));
    std::filesystem::last_write_time(shared / "old.tvp",
                                     std::filesystem::last_write_time(shared / "new.tvp") - std::chrono::hours(1));
    RecoverySlot slot(shared);
    std::vector<OrphanedCopy> orphans = slot.FindOrphans();
    ASSERT_EQ(orphans.size(), 2u);
    EXPECT_EQ(orphans[0].File().filename(), "new.tvp");
    EXPECT_EQ(orphans[1].File().filename(), "old.tvp");
    orphans[1].Discard();
    EXPECT_FALSE(std::filesystem::exists(shared / "old.tvp"));
    EXPECT_FALSE(std::filesystem::exists(shared / "old.lock"));

    RecoverySlot off{std::filesystem::path()};
    EXPECT_FALSE(off.Enabled());
    EXPECT_FALSE(off.Write(data, ""));
    EXPECT_TRUE(off.FindOrphans().empty());
}

} // namespace
} // namespace tavrel
