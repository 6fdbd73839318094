// Arrow heads (open V, oblique tick, dot) and pictures' screen corners and selection handles.
#pragma once

#include "platform/DeviceContext.h"
#include "store/StoreTypes.h"

#include <cstdint>
#include <string>

class CTarvDoc;
class CTarvView;

inline constexpr ColorRef kPictureHandleColor = 0x02800000;

// The V head's wing, tip and wing (world points) of an arrow's points (shaft, then the two
// head-size points); 0 when no plane is found for the head.
int ArrowVHeadPoints(const PointRecord* points, int count, PointRecord out[3]);
// The two ends of the oblique tick.
void ArrowTickPoints(const PointRecord* points, int count, PointRecord out[2]);
// 1 for an arrow (4 points or more), 0 otherwise (nothing drawn).
int DrawArrowEntity(DeviceContext& dc, CTarvView& view, const PointRecord* points, int count,
                    int arrowStyle);

// The four screen-aligned corners of a picture (point 0, its right, diagonal and upper
// corner), with the stored width and height measured in world units at point 0.
void PictureScreenCorners(const CTarvView& view, const PointRecord* points, PointRecord out[4]);
// The corners the bitmap is drawn between: point 0 and the diagonal corner of the
// screen-aligned rectangle, or the first two stored points of a picture with fewer than four;
// the number of corners (0 for none).
int PictureBitmapCorners(const CTarvView& view, const PointRecord* points, int count,
                         PointRecord out[2]);
// The picture path of the entity drawing: the bitmap and, when marked, the handles.
void DrawPictureEntity(DeviceContext& dc, CTarvView& view, const std::string& path,
                       const PointRecord* points, int count, bool marked);
// Eight 4-pixel handles at the corners and edge midpoints.
void DrawPictureFrame(DeviceContext& dc, CTarvView& view, const PointRecord* corners, int count);
// The client rectangle a picture covers, with a 5-pixel margin.
DCRect PictureInvalidRect(const CTarvView& view, const PointRecord* points);
// Repaints the area of a picture being erased and drops the view's off-screen bitmap; the
// first form takes the view's own document (nothing without one).
void InvalidatePictureEntity(std::int32_t entity, CTarvView& view);
void InvalidatePictureEntity(CTarvDoc& doc, std::int32_t entity, CTarvView& view);
