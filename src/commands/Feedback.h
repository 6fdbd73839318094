// Marks and feedback drawn straight into the views: cursor marks, point markers, rubber bands,
// single entities, the screen grid and the reference-point marks.
#pragma once

#include <cstdint>

#include "platform/DeviceContext.h"
#include "store/StoreTypes.h"

class CTarvDoc;
class CTarvView;

// Marked entities are drawn in this colour.
inline constexpr ColorRef kMarkedEntityColor = 0x02FF00FF;

// The colour the device shows for c (true-colour devices: c itself without the palette flag).
ColorRef NearestColor(const DeviceContext& dc, ColorRef c);
// The pen colour that shows `wanted` on `background` when drawn with R2_NOTXORPEN; when the
// device shows both alike the background's inverse is shown instead.
ColorRef XorContrastColor(const DeviceContext& dc, ColorRef wanted, ColorRef background);

// ---- cursor and point marks (XOR) ----
void DrawCursorCross(DeviceContext& dc, CTarvView& view, const PointRecord& point);
void DrawCursor3D(DeviceContext& dc, CTarvView& view, const PointRecord& point);
void DrawPointCross(DeviceContext& dc, CTarvView& view, const PointRecord& point);
// In every view of the view's document.
void DrawPointMarker(CTarvDoc& doc, const PointRecord& point);
void DrawCursorMark(CTarvView& view, int onlyIfHidden, const PointRecord& point);
void MoveCursorMarks(CTarvView& view, int onlyIfHidden, const PointRecord& newPoint);
// One view, into the given device context (a paint's) or its own screen.
void DrawCursorMarkInView(CTarvView& view, const PointRecord& point, DeviceContext* dc);

// ---- rubber bands and previews (XOR) ----
// threshold: nothing is drawn unless the top level holds more points than it.
void DrawRubberBand(uint16_t id, const PointRecord& cursor, int threshold, CTarvView& view);
void UpdateRubberBand(const PointRecord& oldPoint, const PointRecord& newPoint, CTarvView& view);
// One view's preview of the running command into a device context set up for XOR.
void DrawCommandPreview(DeviceContext& dc, CTarvView& view, uint16_t id, const PointRecord* cursor,
                        int threshold);
// OrthoLine's rule: b keeps the coordinate along which it lies farthest from a (ties to x).
void MakeOrthogonal(const PointRecord& a, PointRecord& b);

// ---- entities and lines (copy mode) ----
void DrawEntityInAllViews(CTarvDoc& doc, int32_t entity, int16_t groupFlag);
void DrawOrEraseEntity(CTarvDoc& doc, int32_t entity, int erase, int intoBitmap, int16_t groupFlag);
void DrawLineInAllViews(CTarvDoc& doc, ColorRef color, const PointRecord& from,
                        const PointRecord& to);
void RedrawView(CTarvView& view);

// ---- screen grid and reference points ----
// mode: 2 YZ, 3 XZ, 4 the preview form, other XY.
void DrawScreenGrid(int mode, DeviceContext& dc, CTarvView& view);
// mode 2 erases, any other draws.
void DrawReferencePointsInView(CTarvView& view, DeviceContext& dc, int mode, CTarvDoc& doc);
void DrawReferencePoints(int mode, CTarvDoc& doc);
