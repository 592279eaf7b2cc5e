#include "FuzzInputFile.h"

#include "document/Settings.h"

using namespace tavrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::FuzzInputFile file(data, size, ".cfg");
    LoadSettings(file.Path());
    GetIntSetting("meshImportQuality", file.Path());
    GetLastFixture(file.Path());
    return 0;
}
