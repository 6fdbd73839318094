// Arrow heads (open V, oblique tick, dot) and pictures' screen corners and selection handles.
#pragma once

#include "platform/DeviceContext.h"
#include "store/StoreTypes.h"

#include <cstdint>
#include <string>

class CTarvDoc;
class CTarvView;

inline constexpr ColorRef kPictureHandleColor = 0x02800000;

// What pictures need from subsystems built later; the defaults do nothing.
class PictureSeams {
public:
    virtual ~PictureSeams() = default;
    // The bitmap file drawn into the screen-aligned rectangle of two corner points.
    virtual void DrawBitmapFile(DeviceContext& dc, CTarvView& view, const std::string& path,
                                const PointRecord* corners, int count)
    {
        (void)dc, (void)view, (void)path, (void)corners, (void)count;
    }
    // Invalidates (with erasing) a client rectangle of the view's window.
    virtual void InvalidateViewRect(CTarvView& view, const DCRect& rect)
    {
        (void)view, (void)rect;
    }
    // Deletes the view's off-screen bitmap, so the next paint rebuilds it.
    virtual void DiscardOffscreenBitmap(CTarvView& view) { (void)view; }
};
PictureSeams& GetPictureSeams();
void SetPictureSeams(PictureSeams* seams); // null restores the defaults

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
