// A parallel view at the default camera for the drawing tests.
#pragma once

#include "doc/CTarvView.h"

// Unturned but for elevation, with the world origin at client pixel (cx, cy).
inline void MakeParallelView(CTarvView& view, double cx, double cy, double elevation = 0.0)
{
    view.SetDefaultCamera(8.0);
    view.projection = 1;
    view.elevation = elevation;
    view.azimuth = 0;
    view.windowCenterX = cx;
    view.windowCenterY = cy;
    view.BuildViewMatrix();
}
