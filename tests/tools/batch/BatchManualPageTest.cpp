// The manual page of tavrel-batch is written by hand; its options must stay those of the
// help text, which is the one the program prints.
#include "BatchOptions.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

namespace tavrel {
namespace {

// The long options named in the text ("--fail-below", "--3mf").
std::set<std::string> LongOptions(const std::string& text) {
    static const std::regex option(R"(--[a-z0-9][a-z0-9-]*)");
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
        found.insert(it->str());
    return found;
}

// The page as a reader sees it: roff writes a hyphen as "\-".
std::string ManualPageText() {
    const std::filesystem::path page = std::filesystem::path(TAVREL_SOURCE_DIR) / "docs" / "man" / "tavrel-batch.1";
    std::string text = test::ReadFile(page.string());
    for (size_t at = text.find("\\-"); at != std::string::npos; at = text.find("\\-", at))
        text.erase(at, 1);
    return text;
}

TEST(BatchManualPage, FindsLongOptionsWithDigitsAndHyphens) {
    EXPECT_EQ(LongOptions("[--3mf] --printer-xy PCT, --json."),
              (std::set<std::string>{"--3mf", "--json", "--printer-xy"}));
}

TEST(BatchManualPage, NamesEveryOptionOfTheHelpTextAndNoOther) {
    const std::string page = ManualPageText();
    ASSERT_FALSE(page.empty());
    const std::set<std::string> help = LongOptions(kBatchUsage);
    const std::set<std::string> documented = LongOptions(page);
    for (const std::string& option : help)
        EXPECT_TRUE(documented.count(option)) << option << " is in --help but not in docs/man/tavrel-batch.1";
    for (const std::string& option : documented)
        EXPECT_TRUE(help.count(option)) << option << " is in docs/man/tavrel-batch.1 but not in --help";
}

TEST(BatchManualPage, DescribesBothCommandsAndTheExitStatus) {
    const std::string page = ManualPageText();
    for (const char* part : {".SH SYNOPSIS", ".SH OPTIONS", ".SH \"EXIT STATUS\"", "generate", "advise"})
        EXPECT_NE(page.find(part), std::string::npos) << part;
}

} // namespace
} // namespace tavrel
