// The Shading kind's table by id: the rendering commands and their option dialogs.
#include "commands/ShadingCommands.h"

#include "doc/CTarvZoom.h"

namespace {

// Finds a command id in a constant table and runs its row's function, which opens the matching
// options through a temporary CTarvZoom on the document and returns its result.
int HiddenLineOptions(CTarvDoc& doc, uint16_t, PointRecord*, int)
{
    return CTarvZoom(doc).OnHiddenLineOptions();
}

int ShadingOptions(CTarvDoc& doc, uint16_t, PointRecord*, int)
{
    return CTarvZoom(doc).OnShadingOptions();
}

const ShadingCommandRow kShadingRows[] = {
    {10298, &HiddenLineOptions},
    {10299, &ShadingOptions},
};

} // namespace

// The table lives as long as the program, so the span stays valid.
std::span<const ShadingCommandRow> GetShadingCommandTable()
{
    return kShadingRows;
}

int RunShadingCommand(CTarvDoc& doc, uint16_t id, uint32_t arg, PointRecord* points, int count)
{
    (void)arg;
    for (const ShadingCommandRow& row : kShadingRows)
        if (row.id == id)
            return row.run(doc, id, points, count);
    return 0;
}
