// An entity's points as the constructions and the chains see them: curves and arcs expanded.
#pragma once

#include <cstdint>
#include <vector>

#include "store/StoreTypes.h"

class CTarvDoc;
class CTarvView;

// Type 4 through its curve points, 11 and 12 through their tessellation (in the view when
// given), 16 through its arc points (18 steps per half turn); others keep their points.
// The record's type, or 0 when the entity holds no points.
uint16_t ExpandEntityPoints(const CTarvDoc& doc, int32_t entity, std::vector<PointRecord>& out,
                            const CTarvView* view);
