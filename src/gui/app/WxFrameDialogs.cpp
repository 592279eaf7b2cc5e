#include "app/WxFrameDialogs.h"

#include "app/MissingFilesDialog.h"
#include "app/PatternDialog.h"
#include "app/StartupDialog.h"
#include "fixture/NewFixture.h"
#include "widgets/TransformDialogs.h"

#include <wx/filedlg.h>

namespace tavrel {

WxFrameDialogs::WxFrameDialogs(wxWindow* owner, UserPrompts& prompts, std::filesystem::path fixturesFolder)
    : owner(owner), prompts(prompts), fixturesFolder(std::move(fixturesFolder)) {}

std::optional<std::string> WxFrameDialogs::ChooseFile(const FileChoice& request) {
    const long style =
        request.mode == FileChoice::Mode::Open ? wxFD_OPEN | wxFD_FILE_MUST_EXIST : wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
    wxFileDialog dialog(owner, wxString::FromUTF8(request.title), wxString::FromUTF8(request.defaultFolder),
                        wxString::FromUTF8(request.defaultName), wxString::FromUTF8(request.wildcard), style);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.GetPath().utf8_string();
}

std::optional<FixtureDefinition> WxFrameDialogs::ChooseFixture(const std::string& preselectPath) {
    StartupDialogOptions options;
    options.fixturesFolder = fixturesFolder;
    options.newFixture = [this](wxWindow* dialog) { RunCreateFixture(dialog, prompts); };
    StartupDialog dialog(owner, options);
    dialog.PreselectFixture(preselectPath);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.SelectedFixture();
}

std::optional<std::array<float, 3>> WxFrameDialogs::AskTranslation() {
    TranslateDialog dialog(owner);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.GetVector();
}

std::optional<std::array<float, 3>> WxFrameDialogs::AskRotation() {
    RotateDialog dialog(owner);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.GetVector();
}

std::optional<double> WxFrameDialogs::AskScale() {
    ScaleDialog dialog(owner);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.GetScale();
}

std::optional<PatternSettings> WxFrameDialogs::AskPattern() {
    PatternDialog dialog(owner);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.GetSettings();
}

void WxFrameDialogs::CreateFixture() { RunCreateFixture(owner, prompts); }

std::vector<std::optional<std::string>> WxFrameDialogs::LocateFiles(const std::string& heading,
                                                                    const std::vector<std::string>& files) {
    MissingFilesDialog dialog(owner, heading, files);
    dialog.ShowModal();
    return dialog.Located();
}

} // namespace tavrel
