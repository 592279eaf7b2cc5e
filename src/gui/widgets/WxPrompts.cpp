#include "widgets/WxPrompts.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>

namespace tavrel {
namespace {

class WxProgress : public ProgressDisplay {
public:
    WxProgress(const std::string& title, const std::string& message, int maximum)
        : dialog(wxString::FromUTF8(title), wxString::FromUTF8(message), maximum, nullptr,
                 wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME | wxPD_SMOOTH) {}

    void Update(int value, const std::string& message) override { dialog.Update(value, wxString::FromUTF8(message)); }

private:
    wxProgressDialog dialog;
};

} // namespace

long MessageBoxStyle(MessageStyle style) {
    switch (style) {
    case MessageStyle::Error: return wxOK | wxICON_ERROR;
    case MessageStyle::Warning: return wxOK | wxICON_WARNING;
    case MessageStyle::Information: return wxOK | wxICON_INFORMATION;
    case MessageStyle::Question: return wxYES_NO | wxICON_QUESTION;
    case MessageStyle::WarningQuestion: return wxYES_NO | wxICON_WARNING;
    }
    return wxOK;
}

MessageAnswer WxPrompts::ShowMessage(const std::string& text, const std::string& caption, MessageStyle style) {
    const int answer =
        wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(caption), MessageBoxStyle(style), parent);
    if (!IsQuestion(style)) return MessageAnswer::Ok;
    // Only Yes continues; closing the box counts as No.
    return answer == wxYES ? MessageAnswer::Yes : MessageAnswer::No;
}

std::unique_ptr<ProgressDisplay> WxPrompts::OpenProgress(const std::string& title, const std::string& message,
                                                         int maximum) {
    return std::make_unique<WxProgress>(title, message, maximum);
}

std::optional<std::string> WxPrompts::ChooseSaveFile(const std::string& message, const std::string& defaultFolder,
                                                     const std::string& defaultName, const std::string& wildcard,
                                                     OverwritePrompt overwrite) {
    const long style = overwrite == OverwritePrompt::Ask ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_SAVE;
    wxFileDialog dialog(parent, wxString::FromUTF8(message), wxString::FromUTF8(defaultFolder),
                        wxString::FromUTF8(defaultName), wxString::FromUTF8(wildcard), style);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.GetPath().utf8_string();
}

std::optional<SavedFileChoice> WxPrompts::ChooseSaveFileAndFilter(const std::string& message,
                                                                  const std::string& defaultFolder,
                                                                  const std::string& defaultName,
                                                                  const std::string& wildcard) {
    wxFileDialog dialog(parent, wxString::FromUTF8(message), wxString::FromUTF8(defaultFolder),
                        wxString::FromUTF8(defaultName), wxString::FromUTF8(wildcard), wxFD_SAVE);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return SavedFileChoice{dialog.GetPath().utf8_string(), dialog.GetFilterIndex()};
}

SaveChoice WxPrompts::AskSaveChanges(const std::string& text, const std::string& caption) {
    wxMessageDialog dialog(parent, wxString::FromUTF8(text), wxString::FromUTF8(caption),
                           wxYES_NO | wxCANCEL | wxICON_WARNING);
    dialog.SetYesNoCancelLabels("Save", "Don't Save", "Cancel");
    switch (dialog.ShowModal()) {
    case wxID_YES: return SaveChoice::Save;
    case wxID_NO: return SaveChoice::DontSave;
    default: return SaveChoice::Cancel;
    }
}

} // namespace tavrel
