// The document's command handlers of the command engine: selection mode, Line, OrthoLine,
// Enter, Escape, Undo, Redo and the cursor grid, with their message map.
#include "doc/CTarvDoc.h"

#include "commands/CommandEngine.h"
#include "commands/CommandPoints.h"
#include "commands/EngineHooks.h"
#include "commands/Feedback.h"
#include "doc/AppStartup.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDocEditCommands.h"
#include "doc/CTarvView.h"
#include "platform/CommandRouting.h"

namespace {

// Turns command ids into calls on the document and, for drawing commands, into starts and ends in
// the command engine. An id, or a query for the state of its menu item, is looked up in two
// tables, this one first, and the first entry with a fitting handler takes it. Selection mode,
// Line and OrthoLine only start a command, while Undo and Redo start and end theirs in one call.
// Enter and Escape act on whatever command is running, judging by the count of entered points and
// the command stack. CTarvDocCommands puts its own map in front of the same lookup.
const MessageMapEntry<CTarvDoc> kDocumentCommands[] = {
    OnCommand<CTarvDoc>(kCmdSelectMode, &CTarvDoc::OnSelectMode),
    OnCommand<CTarvDoc>(kCmdLine, &CTarvDoc::OnLine),
    OnCommand<CTarvDoc>(kCmdOrthoLine, &CTarvDoc::OnOrthoLine),
    OnCommand<CTarvDoc>(kCmdEnter, &CTarvDoc::OnEnterKey),
    OnCommand<CTarvDoc>(kCmdEscape, &CTarvDoc::OnEscape),
    OnCommand<CTarvDoc>(kCmdUndo, &CTarvDoc::OnEditUndo),
    OnUpdateCommand<CTarvDoc>(kCmdUndo, &CTarvDoc::OnUpdateEditUndo),
    OnCommand<CTarvDoc>(kCmdRedo, &CTarvDoc::OnEditRedo),
    OnUpdateCommand<CTarvDoc>(kCmdRedo, &CTarvDoc::OnUpdateEditRedo),
    OnCommand<CTarvDoc>(kCmdSnapGrid, &CTarvDoc::OnSnapGrid),
    OnUpdateCommand<CTarvDoc>(kCmdSnapGrid, &CTarvDoc::OnUpdateSnapGrid),
    MessageMapEnd<CTarvDoc>(),
};

// Both tables of the document: this file's and the selection and edit commands'.
const MessageMapEntry<CTarvDoc>* const kDocumentMaps[] = {kDocumentCommands,
                                                          GetEditCommandMap()};

void StartWithFlags(CTarvDoc& doc, uint16_t id, uint16_t flags)
{
    StartCommand(doc, MakeStartWord(flags, id), GetTarvApp());
}

} // namespace

bool CTarvDoc::OnCmdMsg(uint16_t id, int source)
{
    (void)source; // the main frame keeps the source word the engine reads
    // Matching the id is not enough: kCmdUndo, for one, has a command entry and an update entry,
    // so entries without a command handler are passed over.
    for (const MessageMapEntry<CTarvDoc>* map : kDocumentMaps)
        for (const MessageMapEntry<CTarvDoc>* e = map; !e->IsEnd(); ++e)
            if (e->Covers(id) && (e->onCommand || e->onCommandId)) {
                if (e->onCommand)
                    (this->*(e->onCommand))();
                else
                    (this->*(e->onCommandId))(id);
                // True means a handler ran, not that it achieved anything; the handlers' own early
                // returns are not reported.
                return true;
            }
    return false;
}

bool CTarvDoc::OnUpdateCmdMsg(CCmdUI& ui)
{
    for (const MessageMapEntry<CTarvDoc>* map : kDocumentMaps)
        for (const MessageMapEntry<CTarvDoc>* e = map; !e->IsEnd(); ++e)
            if (e->Covers(ui.id) && e->onUpdate) {
                (this->*(e->onUpdate))(ui);
                return true;
            }
    return false;
}

// Answers from the same two tables as OnCmdMsg but runs nothing, so it can be asked without side
// effects.
bool CTarvDoc::HasCommandHandler(uint16_t id) const
{
    for (const MessageMapEntry<CTarvDoc>* map : kDocumentMaps)
        if (MapHasCommand(map, id))
            return true;
    return false;
}

void CTarvDoc::OnSelectMode()
{
    StartWithFlags(*this, kCmdSelectMode, StartCompletesRunning);
}

void CTarvDoc::OnLine()
{
    StartWithFlags(*this, kCmdLine, StartCompletesRunning);
}

void CTarvDoc::OnOrthoLine()
{
    StartWithFlags(*this, kCmdOrthoLine, StartCompletesRunning);
}

void CTarvDoc::OnEditUndo()
{
    StartWithFlags(*this, kCmdUndo, StartCompletesRunning);
    // Undo takes no points, so it is executed at once instead of waiting for Enter.
    EndCommand(kCmdUndo, EndExecute, 0, *this);
}

void CTarvDoc::OnEditRedo()
{
    StartWithFlags(*this, kCmdRedo, StartCompletesRunning);
    EndCommand(kCmdRedo, EndExecute, 0, *this);
}

void CTarvDoc::OnUpdateEditUndo(CCmdUI& ui)
{
    ui.Enable(GetUndoAvailable() != 0);
}

void CTarvDoc::OnUpdateEditRedo(CCmdUI& ui)
{
    ui.Enable(GetRedoAvailable() != 0);
}

void CTarvDoc::OnSnapGrid()
{
    // Any nonzero value counts as on and goes to 0; 0 goes to 1.
    cursorGridOn = cursorGridOn ? 0 : 1;
}

