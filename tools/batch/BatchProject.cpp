#include "BatchProject.h"

#include "BatchPrompts.h"

#include "document/ProjectFile.h"
#include "scene/MissingParts.h"

namespace tavrel {

std::optional<ProjectData> LoadBatchProject(const std::string& path, Scene& scene, HeadlessProjectHost& host,
                                            BatchPrompts& prompts, std::ostream& err) {
    ProjectData data;
    std::string error;
    if (!ReadProjectFile(path, data, error)) {
        err << "tavrel-batch: " << error << "\n";
        return std::nullopt;
    }
    ApplyProjectData(scene, data, host, prompts);
    return data;
}

bool AllPartFilesFound(const Scene& scene, std::ostream& err) {
    const std::vector<std::string> missing = MissingPartFiles(scene);
    for (const std::string& file : missing)
        err << "tavrel-batch: part file missing or unreadable: " << file << "\n";
    return missing.empty();
}

} // namespace tavrel
