// Preview bitmaps written beside a drawing, for the open dialog.
#include "files/Previews.h"

void WritePreviewFile(CTarvDoc& doc, const std::string& drawingPath)
{
    // Previews are not built yet: nothing is written beside the drawing.
    (void)doc, (void)drawingPath;
}
