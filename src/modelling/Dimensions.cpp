// Dimensions: drawing the dimension entities and their strokes for 2-D files.
#include "modelling/Dimensions.h"

void DrawDimension(DeviceContext* dc, int type, PointRecord* points, int& count, int flags,
                   int style, CTvText& text)
{
    // The dimension drawing is not built yet: dimensions draw nothing.
    (void)dc, (void)type, (void)points, (void)count, (void)flags, (void)style, (void)text;
}

void AddTextStrokes(CTarvDoc& doc, CTarvView& view, std::int32_t entity)
{
    // The dimension strokes are not built yet: the writer writes the entity itself.
    (void)doc, (void)view, (void)entity;
}
