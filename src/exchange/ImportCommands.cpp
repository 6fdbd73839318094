// The Files worker's table of import commands, and the DXF import's file choice.
#include <fstream>
#include <iterator>
#include <string>

#include "commands/CommandEngine.h"
#include "commands/Dispatch.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvZoom.h"
#include "exchange/CTarvMat.h"
#include "exchange/CTvExport.h"
#include "exchange/CTvImport.h"
#include "exchange/DxfMessages.h"
#include "exchange/HpglReader.h"
#include "exchange/ImportCommands.h"
#include "exchange/ImportProgressDialog.h"
#include "platform/FileDialogs.h"
#include "platform/MessageSink.h"

namespace {

// A recorded line "<Filename "path"" gives its path; any other text is the path itself.
std::string PathOfParameter(const std::string& text)
{
    if (!text.empty() && text.front() == '<') {
        // The first and last quotes bound the path, so <Filename "part.dxf" gives part.dxf. With
        // fewer than two quotes the text is returned whole.
        const size_t open = text.find('"');
        const size_t close = text.rfind('"');
        if (open != std::string::npos && close != std::string::npos && close > open)
            return text.substr(open + 1, close - open - 1);
    }
    return text;
}

int RunDxfImport(CTarvDoc& doc, uint16_t, uint32_t, PointRecord*, int)
{
    // The inner block destroys the importer before any view is redrawn. A result of 0 leaves the
    // views alone.
    int result = 0;
    {
        CTvImport worker(&doc);
        result = worker.ImportDxf();
    }
    if (result)
        RedrawAfterImport(doc);
    return result;
}

int RunWmfImport(CTarvDoc& doc, uint16_t, uint32_t, PointRecord*, int)
{
    int result = 0;
    {
        CTvImport worker(&doc);
        result = worker.ImportWmf();
    }
    if (result)
        RedrawAfterImport(doc);
    return result;
}

int RunXyzImport(CTarvDoc& doc, uint16_t, uint32_t, PointRecord*, int)
{
    // Started without a macro's parameters, XyzIn asks for its options each time.
    char parameter[256] = {};
    // Both settings belong to the application object and outlast this run, so without the reset
    // the values of an earlier import would still be there. With a parameter line they are left as
    // they are.
    if (!doc.GetParameterLine(parameter)) {
        GetTarvApp().XyzInSize = 0.0;
        GetTarvApp().XyzInType = 0;
    }
    int result = 0;
    {
        CTvImport worker(&doc);
        result = worker.ImportXyz();
    }
    if (result)
        RedrawAfterImport(doc);
    return result;
}

int RunDxfExport(CTarvDoc& doc, uint16_t, uint32_t, PointRecord*, int)
{
    CTvExport worker(doc);
    return worker.ExportDxf();
}

int RunMetafileExport(CTarvDoc& doc, uint16_t, uint32_t, PointRecord*, int)
{
    CTvExport worker(doc);
    return worker.ExportMetafile();
}

int RunIgesExport(CTarvDoc& doc, uint16_t, uint32_t, PointRecord*, int)
{
    CTvExport worker(doc);
    return worker.ExportIges();
}

int RunPartsList(CTarvDoc& doc, uint16_t, uint32_t, PointRecord*, int)
{
    CTarvMat worker(doc);
    return worker.ShowPartsList();
}

// One command id with the function that runs it. RunFilesCommand and HasFilesCommand both search
// these rows, so a new command needs only a row here.
struct FilesRow {
    uint16_t id;
    CommandWorker worker;
    bool imports = false; // adds entities: one undo step of its own
};

// The HPGL, metafile, XYZ and IGES imports join this table.
constexpr FilesRow kFilesRows[] = {
    {10126, &RunMetafileExport},
    {10320, &RunPartsList},
    {10331, &RunDxfExport},
    {10332, &RunDxfImport, true},
    {10355, &RunIgesExport},
    {10359, &RunIgesImport, true},
    {10066, &RunHpglImport, true},
    {10340, &RunWmfImport, true},
    {10354, &RunXyzImport, true},
};

} // namespace

