// The rubber-band previews of the drawing commands that build circles, arcs, solids,
// polygons, curves and planes: what the builder would make of the points so far.
#pragma once

#include <cstdint>

#include "store/StoreTypes.h" // PointRecord

class CTarvView;
class DeviceContext;

// Each draws through the device context as it is set up (the rubber-band pen, R2_NOTXORPEN)
// and may rewrite the points, an array with room for 202 records; count includes the cursor.
void DrawCurvePreview(DeviceContext& dc, CTarvView& view, PointRecord* points, int count);
void DrawBezier4Preview(DeviceContext& dc, CTarvView& view, PointRecord* points, int count);
void DrawBCurvePreview(DeviceContext& dc, CTarvView& view, PointRecord* points, int count);
void DrawPlanePreview(DeviceContext& dc, CTarvView& view, PointRecord* points, int count);
void DrawPolygonPreview(DeviceContext& dc, CTarvView& view, uint16_t id, PointRecord* points,
                        int count);
void DrawCircleArcPreview(DeviceContext& dc, CTarvView& view, uint16_t id, PointRecord* points,
                          int count);
void DrawWallPreview(DeviceContext& dc, CTarvView& view, PointRecord* points, int count);
// The 3-D box spanned by the first two points, as the Box command builds it.
void DrawBoxPreview(DeviceContext& dc, CTarvView& view, PointRecord* points, int count);
void DrawRoundSolidPreview(DeviceContext& dc, CTarvView& view, uint16_t id, PointRecord* points,
                           int count);
