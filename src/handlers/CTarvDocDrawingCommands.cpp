// The document's handlers of texts, arrows and dimensions, and of the drawing unit, point
// move, picture handles and the other small edit commands, with their message map.
#include "handlers/CTarvDocEditCommands.h"

#include "commands/CommandEngine.h"
#include "commands/CommandPoints.h"
#include "commands/Feedback.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"

namespace {

// Maps the ids of texts, arrows, dimensions and small edit commands to handlers that start them in
// the command engine. Plain point commands are started and left waiting for points. Commands with
// a preview also take over the pane's values and draw the rubber band at the cursor, and two
// commands are started and carried out in one call. Single ids are registered as ranges where a
// shared handler has to be told which id came in.
const MessageMapEntry<CTarvDoc> kDrawingCommands[] = {
    OnCommandRange<CTarvDoc>(10017, 10017, &CTarvDoc::OnPointCommand),
    OnCommandRange<CTarvDoc>(10110, 10110, &CTarvDoc::OnPointCommand),
    OnCommand<CTarvDoc>(10113, &CTarvDoc::OnText3D),
    OnCommandRange<CTarvDoc>(10114, 10114, &CTarvDoc::OnPointCommand),
    OnCommandRange<CTarvDoc>(10120, 10121, &CTarvDoc::OnPointCommand),
    OnCommandRange<CTarvDoc>(10318, 10318, &CTarvDoc::OnPointCommand),
    OnCommandRange<CTarvDoc>(10337, 10337, &CTarvDoc::OnPointCommand),
    OnCommandRange<CTarvDoc>(10137, 10137, &CTarvDoc::OnNestedPointCommand),
    OnCommandRange<CTarvDoc>(10338, 10339, &CTarvDoc::OnNestedPointCommand),
    OnCommandRange<CTarvDoc>(6152, 6152, &CTarvDoc::OnNestedPointCommand),
    OnCommand<CTarvDoc>(10153, &CTarvDoc::OnExtrusionScales),
    OnCommand<CTarvDoc>(10371, &CTarvDoc::OnDeleteLast),
    OnCommand<CTarvDoc>(10382, &CTarvDoc::OnMovePictureHandle),
    OnUpdateCommand<CTarvDoc>(10371, &CTarvDoc::OnUpdateNeedsEntity),
    OnUpdateCommand<CTarvDoc>(10337, &CTarvDoc::OnUpdateNeedsPoint),
    MessageMapEnd<CTarvDoc>(),
};

void Start(CTarvDoc& doc, uint16_t id, uint16_t flags)
{
    StartCommand(doc, MakeStartWord(flags, id), GetTarvApp());
}

// Commands with a drag preview show it at once at the cursor, with the pane's values.
void StartWithPreview(CTarvDoc& doc, uint16_t id)
{
    // The command must be started before the pane's values are stored for it, and the values must
    // be in place before the preview is drawn from them.
    Start(doc, id, StartCompletesRunning);
    StoreCommandParameters(doc, id, nullptr, nullptr, SpecMost, nullptr);
    if (CTarvView* view = ActiveViewOf(doc))
        DrawRubberBand(id, view->cursorPoint, -1, *view);
}

} // namespace

const MessageMapEntry<CTarvDoc>* GetDrawingCommandMap()
{
    return kDrawingCommands;
}

void CTarvDoc::OnPointCommand(uint16_t id)
{
    Start(*this, id, StartCompletesRunning);
}

void CTarvDoc::OnNestedPointCommand(uint16_t id)
{
    // Started as nested, so the command that is running is not completed by it.
    Start(*this, id, StartNested);
}

void CTarvDoc::OnText3D()
{
    StartWithPreview(*this, 10113);
}

void CTarvDoc::OnExtrusionScales()
{
    // Acts on points already entered, so with 0 or 1 of them nothing starts. The nested start
    // keeps the command they belong to from being completed.
    if (GetPointsEntered() < 2)
        return;
    Start(*this, 10153, StartNested);
    EndCommand(10153, EndExecute, 0, *this);
}

void CTarvDoc::OnDeleteLast()
{
    Start(*this, 10371, StartCompletesRunning);
    EndCommand(10371, EndExecute, 0, *this);
}

void CTarvDoc::OnMovePictureHandle()
{
    // Without marked entities no command is started, so the running one is left alone.
    if (HasMarkedEntities())
        StartWithPreview(*this, 10382);
}

void CTarvDoc::OnUpdateNeedsPoint(CCmdUI& ui)
{
    ui.Enable(GetPointCount() > 0);
}
