#include "widgets/WxPrompts.h"
#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/toplevel.h>

namespace tavrel {
namespace {

TEST(WxPrompts, MapsTheFourFormsToMessageBoxStyles) {
    EXPECT_EQ(MessageBoxStyle(MessageStyle::Error), wxOK | wxICON_ERROR);
    EXPECT_EQ(MessageBoxStyle(MessageStyle::Warning), wxOK | wxICON_WARNING);
    EXPECT_EQ(MessageBoxStyle(MessageStyle::Information), wxOK | wxICON_INFORMATION);
    EXPECT_EQ(MessageBoxStyle(MessageStyle::Question), wxYES_NO | wxICON_QUESTION);
    EXPECT_EQ(MessageBoxStyle(MessageStyle::WarningQuestion), wxYES_NO | wxICON_WARNING);
}

struct AnswerCase {
    MessageStyle style;
    int dialogAnswer;
    MessageAnswer expected;
};

void PrintTo(const AnswerCase& c, std::ostream* out) {
    *out << "style " << static_cast<int>(c.style) << " answered " << c.dialogAnswer;
}

class WxPromptsAnswerTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(WxPromptsAnswerTest, OnlyYesContinuesAQuestion) {
    test::ModalAnswerer answerer;
    answerer.messageAnswer = GetParam().dialogAnswer;
    WxPrompts prompts;
    EXPECT_EQ(prompts.ShowMessage("Mould generated successfully.", "Generate Mould", GetParam().style),
              GetParam().expected);
    ASSERT_EQ(answerer.messages.size(), 1u);
    EXPECT_EQ(answerer.messages[0].caption, "Generate Mould");
    EXPECT_EQ(answerer.messages[0].text, "Mould generated successfully.");
}

INSTANTIATE_TEST_SUITE_P(Answers, WxPromptsAnswerTest,
                         testing::Values(AnswerCase{MessageStyle::Question, wxID_YES, MessageAnswer::Yes},
                                         AnswerCase{MessageStyle::Question, wxID_NO, MessageAnswer::No},
                                         AnswerCase{MessageStyle::Question, wxID_CANCEL, MessageAnswer::No},
                                         AnswerCase{MessageStyle::WarningQuestion, wxID_YES, MessageAnswer::Yes},
                                         AnswerCase{MessageStyle::WarningQuestion, wxID_NO, MessageAnswer::No},
                                         AnswerCase{MessageStyle::Error, wxID_OK, MessageAnswer::Ok},
                                         AnswerCase{MessageStyle::Information, wxID_OK, MessageAnswer::Ok}));

TEST(WxPrompts, SaveChangesQuestionHasThreeAnswersAndTheWarningIcon) {
    const std::pair<int, SaveChoice> cases[] = {
        {wxID_YES, SaveChoice::Save}, {wxID_NO, SaveChoice::DontSave}, {wxID_CANCEL, SaveChoice::Cancel}};
    for (const auto& [button, choice] : cases) {
        test::ModalAnswerer answerer;
        answerer.messageAnswer = button;
        EXPECT_EQ(WxPrompts().AskSaveChanges("Save changes to demo before closing?", "Unsaved Changes"), choice);
        ASSERT_EQ(answerer.messages.size(), 1u);
        EXPECT_EQ(answerer.messages[0].text, "Save changes to demo before closing?");
        EXPECT_EQ(answerer.messages[0].style & (wxYES_NO | wxCANCEL | wxICON_WARNING),
                  wxYES_NO | wxCANCEL | wxICON_WARNING);
    }
}

TEST(WxPrompts, MessagesKeepNonAsciiText) {
    test::ModalAnswerer answerer;
    WxPrompts().ShowMessage("Could not open file: /tmp/m\xC3\xB6ld.step", "Import failed", MessageStyle::Error);
    ASSERT_EQ(answerer.messages.size(), 1u);
    EXPECT_EQ(answerer.messages[0].text, "Could not open file: /tmp/m\xC3\xB6ld.step");
}

wxTopLevelWindow* FindTopLevel(const wxString& title) {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* top = dynamic_cast<wxTopLevelWindow*>(window); top && top->GetTitle() == title && top->IsShown())
            return top;
    return nullptr;
}

TEST(WxPrompts, ProgressDialogLivesAsLongAsTheDisplay) {
    WxPrompts prompts;
    {
        auto progress = prompts.OpenProgress("Importing File", "Reading STEP file...", 5);
        test::PumpEvents();
        wxTopLevelWindow* dialog = FindTopLevel("Importing File");
        ASSERT_NE(dialog, nullptr);
        progress->Update(2, "Tessellating...");
        test::PumpEvents();
        EXPECT_TRUE(dialog->IsShown());
    }
    test::PumpEvents();
    EXPECT_EQ(FindTopLevel("Importing File"), nullptr);
}

TEST(WxPrompts, SaveDialogAsksWithTheGivenDefaultsAndCancelGivesNothing) {
    test::ModalAnswerer answerer;
    answerer.otherAnswer = wxID_CANCEL;
    answerer.onOther = [](wxDialog* dialog) {
        auto* files = dynamic_cast<wxFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        EXPECT_EQ(files->GetMessage(), "Export Mould Halves");
        EXPECT_EQ(files->GetFilename(), "part");
        EXPECT_EQ(files->GetWildcard(), "STEP files (*.step;*.stp)|*.step;*.stp|All files (*.*)|*.*");
        EXPECT_TRUE(files->GetWindowStyle() & wxFD_SAVE);
        EXPECT_FALSE(files->GetWindowStyle() & wxFD_OVERWRITE_PROMPT);
    };
    const auto chosen = WxPrompts().ChooseSaveFile("Export Mould Halves", "/tmp", "part",
                                                   "STEP files (*.step;*.stp)|*.step;*.stp|All files (*.*)|*.*",
                                                   OverwritePrompt::None);
    EXPECT_EQ(answerer.otherDialogs, 1);
    EXPECT_FALSE(chosen.has_value());
}

// The export's format follows the filter the user leaves chosen in the dialog.
TEST(WxPrompts, SaveDialogWithFilterReportsTheChosenFilter) {
    test::ModalAnswerer answerer;
    answerer.otherAnswer = wxID_OK;
    answerer.onOther = [](wxDialog* dialog) {
        auto* files = dynamic_cast<wxFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        EXPECT_FALSE(files->GetWindowStyle() & wxFD_OVERWRITE_PROMPT) << "the export asks itself";
        EXPECT_EQ(files->GetFilterIndex(), 0) << "STEP stays the first choice";
        files->SetFilterIndex(2);
    };
    const auto chosen = WxPrompts().ChooseSaveFileAndFilter(
        "Export Mould Halves", "/tmp", "part",
        "STEP files (*.step;*.stp)|*.step;*.stp|STL files (*.stl)|*.stl|3MF files (*.3mf)|*.3mf|All files (*.*)|*.*");
    EXPECT_EQ(answerer.otherDialogs, 1);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->filter, 2);

    answerer.otherAnswer = wxID_CANCEL;
    answerer.onOther = nullptr;
    EXPECT_FALSE(WxPrompts().ChooseSaveFileAndFilter("Export Mould Halves", "/tmp", "part", "STL files (*.stl)|*.stl"));
}

TEST(WxPrompts, SaveDialogAsksBeforeOverwritingOnlyWhenTold) {
    test::ModalAnswerer answerer;
    bool prompts = false;
    answerer.onOther = [&prompts](wxDialog* dialog) {
        prompts = dialog->GetWindowStyle() & wxFD_OVERWRITE_PROMPT;
    };
    WxPrompts().ChooseSaveFile("Save Fixture", "/tmp", "a.fixture", "Fixture files (*.fixture)|*.fixture",
                               OverwritePrompt::Ask);
    EXPECT_EQ(answerer.otherDialogs, 1);
    EXPECT_TRUE(prompts);
}

} // namespace
} // namespace tavrel
