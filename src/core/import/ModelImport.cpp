#include "import/ModelImport.h"

#include "import/ObjReader.h"
#include "import/StepReader.h"
#include "import/StlReader.h"

#include <Standard_Failure.hxx>

#include <cctype>
#include <new>
#include <stdexcept>

namespace tavrel {

std::string FileExtension(const std::string& path) {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos) return {};
    std::string extension = path.substr(dot + 1);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

bool IsMeshFormat(const std::string& path) {
    const std::string extension = FileExtension(path);
    return extension == "stl" || extension == "obj";
}

std::string ImportFailureText(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        return "Not enough memory to import this file.";
    } catch (const Standard_Failure& e) {
        return std::string("The geometry kernel failed while importing this file: ") + e.GetMessageString();
    } catch (const std::exception& e) {
        return std::string("The import stopped with an error: ") + e.what();
    } catch (...) {
        return "The import stopped with an unknown error.";
    }
}

ImportResult ImportModelFile(const std::string& path, double linearDeflection, double angularDeflection) {
    const std::string extension = FileExtension(path);
    try {
        if (extension == "step" || extension == "stp") return ReadStepModel(path, linearDeflection, angularDeflection);
        if (extension == "stl") return ReadStlModel(path);
        if (extension == "obj") return ReadObjModel(path);
    } catch (...) {
        ImportResult failed;
        failed.error = ImportFailureText(std::current_exception());
        return failed;
    }
    ImportResult result;
    result.error = "Unsupported file extension: '." + extension +
                   "'. Supported formats: STEP (.step/.stp), STL (.stl), OBJ (.obj).";
    return result;
}

} // namespace tavrel
