// Preview bitmaps written beside a drawing, for the open dialog.
#pragma once

#include <string>

class CTarvDoc;

// The preview bitmap written beside a double-precision save (drawingPath names the drawing).
void WritePreviewFile(CTarvDoc& doc, const std::string& drawingPath);
