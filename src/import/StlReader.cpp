#include "import/StlReader.h"

namespace tavrel {} // namespace tavrel
