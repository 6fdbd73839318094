// Tiled printing: the print information of a job, paper sizes, the page rectangles and marks.
#pragma once

#include "display/PrintAbort.h" // the abort procedure, which the drawing loop asks too
#include "platform/DeviceContext.h"
#include "platform/PrinterPort.h"

#include <cstdint>

// The class library's print information: page range, current page, preview, drawing rectangle.
struct CPrintInfo {
    int minPage = 1;
    int maxPage = 0;
    int currentPage = 0;
    bool preview = false;
    bool continuePrinting = true;
    DCRect drawRect;
};

// Paper size in inches of a device-mode paper code 1 to 41 (portrait); false for other codes.
bool PaperSizeOfCode(int code, double& height, double& width);

// The page rectangle of a tiled print in printer pixels.
DCRect PrintPageRect(double leftMargin, double topMargin, double offsetX, double offsetY,
                     double printableWidth, double printableHeight, int px, int py);
// Marks and panel number of one page (column c, row r, both 0-based).
void DrawPanelMarks(DeviceContext& dc, const DCRect& page, int marks, int px, int py);
void DrawPanelNumber(DeviceContext& dc, const DCRect& page, int column, int row, int py);
