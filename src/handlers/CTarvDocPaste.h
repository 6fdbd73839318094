// Paste's measuring of metafile pictures and the builder that places the clipboard's drawing.
#pragma once

#include <cstdint>

#include "platform/ClipboardPort.h"
#include "store/StoreTypes.h"

class CTarvDoc;
class CTarvView;

// The screen a picture is measured on: pixels and millimetres (HORZRES, HORZSIZE, ...).
struct PasteDevice {
    int horzRes = 0;
    int horzSize = 0;
    int vertRes = 0;
    int vertSize = 0;
};

struct PasteSize {
    double width = 0.0; // pixels
    double height = 0.0;
};

// The picture's size in pixels; never divides by zero (300 x 300 where nothing fits).
PasteSize MeasureMetafilePicture(const MetafilePicture& picture, const PasteDevice& device);
// Pixels per drawing unit in the view: the x distance of a unit's projection (its magnitude).
double PixelsPerDrawingUnit(const CTarvView& view);
PasteDevice DeviceOfView(const CTarvView& view);
