// Dimensions: drawing the dimension entities and their strokes for 2-D files.
#pragma once

#include <cstdint>

#include "store/StoreTypes.h"

class CTarvDoc;
class CTarvView;
class CTvText;
class DeviceContext;

// Types 75 and 74 with their text object; flags 2 draw.
void DrawDimension(DeviceContext* dc, int type, PointRecord* points, int& count, int flags,
                   int style, CTvText& text);
// Adds the strokes of a dimension (or of types 22 and 40) to the drawing as entities (the 2-D
// writer takes them and cuts the counts back); adding nothing writes the entity itself.
void AddTextStrokes(CTarvDoc& doc, CTarvView& view, std::int32_t entity);
