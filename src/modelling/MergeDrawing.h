// Merge (10043) and SelectLoad (10185): a drawing file read into the open drawing at points.
#pragma once

#include <cstdint>

#include "store/StoreTypes.h"

class CTarvDoc;

// Reads the file named by the current text (Text2DText) at one to three insertion points,
// binary first, else ASCII. SelectLoad makes what it read the selection and the points the
// drawing's reference points. 0 when the file cannot be opened, else 1.
int MergeDrawingFile(CTarvDoc& doc, std::uint16_t id, const PointRecord* points, int count);
