#pragma once

#include "document/FixtureDefinition.h"

#include <wx/dialog.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class wxListCtrl;
class wxListEvent;
class wxPanel;
class wxStaticText;

namespace tavrel {

class RoundedButton;

// The user's own fixtures folder: "fixtures" beside the executable when it is writable.
std::filesystem::path DefaultFixturesFolder();
// Further folders whose fixtures are listed too (the installed ones), read-only.
std::vector<std::filesystem::path> DefaultOtherFixtureFolders();

struct StartupDialogOptions {
    std::filesystem::path fixturesFolder = DefaultFixturesFolder();
    std::vector<std::filesystem::path> otherFixtureFolders = DefaultOtherFixtureFolders();
    // Opens the fixture authoring windows, owned by the given dialog; "New Fixture..." does
    // nothing without it.
    std::function<void(wxWindow* dialog)> newFixture;
};

// The borderless chooser of a fixture file from the fixtures folder (sub-folders included).
// Ends with wxID_OK once a fixture with both model paths is selected, else wxID_CANCEL; the
// caller then copies SelectedFixture().
class StartupDialog : public wxDialog {
public:
    static constexpr int NewFixtureId = 6300;
    static constexpr int CancelId = 6301;

    explicit StartupDialog(wxWindow* parent, StartupDialogOptions options = {});

    // Selects the row whose stored path equals `path` exactly and reads it; nothing otherwise.
    void PreselectFixture(const std::string& path);

    const FixtureDefinition& SelectedFixture() const { return selectedFixture; }
    const std::vector<std::string>& FixturePaths() const { return fixturePaths; }
    bool HasValidSelection() const;

    // Reached by the list, the buttons and the header; public so that callers and tests can drive them.
    void ScanFixtures();
    void OnFixtureSelected(long row);
    void OnFixtureActivated(long row);
    void OnSelect();
    void OnCancel();
    void OnNewFixture();

    wxListCtrl* FixtureList() const { return fixtureList; }
    wxString HalfALine() const;
    wxString HalfBLine() const;
    bool IsDragging() const { return dragging; }

private:
    wxPanel* BuildHeader(wxWindow* parent);
    wxPanel* BuildSelectionPanel(wxWindow* parent);
    void ScanFolder(const std::filesystem::path& folder);
    void AddFixtureRow(const std::filesystem::path& file);
    void UpdateSelectionLabels();
    void Finish(int result);
    void StartDrag(wxMouseEvent& event);
    void OnDragMotion(wxMouseEvent& event);
    void OnDragEnd(wxMouseEvent& event);

    StartupDialogOptions options;
    std::vector<std::string> fixturePaths;
    FixtureDefinition selectedFixture;
    wxPanel* header = nullptr;
    wxListCtrl* fixtureList = nullptr;
    wxStaticText* halfALine = nullptr;
    wxStaticText* halfBLine = nullptr;
    RoundedButton* closeButton = nullptr;
    bool dragging = false;
    wxPoint dragOffset;
};

} // namespace tavrel
