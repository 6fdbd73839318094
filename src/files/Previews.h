// Preview pictures of drawings: the one written beside a binary save, the open dialog's.
#pragma once

#include <string>

#include "platform/DeviceContext.h"

class CTarvDoc;
class CTarvView;

// The picture size: 142 x 128 in the main frame's wide layout, else 110 x 102.
DCSize GetPreviewSize();
// The file a preview of the drawing at drawingPath goes to: its last extension replaced by
// "prv"; empty when the file name has no extension or begins with its dot.
std::string PreviewFileName(const std::string& drawingPath);
// The entities a save of the document writes, drawn through a copy of the view's camera
// scaled to the picture, into the application's preview context; false (nothing drawn) when
// the view has no client area. The view itself is left as it was.
bool DrawSavePreview(CTarvDoc& doc, const CTarvView& view, bool twoD);
// The preview bitmap written beside a double-precision save (drawingPath names the drawing).
void WritePreviewFile(CTarvDoc& doc, const std::string& drawingPath);
