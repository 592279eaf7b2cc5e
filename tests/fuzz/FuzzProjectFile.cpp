#include "FuzzInputFile.h"

#include "document/ProjectFile.h"

using namespace tavrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::FuzzInputFile file(data, size, ".tvp");
    ProjectData project;
    std::string error;
    if (!ReadProjectFile(file.Path(), project, error)) __builtin_trap(); // the reader is tolerant
    return 0;
}
