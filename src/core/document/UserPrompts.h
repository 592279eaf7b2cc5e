#pragma once

#include <memory>
#include <optional>
#include <string>

namespace tavrel {

// The four forms of a message box.
enum class MessageStyle { Error, Warning, Information, Question, WarningQuestion };

// Yes/No boxes; WarningQuestion carries the warning icon instead of the question mark.
inline bool IsQuestion(MessageStyle style) {
    return style == MessageStyle::Question || style == MessageStyle::WarningQuestion;
}

// Whether a save dialog itself asks before replacing an existing file.
enum class OverwritePrompt { None, Ask };

enum class MessageAnswer { Ok, Yes, No };

// The answers to the question asked before unsaved changes would be lost.
enum class SaveChoice { Save, DontSave, Cancel };

// The file a save dialog returned and which filter of its wildcard was chosen, from 0.
struct SavedFileChoice {
    std::string path;
    int filter = 0;
};

// A modal progress display; it closes when the object is destroyed.
class ProgressDisplay {
public:
    virtual ~ProgressDisplay() = default;
    virtual void Update(int value, const std::string& message) = 0;
};

// How the core talks to the user. The GUI shows message boxes and progress dialogs;
// tests and the command-line tool record, print or answer as scripted.
class UserPrompts {
public:
    virtual ~UserPrompts() = default;
    // For the question styles only Yes continues; the other styles answer Ok.
    virtual MessageAnswer ShowMessage(const std::string& text, const std::string& caption, MessageStyle style) = 0;
    virtual std::unique_ptr<ProgressDisplay> OpenProgress(const std::string& title, const std::string& message,
                                                          int maximum) = 0;
    // A save-file dialog; nothing when cancelled. The wildcard is in the toolkit's
    // "Label|*.ext|..." form.
    virtual std::optional<std::string> ChooseSaveFile(const std::string& message, const std::string& defaultFolder,
                                                      const std::string& defaultName, const std::string& wildcard,
                                                      OverwritePrompt overwrite) = 0;
    // The same dialog, without an overwrite prompt, for a caller whose output follows the
    // filter chosen in it.
    virtual std::optional<SavedFileChoice> ChooseSaveFileAndFilter(const std::string& message,
                                                                   const std::string& defaultFolder,
                                                                   const std::string& defaultName,
                                                                   const std::string& wildcard) = 0;
    // Save / Don't Save / Cancel, with the warning icon.
    virtual SaveChoice AskSaveChanges(const std::string& text, const std::string& caption) = 0;
};

// Shows nothing and answers No to every question.
class SilentPrompts : public UserPrompts {
public:
    MessageAnswer ShowMessage(const std::string&, const std::string&, MessageStyle style) override;
    std::unique_ptr<ProgressDisplay> OpenProgress(const std::string&, const std::string&, int) override;
    std::optional<std::string> ChooseSaveFile(const std::string&, const std::string&, const std::string&,
                                              const std::string&, OverwritePrompt) override {
        return std::nullopt;
    }
    std::optional<SavedFileChoice> ChooseSaveFileAndFilter(const std::string&, const std::string&, const std::string&,
                                                           const std::string&) override {
        return std::nullopt;
    }
    // Nothing is kept where no one can answer.
    SaveChoice AskSaveChanges(const std::string&, const std::string&) override { return SaveChoice::DontSave; }
};

} // namespace tavrel
