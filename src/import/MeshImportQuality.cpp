#include "import/MeshImportQuality.h"

namespace tavrel {} // namespace tavrel
