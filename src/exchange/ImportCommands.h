// The Files worker of the command dispatcher (imports by command id) and the importers'
// shared file choice.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "store/StoreTypes.h"

class CTarvDoc;
struct FileDialogRequest;

// Runs the import or export of that id; 0 when it failed or the id has none.
int RunFilesCommand(CTarvDoc& doc, uint16_t id, uint32_t arg, PointRecord* points, int count);
bool HasFilesCommand(uint16_t id);
// The IgesIn command: the import, then the views redrawn without a fit.
int RunIgesImport(CTarvDoc& doc, uint16_t id, uint32_t arg, PointRecord* points, int count);
// A macro's parameter line, else the open dialog from the format's directory (which takes the
// dialog's directory whatever the outcome); records "<Filename "path"". False on cancel.
bool ChooseImportFile(CTarvDoc& doc, const FileDialogRequest& request, std::string& directory,
                      std::string& path);
// The whole of an import file; nothing when it cannot be opened or read.
std::optional<std::string> ReadImportFile(const std::string& path);
// The views after an import that succeeded.
void RedrawAfterImport(CTarvDoc& doc);
// A full store stops an import: what came in is drawn (and fitted when the import fits its
// views) before the message, so the window does not look empty behind it.
void ReportStoreErrorsOverDrawing(CTarvDoc& doc, StoreErrorFlags flags, bool fit = true);
// Presses the running import's Cancel (closing the drawing, or a command while it reads).
void PressImportCancel(CTarvDoc& doc);
