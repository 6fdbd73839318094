// Clip regions as sets of non-overlapping rectangles.
#include "platform/DeviceContext.h"
