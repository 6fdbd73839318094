// The document's handlers of the sweeps, extrusions, circular copies, copy arrays and meshes
// through curves, with their update handlers.
#include "handlers/CTarvDocMeshCommands.h"

#include "commands/CommandEngine.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"

namespace {

// Ties the command numbers of this group to CTarvDoc members in one table, which the function
// below hands out. Marked-entity commands and curve picks each have an update handler beside their
// command row. The two handlers defined here only start their command through the engine and leave
// it running.
const MessageMapEntry<CTarvDoc> kMeshCommands[] = {
    OnCommandRange<CTarvDoc>(10134, 10136, &CTarvDoc::OnMarkedPointCommand),
    OnCommandRange<CTarvDoc>(10151, 10151, &CTarvDoc::OnMarkedPointCommand),
    OnCommand<CTarvDoc>(10152, &CTarvDoc::OnExtrudeVary),
    OnCommandRange<CTarvDoc>(10159, 10161, &CTarvDoc::OnMarkedPointCommand),
    OnCommandRange<CTarvDoc>(10199, 10201, &CTarvDoc::OnCurvePickCommand),
    OnCommandRange<CTarvDoc>(10205, 10205, &CTarvDoc::OnCurvePickCommand),
    OnUpdateCommandRange<CTarvDoc>(10134, 10136, &CTarvDoc::OnUpdateNeedsMarked),
    OnUpdateCommandRange<CTarvDoc>(10151, 10152, &CTarvDoc::OnUpdateNeedsMarked),
    OnUpdateCommandRange<CTarvDoc>(10159, 10161, &CTarvDoc::OnUpdateNeedsMarked),
    OnUpdateCommandRange<CTarvDoc>(10199, 10201, &CTarvDoc::OnUpdateNeedsEntity),
    OnUpdateCommand<CTarvDoc>(10205, &CTarvDoc::OnUpdateNeedsEntity),
    MessageMapEnd<CTarvDoc>(),
};

} // namespace

const MessageMapEntry<CTarvDoc>* GetMeshCommandMap()
{
    return kMeshCommands;
}

void CTarvDoc::OnExtrudeVary()
{
    // Checked here as well as in the update handler, so that a start with nothing marked neither
    // resets the table nor disturbs the running command.
    if (!HasMarkedEntities())
        return;
    // Every path point starts at scale 1.0, as after Escape.
    GetTarvApp().ResetExtrudeVaryTable(1.0f);
    StartCommand(*this, MakeStartWord(StartCompletesRunning, 10152), GetTarvApp());
}

// The id comes from the range rows, so one body serves 10199 to 10201 and 10205.
void CTarvDoc::OnCurvePickCommand(uint16_t id)
{
    StartCommand(*this, MakeStartWord(StartCompletesRunning, id), GetTarvApp());
}
