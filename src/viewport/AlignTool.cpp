#include "viewport/AlignTool.h"
