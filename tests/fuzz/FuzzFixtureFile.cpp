#include "FuzzInputFile.h"

#include "document/FixtureFile.h"

using namespace tavrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::FuzzInputFile file(data, size, ".fixture");
    FixtureDefinition definition;
    std::string error;
    if (!ReadFixtureFile(file.Path(), definition, error) &&
        error != "Fixture file is missing modelA or modelB entries.") {
        __builtin_trap();
    }
    return 0;
}
