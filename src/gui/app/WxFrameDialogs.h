#pragma once

#include "app/FrameDialogs.h"
#include "document/UserPrompts.h"

#include <filesystem>

class wxWindow;

namespace tavrel {

// The toolkit's dialogs, parented to the main window.
class WxFrameDialogs : public FrameDialogs {
public:
    // `prompts` serves the fixture editor and must outlive every editor opened here.
    WxFrameDialogs(wxWindow* owner, UserPrompts& prompts, std::filesystem::path fixturesFolder);

    std::optional<std::string> ChooseFile(const FileChoice& request) override;
    std::optional<FixtureDefinition> ChooseFixture(const std::string& preselectPath) override;
    std::optional<std::array<float, 3>> AskTranslation() override;
    std::optional<std::array<float, 3>> AskRotation() override;
    std::optional<double> AskScale() override;
    std::optional<PatternSettings> AskPattern() override;
    void CreateFixture() override;
    std::vector<std::optional<std::string>> LocateFiles(const std::string& heading,
                                                        const std::vector<std::string>& files) override;

private:
    wxWindow* owner;
    UserPrompts& prompts;
    std::filesystem::path fixturesFolder;
};

} // namespace tavrel