void RedrawAfterImport(CTarvDoc& doc)
{
    CTarvZoom zoom(doc);
    zoom.UpdateAllViews();
    zoom.FitAllViews();
}

void ReportStoreErrorsOverDrawing(CTarvDoc& doc, StoreErrorFlags flags, bool fit)
{
    if (fit)
        RedrawAfterImport(doc);
    else
        doc.RedrawAllViews();
    ReportStoreErrors(flags);
}

bool ChooseImportFile(CTarvDoc& doc, const FileDialogRequest& request, std::string& directory,
                      std::string& path)
{
    char parameter[256] = {};
    // A parameter line bypasses the dialog and leaves directory unchanged. Whether its file exists
    // is not tested here; ReadImportFile finds out when it opens it.
    if (doc.GetParameterLine(parameter)) {
        path = PathOfParameter(parameter);
    } else {
        FileDialogRequest asked = request;
        asked.initialDirectory = directory;
        asked.mustExist = true;
        const FileDialogResult chosen = GetFileDialogs().GetOpenFileName(asked);
        const std::string name = chosen.paths.empty() ? std::string() : chosen.paths.front();
        // This runs before the test for cancel because directory is to follow the dialog even when
        // no file is accepted.
        CTarvApp::SplitDirectory(directory, name);
        if (!chosen.accepted || name.empty())
            return false;
        path = name;
    }
    // The line is written in the form PathOfParameter reads, so a recorded import can be replayed.
    // A path that came in bare is rewritten in this form as well. If the keyword resource is
    // missing, nothing is recorded but the import goes on.
    if (const std::optional<std::string> keyword = LoadResString(41037)) {
        const std::string line = "<" + *keyword + " \"" + path + "\"";
        doc.SetParameterLine(line.c_str());
    }
    return true;
}

// Binary mode keeps line ends and byte counts as they are in the file. An empty file gives an
// empty string, not nullopt, so callers can tell it from one that failed to open.
std::optional<std::string> ReadImportFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open())
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        return std::nullopt;
    return bytes;
}

int CTvImport::ImportDxf()
{
    if (!document)
        return 0;
    FileDialogRequest request;
    request.title = "Import DXF File";
    request.filters = {{"DXF Files (*.dxf)", "*.dxf"}, {"All Files (*.*)", "*.*"}};
    request.defaultExtension = "dxf";
    std::string path;
    // DXFDir is passed by reference, so the folder picked here becomes the starting folder of the
    // next DXF import. Cancel ends the command without a message, unlike an unreadable file below.
    if (!ChooseImportFile(*document, request, GetTarvApp().DXFDir, path))
        return 0;
    const std::optional<std::string> bytes = ReadImportFile(path);
    if (!bytes) {
        GetMessageSink().ShowMessage(kDxfMessageTitle, DxfMessage(kDxfUnreadableText, path),
                                     MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    return ImportDxfBytes(*bytes, path);
}

// Runs the first row with this id. 0 can mean a failed or cancelled command as well as an unknown
// id; HasFilesCommand tells these apart.
int RunFilesCommand(CTarvDoc& doc, uint16_t id, uint32_t arg, PointRecord* points, int count)
{
    for (const FilesRow& row : kFilesRows) {
        if (row.id != id)
            continue;
        // The count taken before the worker runs marks where its entities begin. If it rises from
        // 120 to 150, the step is booked from 120. The test looks at the count and not at the
        // result, so an import that fails midway can still be undone.
        const int32_t before = doc.GetEntityCount();
        const int result = row.worker(doc, id, arg, points, count);
        // An import is one step of its own: Undo takes back what it added, and only that.
        if (row.imports && doc.GetEntityCount() > before)
            BookPointCommandStep(doc, before);
        return result;
    }
    return 0;
}

bool HasFilesCommand(uint16_t id)
{
    for (const FilesRow& row : kFilesRows)
        if (row.id == id)
            return true;
    return false;
}

void PressImportCancel(CTarvDoc& doc)
{
    // The pointer is null when no import shows its progress, and the call then does nothing.
    if (doc.importProgress)
        doc.importProgress->OnCancel();
}
