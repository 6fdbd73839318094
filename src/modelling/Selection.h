// Selection mode: picking, marking and dragging what is picked.
#pragma once

#include "store/StoreTypes.h"

class CTarvDoc;

// A press on the reference point or a picture handle starts a drag (the command is posted);
// 1 uses the click up.
int StartDragAtPoint(CTarvDoc& doc, const PointRecord& point, unsigned keyFlags);

// A picture handle that a press hit: the picture, the handle (0-3 corners, 4-7 edge middles)
// and the eight handle positions in view coordinates.
struct PictureHandleHit {
    int32_t picture = -1;
    int16_t handle = -1;
    PointRecord positions[8] = {};
};
// The last handle hit of StartDragAtPoint (the resize command reads it).
const PictureHandleHit& GetLastPictureHandleHit();

// The centre of the drawing's box becomes the only reference point.
void CentreReferenceOnDrawing(CTarvDoc& doc);
