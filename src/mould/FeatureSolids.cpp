#include "mould/FeatureSolids.h"
