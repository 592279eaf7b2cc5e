#include "app/AppPaths.h"

#include <wx/stdpaths.h>

namespace tavrel {

std::filesystem::path ExecutableFolder() {
    const wxString executable = wxStandardPaths::Get().GetExecutablePath();
    return std::filesystem::path(executable.utf8_string()).parent_path();
}

} // namespace tavrel
