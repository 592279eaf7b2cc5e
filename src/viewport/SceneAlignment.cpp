#include "document/Scene.h"
