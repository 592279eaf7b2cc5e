#include "FuzzChecks.h"

#include "import/StreamNumbers.h"

#include <cctype>
#include <cstring>
#include <locale>
#include <sstream>

using namespace tavrel;

// Our locale-free number reading must agree with what a classic-locale stream extracts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // A stream skips leading white space first; the readers do that themselves.
    if (!text.empty() && std::isspace(static_cast<unsigned char>(text[0]))) return 0;

    float ours = 0;
    const size_t used = ScanStreamFloat(text, ours);

    std::istringstream in(text);
    in.imbue(std::locale::classic());
    float reference = 0;
    in >> reference;
    if (in.fail()) {
        fuzz::Require(used == 0);
        return 0;
    }
    const auto consumed = in.eof() ? text.size() : static_cast<size_t>(in.tellg());
    fuzz::Require(used == consumed);
    fuzz::Require(std::memcmp(&ours, &reference, sizeof ours) == 0);
    return 0;
}
