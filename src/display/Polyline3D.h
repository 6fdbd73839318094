// Projecting and clipping world polylines into device contexts: every wireframe line.
#pragma once

#include "store/StoreTypes.h" // PointRecord

class CTarvView;
class DeviceContext;

// A view coordinate as a device pixel: truncated and held to 16 bits (devices take no more),
// 0 for NaN, so that no far or undefined point converts beyond int's range.
int TruncateToDevice(double v);

// Draws the count - 1 segments between consecutive points through the view, one pen run per
// visible stretch, on the DC and on the view's off-screen and the preview DCs when those are
// drawn into.
void DrawPolyline3D(DeviceContext& dc, CTarvView& view, const PointRecord* points, int count);

// Clips the segment (x0, y0)-(x1, y1) to the window; edges count as inside. Returns 0 with the
// visible part in the points (possibly reversed), -1 when nothing is visible.
int ClipLine2D(double* x0, double* y0, double* x1, double* y1, double left, double top,
               double right, double bottom);
