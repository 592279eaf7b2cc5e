#pragma once

#include <wx/dialog.h>

#include <optional>
#include <string>
#include <vector>

class wxStaticText;

namespace tavrel {

// Files a design names that could not be read, one row each with a "Locate..." button that
// lets the user choose the file in its place.
class MissingFilesDialog : public wxDialog {
public:
    MissingFilesDialog(wxWindow* parent, const std::string& heading, const std::vector<std::string>& files);

    // Per file, the one chosen in its place; nothing for a file left missing.
    const std::vector<std::optional<std::string>>& Located() const { return located; }
    // What Locate does for row `i` once a file was chosen (the file dialog is bypassed in tests).
    void Locate(size_t i, const std::string& path);

private:
    void ChooseFor(size_t i);

    std::vector<std::string> files;
    std::vector<std::optional<std::string>> located;
    std::vector<wxStaticText*> rowTexts;
};

} // namespace tavrel
