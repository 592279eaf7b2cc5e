#include "scene/MissingParts.h"

#include "scene/PartPlacement.h"

namespace tavrel {

SceneObject MissingPart(const ProjectObjectEntry& entry) {
    SceneObject part;
    part.sourcePath = entry.path;
    CopyPlacement(entry, part);
    part.fileMissing = true;
    return part;
}

std::vector<std::string> MissingPartFiles(const Scene& scene) {
    std::vector<std::string> files;
    for (const SceneObject& part : scene.parts) {
        if (part.fileMissing) files.push_back(part.sourcePath);
    }
    return files;
}

std::string MissingPartsText(const std::vector<std::string>& files) {
    std::string text = "These part files could not be found:";
    for (const std::string& file : files)
        text += "\n" + file;
    return text;
}

} // namespace tavrel
