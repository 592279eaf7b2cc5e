#include "FuzzInputFile.h"

#include "document/ProjectFile.h"

using namespace tavrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::FuzzInputFile file(data, size, ".tvp");
    ProjectData project;
    std::string error;
    // The reader is tolerant: it refuses only what is no project.
    if (!ReadProjectFile(file.Path(), project, error) && error != "Not a Tavrel project: " + file.Path())
        __builtin_trap();
    return 0;
}
