// Rubber bands of selection and placement: the screen rectangle and the marked entities' box
// moved, scaled and turned by the entered points.
#pragma once

#include "store/StoreTypes.h"

class CTarvView;
class DeviceContext;

// The axis-parallel rectangle of the first two points' projections (c of 2 or more).
void DrawScreenRectanglePreview(DeviceContext& dc, CTarvView& view, const PointRecord* points,
                                int count);
// The document's placement frame placed by the points (the last one the cursor point).
void DrawSelectionPreview(DeviceContext& dc, CTarvView& view, const PointRecord* points, int count);
