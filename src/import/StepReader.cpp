#include "import/StepReader.h"

namespace tavrel {} // namespace tavrel
