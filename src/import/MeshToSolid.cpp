#include "import/MeshToSolid.h"

namespace tavrel {} // namespace tavrel
