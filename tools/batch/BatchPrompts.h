#pragma once

#include "document/MeshUploader.h"
#include "document/UserPrompts.h"

#include <ostream>
#include <string>
#include <vector>

namespace tavrel {

// Prompts of a run without a user: progress and messages go to the error stream,
// warnings and errors are kept for the report, questions are answered No.
class BatchPrompts : public UserPrompts {
public:
    explicit BatchPrompts(std::ostream& err) : err(err) {}

    MessageAnswer ShowMessage(const std::string& text, const std::string& caption, MessageStyle style) override;
    std::unique_ptr<ProgressDisplay> OpenProgress(const std::string& title, const std::string& message,
                                                  int maximum) override;
    std::optional<std::string> ChooseSaveFile(const std::string&, const std::string&, const std::string&,
                                              const std::string&, OverwritePrompt) override {
        return std::nullopt;
    }
    std::optional<SavedFileChoice> ChooseSaveFileAndFilter(const std::string&, const std::string&, const std::string&,
                                                           const std::string&) override {
        return std::nullopt;
    }
    // The batch tool never edits a design, so it has nothing to lose.
    SaveChoice AskSaveChanges(const std::string&, const std::string&) override { return SaveChoice::DontSave; }

    const std::vector<std::string>& Warnings() const { return warnings; }
    size_t ErrorCount() const { return errors; }
    const std::string& LastMessage() const { return last; }
    MeshUploader& Uploader() { return uploader; }

private:
    std::ostream& err;
    std::vector<std::string> warnings;
    size_t errors = 0;
    std::string last;
    NullUploader uploader;
};

} // namespace tavrel
