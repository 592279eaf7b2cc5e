#include "import/VertexWelder.h"

namespace tavrel {} // namespace tavrel
