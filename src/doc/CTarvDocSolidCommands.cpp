// The document's handlers of the solid commands: they start and wait for the two picks.
#include "doc/CTarvDoc.h"

#include "commands/CommandEngine.h"
#include "doc/CTarvApp.h"
#include "platform/CommandRouting.h"

void CTarvDoc::OnSolidCommand(uint16_t id)
{
    StartCommand(*this, MakeStartWord(StartCompletesRunning, id), GetTarvApp());
}

// Available while some solid number is in use.
void CTarvDoc::OnUpdateSolidCommand(CCmdUI& ui)
{
    ui.Enable(UpdateSolidIdsInUse() != 0);
}
