// View-parameter files: the frames and cameras of a drawing's views, written beside it.
#pragma once

#include <string>
#include <string_view>

#include "platform/DeviceContext.h"

class CTarvDoc;
class CTarvView;
class CTarvFrame;

// The file name for a drawing path: the file name's last extension replaced by A2D, A3D, B2D
// or B3D ('A' or 'a' gives A, anything else B), or added when the name has none. A dot in a
// directory name never counts as the extension.
std::string ViewParameterFileName(std::string_view drawingPath, char mode, bool twoD);

// The text of the file (CR LF line ends).
std::string BuildViewParameterText(CTarvDoc& doc, std::string_view drawingPath, bool twoD);

// 1 when written, 0 when it cannot be created; an existing file is replaced.
int SaveViewParameterFile(CTarvDoc& doc, std::string_view drawingPath, char mode, bool twoD);

// Re-creates the recorded views and returns the view the caller is to use from then on; null
// when the document has no active view.
CTarvView* LoadViewParameterFile(CTarvDoc& doc, std::string_view drawingPath, char mode,
                                 bool twoD);
// The same on a file's text (lines ended by CR LF, LF or CR).
CTarvView* ApplyViewParameterText(CTarvDoc& doc, std::string_view text);
