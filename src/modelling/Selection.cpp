// Selection mode: picking, marking and dragging what is picked.
#include "modelling/Selection.h"

int StartDragAtPoint(CTarvDoc& doc, const PointRecord& point, unsigned keyFlags)
{
    // Dragging the reference point and picture handles is not built yet: a press starts no
    // drag.
    (void)doc, (void)point, (void)keyFlags;
    return 0;
}
