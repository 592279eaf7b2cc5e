#pragma once

#include <wx/dnd.h>

#include <string>
#include <vector>

namespace tavrel {

class MainFrame;

// Dropped file names sorted by extension: model files to import, the rest by file name.
struct DroppedFiles {
    std::vector<std::string> accepted;      // full paths, in drop order
    std::vector<std::string> rejectedNames; // file names with extension
};
DroppedFiles SortDroppedFiles(const std::vector<std::string>& paths);

// The warning that lists the files a drop could not import.
std::string UnsupportedFilesMessage(const std::vector<std::string>& rejectedNames);

// Imports model files dropped on the viewport and names the others in one warning.
class ModelFileDropTarget : public wxFileDropTarget {
public:
    explicit ModelFileDropTarget(MainFrame* frame) : frame(frame) {}

    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& filenames) override;

private:
    MainFrame* frame;
};

} // namespace tavrel
