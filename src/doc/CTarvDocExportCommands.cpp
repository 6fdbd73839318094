// The document's handlers of the exports and the parts list: commands without points.
#include "doc/CTarvDoc.h"

#include "commands/CommandEngine.h"
#include "doc/CTarvApp.h"

void CTarvDoc::OnFileWorkerCommand(uint16_t id)
{
    StartCommand(*this, MakeStartWord(StartCompletesRunning, id), GetTarvApp());
    EndCommand(id, EndExecute, 0, *this);
}
