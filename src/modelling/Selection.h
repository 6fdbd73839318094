// Selection mode: picking, marking and dragging what is picked.
#pragma once

#include "store/StoreTypes.h"

class CTarvDoc;

// A press on the reference point or a picture handle starts a drag (the command is posted);
// 1 uses the click up. A handle hit leaves its picture (GetEditedRectangle), its number
// (dragMode) and the eight handle positions (pictureHandles) with the document.
int StartDragAtPoint(CTarvDoc& doc, const PointRecord& point, unsigned keyFlags);


// The centre of the drawing's box becomes the only reference point.
void CentreReferenceOnDrawing(CTarvDoc& doc);
