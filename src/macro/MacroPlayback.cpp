// What a playing program hands the command it posted: its points and the number it wants.
#include "macro/MacroPlayback.h"

void ApplyMacroPoints(CTarvDoc& doc, std::uint16_t id)
{
    // Points from programs are not built yet: the command takes the user's points.
    (void)doc, (void)id;
}

int GetRunnerPointsWanted(const CTarvDoc& doc)
{
    // Programs cannot ask for points yet.
    (void)doc;
    return 0;
}
