// The file commands' table: each builds its worker on the stack, runs its one operation.
#include "commands/FilesCommands.h"

#include "exchange/CTarvMat.h"
#include "exchange/CTvExport.h"

namespace {

// Runs file commands through a table that pairs a command id with a worker function.
// RunFilesCommand looks up the row and returns its worker's result; each worker creates an
// exchange object on the document for one call and uses none of the other arguments.
int RunDxfOut(CTarvDoc& doc, std::uint16_t, std::uint32_t, PointRecord*, int)
{
    CTvExport worker(doc);
    return worker.ExportDxf();
}

int RunWmfOut(CTarvDoc& doc, std::uint16_t, std::uint32_t, PointRecord*, int)
{
    CTvExport worker(doc);
    return worker.ExportMetafile();
}

int RunMaterialList(CTarvDoc& doc, std::uint16_t, std::uint32_t, PointRecord*, int)
{
    CTarvMat worker(doc);
    return worker.ShowPartsList();
}

const FilesCommandRow kFilesRows[] = {
    {10126, &RunWmfOut},
    {10320, &RunMaterialList},
    {10331, &RunDxfOut},
};

} // namespace

std::span<const FilesCommandRow> GetFilesCommandTable()
{
    return kFilesRows;
}

int RunFilesCommand(CTarvDoc& doc, std::uint16_t id, std::uint32_t arg, PointRecord* points,
                    int count)
{
    // A row whose worker is null counts as no match.
    for (const FilesCommandRow& row : kFilesRows)
        if (row.id == id && row.worker)
            return row.worker(doc, id, arg, points, count);
    return 0;
}
