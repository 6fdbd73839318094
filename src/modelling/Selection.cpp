// Selection mode: picking, marking and dragging what is picked.
#include "modelling/Selection.h"

#include "doc/CTarvDoc.h"

void CentreReferenceOnDrawing(CTarvDoc& doc)
{
    PointRecord box[2];
    doc.GetDrawingBox(box, 0);
    const PointRecord centre{(box[0].x + box[1].x) / 2.0, (box[0].y + box[1].y) / 2.0,
                             (box[0].z + box[1].z) / 2.0, 1.0};
    doc.SetReferencePoints(&centre, 1);
}
