#include "import/ObjReader.h"

namespace tavrel {} // namespace tavrel
