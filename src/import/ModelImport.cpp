#include "import/ModelImport.h"

#include "import/ObjReader.h"
#include "import/StepReader.h"
#include "import/StlReader.h"

#include <cctype>

namespace tavrel {

std::string FileExtension(const std::string& path) {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos) return {};
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

bool IsMeshFormat(const std::string& path) {
    const std::string extension = FileExtension(path);
    return extension == "stl" || extension == "obj";
}

ImportResult ImportModelFile(const std::string& path, double linearDeflection, double angularDeflection) {
    const std::string extension = FileExtension(path);
    if (extension == "step" || extension == "stp") return ReadStepModel(path, linearDeflection, angularDeflection);
    if (extension == "stl") return ReadStlModel(path);
    if (extension == "obj") return ReadObjModel(path);
    ImportResult result;
    result.error = "Unsupported file extension: '." + extension +
                   "'. Supported formats: STEP (.step/.stp), STL (.stl), OBJ (.obj).";
    return result;
}

} // namespace tavrel
