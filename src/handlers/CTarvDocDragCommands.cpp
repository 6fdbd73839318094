// The document's handlers of the save-view command and of dragging the selection.
#include "commands/CommandEngine.h"
#include "commands/CommandPoints.h"
#include "commands/Feedback.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"

namespace {

void StartDrag(CTarvDoc& doc, uint16_t id)
{
    if (!doc.HasMarkedEntities())
        return;
    StartCommand(doc, MakeStartWord(StartCompletesRunning, id), GetTarvApp());
    // The pane values go back first, then the preview is drawn once at the cursor.
    StoreCommandParameters(doc, id, nullptr, nullptr, SpecMost, nullptr);
    if (CTarvView* view = ActiveViewOf(doc))
        DrawRubberBand(id, view->cursorPoint, -1, *view);
}

} // namespace

void CTarvDoc::OnSaveCurView()
{
    StartCommand(*this, MakeStartWord(StartCompletesRunning, 10197), GetTarvApp());
}

void CTarvDoc::OnDragCopy()
{
    StartDrag(*this, 10341);
}

void CTarvDoc::OnDragMove()
{
    StartDrag(*this, 10342);
}
