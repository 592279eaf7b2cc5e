#pragma once

#include "document/UserPrompts.h"

class wxWindow;

namespace tavrel {

// The prompts seam shown with the toolkit's dialogs: message boxes (error, warning and
// information with OK; Yes/No questions), modal progress dialogs and the save-file dialog.
class WxPrompts : public UserPrompts {
public:
    // Message boxes and file dialogs are parented to `parent` (may be null); progress
    // dialogs have no parent and are modal to the whole application.
    explicit WxPrompts(wxWindow* parent = nullptr) : parent(parent) {}

    MessageAnswer ShowMessage(const std::string& text, const std::string& caption, MessageStyle style) override;
    std::unique_ptr<ProgressDisplay> OpenProgress(const std::string& title, const std::string& message,
                                                  int maximum) override;
    std::optional<std::string> ChooseSaveFile(const std::string& message, const std::string& defaultFolder,
                                              const std::string& defaultName, const std::string& wildcard,
                                              OverwritePrompt overwrite) override;
    std::optional<SavedFileChoice> ChooseSaveFileAndFilter(const std::string& message, const std::string& defaultFolder,
                                                           const std::string& defaultName,
                                                           const std::string& wildcard) override;
    SaveChoice AskSaveChanges(const std::string& text, const std::string& caption) override;

private:
    wxWindow* parent;
};

// The wx style bits of a message box of the given form.
long MessageBoxStyle(MessageStyle style);

} // namespace tavrel
