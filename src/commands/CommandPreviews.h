// The rubber bands of joins and stretches, screen rectangles, texts, dimensions, drags and
// the view position (drawn in XOR: a second call erases them).
#pragma once

#include <cstdint>

#include "store/StoreTypes.h"

class CTarvView;
class DeviceContext;

// Join (10195), Stretch (10196, two points at most) and SecDel (10198): a box, or with
// Join2DRange a screen rectangle.
void DrawJoinPreview(DeviceContext& dc, CTarvView& view, std::uint16_t id, PointRecord* points,
                     int count);
// The current text at the points with its frame (2-D: in the view's logical coordinates).
void DrawTextPreview(DeviceContext& dc, CTarvView& view, PointRecord* points, int count,
                     bool threeD);
// Dimension (10120) and DimAngle (10121, three points or more) with an empty text.
void DrawDimensionPreview(DeviceContext& dc, CTarvView& view, std::uint16_t id, PointRecord* points,
                          int count);
// LoadBMP (10209): with the cursor point alone the chosen bitmap's rectangle hangs from it;
// with two points the screen rectangle.
void DrawLoadBitmapPreview(DeviceContext& dc, CTarvView& view, PointRecord* points, int count);
// PointMove (10337): the text or dimension nearest the first point, moved to the cursor.
void DrawPointMovePreview(DeviceContext& dc, CTarvView& view, PointRecord* points, int count);
// A picture handle dragged to the cursor (10382).
void DrawPictureHandlePreview(DeviceContext& dc, CTarvView& view, PointRecord* points, int count);
// Real-time view positioning (10301): the box of the first two points and the screen grid.
void DrawViewPositionPreview(DeviceContext& dc, CTarvView& view, PointRecord* points, int count);

// Tangent circle (10202), Perp1 (10203), Perp2 (10204), VPlane (10323) and Parallel (10328):
// what the construction would add, computed on a copy of the points.
void DrawConstructionPreview(DeviceContext& dc, CTarvView& view, std::uint16_t id,
                             const PointRecord* points, int count);
