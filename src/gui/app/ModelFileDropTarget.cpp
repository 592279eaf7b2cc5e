#include "app/ModelFileDropTarget.h"

#include "app/MainFrame.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace tavrel {

DroppedFiles SortDroppedFiles(const std::vector<std::string>& paths) {
    DroppedFiles sorted;
    for (const std::string& path : paths) {
        const std::filesystem::path file(path);
        std::string extension = file.extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (extension == ".step" || extension == ".stp" || extension == ".stl" || extension == ".obj")
            sorted.accepted.push_back(path);
        else
            sorted.rejectedNames.push_back(file.filename().string());
    }
    return sorted;
}

std::string UnsupportedFilesMessage(const std::vector<std::string>& rejectedNames) {
    std::string text = "The following file(s) cannot be imported (only STEP, STL and OBJ are supported):\n\n";
    for (const std::string& name : rejectedNames)
        text += "    " + name + "\n";
    return text;
}

bool ModelFileDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& filenames) {
    if (!frame || filenames.empty()) return false;
    std::vector<std::string> paths;
    for (const wxString& name : filenames)
        paths.push_back(name.utf8_string());
    const DroppedFiles sorted = SortDroppedFiles(paths);
    if (!sorted.rejectedNames.empty())
        frame->Prompts().ShowMessage(UnsupportedFilesMessage(sorted.rejectedNames), "Unsupported file type",
                                     MessageStyle::Warning);
    if (sorted.accepted.empty() || !frame->Viewport()) return false;
    frame->ImportDroppedFiles(sorted.accepted);
    return true;
}

} // namespace tavrel
