#include "import/MeshSimplify.h"

namespace tavrel {} // namespace tavrel
