#include "document/Version.h"

namespace tavrel {

const char* TavrelVersion() { return TAVREL_VERSION; }

} // namespace tavrel
