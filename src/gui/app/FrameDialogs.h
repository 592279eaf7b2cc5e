#pragma once

#include "app/PatternSettings.h"
#include "document/FixtureDefinition.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tavrel {

// A file dialog request of the main window's commands.
struct FileChoice {
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    std::string title;
    std::string wildcard; // "Label|*.ext|..."
    std::string defaultFolder;
    std::string defaultName;
};

// The main window's own modal dialogs besides message boxes and progress: file choices, the
// fixture chooser, the object dialogs and fixture authoring. The application shows the real
// dialogs; tests answer as scripted. Every method returns nothing when the user cancels.
class FrameDialogs {
public:
    virtual ~FrameDialogs() = default;
    virtual std::optional<std::string> ChooseFile(const FileChoice& request) = 0;
    // The start-up chooser with the row of `preselectPath` selected.
    virtual std::optional<FixtureDefinition> ChooseFixture(const std::string& preselectPath) = 0;
    // Millimetres along X, Y and Z.
    virtual std::optional<std::array<float, 3>> AskTranslation() = 0;
    // Degrees about X, Y and Z.
    virtual std::optional<std::array<float, 3>> AskRotation() = 0;
    virtual std::optional<double> AskScale() = 0;
    virtual std::optional<PatternSettings> AskPattern() = 0;
    // Opens the create-fixture dialog and, when confirmed, the fixture editor.
    virtual void CreateFixture() = 0;
    // Lists files that could not be found under `heading`, each with a "Locate..." choice;
    // one entry per file: the file chosen in its place, or nothing.
    virtual std::vector<std::optional<std::string>> LocateFiles(const std::string& heading,
                                                                const std::vector<std::string>& files) = 0;
};

} // namespace tavrel
