#include "import/ModelImport.h"

namespace tavrel {} // namespace tavrel
