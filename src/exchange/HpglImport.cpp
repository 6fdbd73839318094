// The HpglIn command: the import worker's file choice over the HPGL reader.
#include <string>

#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "exchange/CTvImport.h"
#include "exchange/HpglReader.h"
#include "exchange/ImportCommands.h"
#include "platform/FileDialogs.h"

// Lets the user choose an HPGL file and reads it into the document; without a document or a chosen
// file the result is 0, and nothing is redrawn.
int CTvImport::ImportHpgl()
{
    if (!document)
        return 0;
    FileDialogRequest request;
    request.title = "Import HPGL File";
    request.filters = {{"HPGL Files (*.hp, *.plt)", "*.hp;*.plt"}, {"All Files (*.*)", "*.*"}};
    request.defaultExtension = "hp";
    std::string path;
    if (!ChooseImportFile(*document, request, GetTarvApp().HPGLDir, path))
        return 0;
    return ImportHpglFile(*document, path);
}

int RunHpglImport(CTarvDoc& doc, uint16_t, uint32_t, PointRecord*, int)
{
    int result = 0;
    {
        // The block ends the worker's life before the redraw below starts.
        CTvImport worker(&doc);
        result = worker.ImportHpgl();
    }
    if (result)
        RedrawAfterImport(doc);
    return result;
}
