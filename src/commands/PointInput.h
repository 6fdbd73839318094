// Point input: placing the pointer on a world point, synthetic clicks, cursor keys, the
// cursor point of every view and the cursor grid.
#pragma once

#include <cstdint>

#include "store/StoreTypes.h"

class CTarvDoc;
class CTarvView;

enum : unsigned { MK_LBUTTON = 1, MK_RBUTTON = 2, MK_SHIFT = 4, MK_CONTROL = 8 };

// Moves the pointer onto the point and runs the mouse-move road with it.
void SetCursorToPoint(CTarvView& view, const PointRecord& point);
// SetCursorToPoint, then a left click that enters the point as it is (no snap, no grid).
void ClickAtPoint(CTarvView& view, unsigned keyFlags, const PointRecord& point);
// Moves point by step along screen directions (bits 1 left, 2 right, 4 down, 8 up), grid-snaps
// it when the grid is on and moves the cursor there; the result is also in out.
void StepCursor(CTarvView& view, PointRecord& out, const PointRecord& point, double step,
                unsigned directionBits);
void SetCursorPointAllViews(CTarvView& view, const PointRecord& point);

// Moves the point onto the cursor grid; always 1.
int SnapToGrid(CTarvDoc& doc, PointRecord& point);
// The grid steps the cursor keys take.
struct CursorKeyRow {
    uint16_t id;
    unsigned bits;
    bool small;    // SmallCursorStep, else LargeCursorStep
    bool diagonal; // the step divided by the square root of 2
};
const CursorKeyRow* FindCursorKeyRow(uint16_t id);