void CTarvDoc::OnUpdateSnapGrid(CCmdUI& ui)
{
    ui.SetCheck(cursorGridOn != 0);
}

void CTarvDoc::OnEnterKey()
{
    CTarvView* view = ActiveViewOf(*this);
    if (GetToolWindowPort().HoldsFocus()) {
        // Enter in a bar or a box gives the drawing its focus back and ends nothing.
        if (view) {
            GetPointerPort().SetFocusToView(view);
            view->clickAfterMenu = 0;
        }
        return;
    }
    const uint16_t running = GetRunningCommand();
    uint16_t effective = running, endFlags = 7;
    int fewest = 0;
    // The call may replace the command to end, the fewest points it needs and the end flags, which
    // start as the running command, 0 and 7. A false result stops Enter only while the main frame
    // has m_paneExchange set; otherwise the code below still runs.
    if (!StoreCommandParameters(*this, running, &effective, &fewest, SpecFewest, &endFlags)) {
        CMainFrame* frame = GetMainFrame();
        if (frame && frame->m_paneExchange)
            return;
    }
    if (view)
        DrawRubberBand(GetRunningCommand(), view->cursorPoint, fewest == 0 ? -1 : 0, *view);
    // With fewest at 2, two entered points end the command with EndRepeat masked out, while a
    // single point only drops the level. If fewest stays 0, no points are needed.
    if (GetPointsEntered() >= fewest)
        EndCommand(effective, uint16_t(endFlags & ~EndRepeat), 0, *this);
    else
        EndCommand(0, EndDropLevel, 0, *this);
}

// Works from the outermost state inwards: focus in a tool window, held buttons, the last point,
// the running command, then the marked entities. Most stages return, so repeated presses step back
// one stage at a time.
void CTarvDoc::OnEscape()
{
    EngineHooks& hooks = GetEngineHooks();
    CMainFrame* frame = GetMainFrame();
    CTarvView* view = ActiveViewOf(*this);
    if (GetToolWindowPort().HoldsFocus()) {
        if (view) {
            std::fill(std::begin(view->typedFlags), std::end(view->typedFlags), int16_t(0));
            GetPointerPort().SetFocusToView(view);
            view->clickAfterMenu = 0;
        }
        return;
    }
    // Releasing a held flyout or snap button does not return, so the same key press goes on to the
    // command below.
    if (frame && frame->m_flyoutHeld) {
        GetToolWindowPort().ReleaseFlyoutButton();
        frame->m_flyoutHeld = 0;
        if (view) {
            GetPointerPort().SetFocusToView(view);
            view->clickAfterMenu = 0;
        }
    }
    if (frame && frame->m_snapHeld) {
        GetToolWindowPort().ReleaseSnapButton();
        frame->m_snapHeld = 0;
        pendingSnap = 0;
        if (view) {
            GetPointerPort().SetFocusToView(view);
            view->clickAfterMenu = 0;
        }
    }
    const uint16_t running = GetRunningCommand();
    if (running == kCmdSketch)
        return; // freehand sketching is never ended by Escape
    if (running == 10151 || running == 10152)
        GetTarvApp().ResetExtrudeVaryTable(1.0f);

    CommandStack& stack = GetCommandStack();
    // The level's own count is tested as well, because points[pointCount - 1] needs at least one
    // point there.
    if (GetPointsEntered() > 0 && stack.count > 0 && stack.Top().pointCount > 0) {
        CommandLevel& top = stack.Top();
        if (view)
            DrawRubberBand(running, view->cursorPoint, 0, *view);
        // Must come before the decrement: with pointCount 3 it draws the marker of points[2], and
        // then 2 points remain. Both counts drop together to stay in step.
        DrawPointMarker(*this, top.points[top.pointCount - 1]);
        --top.pointCount;
        SetPointsEntered(int16_t(GetPointsEntered() - 1));
        if (view)
            DrawRubberBand(running, view->cursorPoint, 0, *view);
        return;
    }
    if (running != 0 && running != kCmdSelectMode) {
        // The playback flag is read from the top level, so this has to happen before EndCommand
        // drops that level.
        if (stack.count > 0 && (stack.Top().flags & LevelPlayback))
            hooks.ClearRunnerWaiting(*this);
        if (view)
            DrawRubberBand(running, view->cursorPoint, 0, *view);
        EndCommand(0, EndDropLevel, 0, *this);
        return;
    }
    // Reached only with no command or selection mode running and no point to take back. The
    // reference points are drawn before they are cleared, while they still exist.
    if (HasMarkedEntities()) {
        DrawReferencePoints(2, *this);
        UnmarkEntities(1);
        SetReferencePoints(nullptr, 0);
    }
}

// ---- the document's routing target tries its subsystem's map, then this one ----

bool CTarvDocCommands::OnCmdMsg(std::uint16_t id, int source)
{
    // The document is asked only when the first map returns false, so one command never runs two
    // handlers.
    return MessageMapTarget<CTarvDocCommands>::OnCmdMsg(id, source) || m_doc.OnCmdMsg(id, source);
}

bool CTarvDocCommands::OnUpdateCmdMsg(CCmdUI& ui)
{
    return MessageMapTarget<CTarvDocCommands>::OnUpdateCmdMsg(ui) || m_doc.OnUpdateCmdMsg(ui);
}

bool CTarvDocCommands::HasCommandHandler(std::uint16_t id) const
{
    return MessageMapTarget<CTarvDocCommands>::HasCommandHandler(id) || m_doc.HasCommandHandler(id);
}
