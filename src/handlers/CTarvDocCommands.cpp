// The document's command handlers of the command engine: selection mode, the drawing commands,
// Enter, Escape, Undo, Redo and the cursor grid, with their message map.
#include "doc/CTarvDoc.h"
#include "commands/CommandPane.h"

#include "commands/CommandEngine.h"
#include "commands/CommandPoints.h"
#include "commands/Feedback.h"
#include "doc/AppStartup.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvView.h"
#include "handlers/CTarvDocEditCommands.h"
#include "handlers/CTarvDocMeshCommands.h"
#include "handlers/CTarvDocShadeCommands.h"
#include "handlers/CTarvDocSnapCommands.h"
#include "handlers/DocCommandTable.h"
#include "macro/MacroPlayback.h"
#include "platform/CommandRouting.h"

namespace {

// Routes command ids to the document's handlers and implements those that start drawing commands,
// undo and redo, switch the cursor grid, and answer Enter and Escape. An id is looked up in the
// message maps, in the order of kDocumentMaps, and after that in the command row table. The
// drawing handlers only start a command in the engine. Enter later carries it out or drops it,
// depending on the number of points entered, and Escape takes it back step by step. Both work on
// the engine's running command and point count, and redraw the rubber band before they change
// these.
const MessageMapEntry<CTarvDoc> kDocumentCommands[] = {
    OnCommand<CTarvDoc>(kCmdSelectMode, &CTarvDoc::OnSelectMode),
    OnCommand<CTarvDoc>(kCmdLine, &CTarvDoc::OnLine),
    OnCommand<CTarvDoc>(kCmdOrthoLine, &CTarvDoc::OnOrthoLine),
    OnCommand<CTarvDoc>(10021, &CTarvDoc::OnSketch),
    OnCommand<CTarvDoc>(10026, &CTarvDoc::OnCurve),
    OnCommand<CTarvDoc>(10027, &CTarvDoc::OnBCurve4),
    OnCommand<CTarvDoc>(10028, &CTarvDoc::OnBCurve),
    OnCommand<CTarvDoc>(10029, &CTarvDoc::OnBox),
    OnCommand<CTarvDoc>(10030, &CTarvDoc::OnCircle),
    OnCommand<CTarvDoc>(10062, &CTarvDoc::OnSphere),
    OnCommand<CTarvDoc>(10064, &CTarvDoc::OnHemisphere),
    OnCommand<CTarvDoc>(10065, &CTarvDoc::OnCylinder),
    OnCommand<CTarvDoc>(10067, &CTarvDoc::OnCone),
    OnCommand<CTarvDoc>(10068, &CTarvDoc::OnArc),
    OnCommand<CTarvDoc>(10069, &CTarvDoc::OnPlane),
    OnCommand<CTarvDoc>(10074, &CTarvDoc::OnCircle2),
    OnCommand<CTarvDoc>(10075, &CTarvDoc::OnCircle3),
    OnCommand<CTarvDoc>(10076, &CTarvDoc::OnArc3),
    OnCommand<CTarvDoc>(10077, &CTarvDoc::OnPolyEdge),
    OnCommand<CTarvDoc>(10078, &CTarvDoc::OnPolyCenter),
    OnCommand<CTarvDoc>(10079, &CTarvDoc::OnWall),
    OnCommand<CTarvDoc>(10219, &CTarvDoc::OnArc2),
    OnCommand<CTarvDoc>(10220, &CTarvDoc::OnArc4),
    OnCommand<CTarvDoc>(10197, &CTarvDoc::OnSaveCurView),
    OnCommand<CTarvDoc>(10341, &CTarvDoc::OnDragCopy),
    OnCommand<CTarvDoc>(10342, &CTarvDoc::OnDragMove),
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

// The document's tables: this file's and the selection and edit, snap, mesh, drawing and
// shading commands', and the runner's message.
const MessageMapEntry<CTarvDoc>* const kDocumentMaps[] = {
    kDocumentCommands, GetEditCommandMap(), GetSnapCommandMap(), GetMeshCommandMap(),
    GetDrawingCommandMap(), GetShadeCommandMap(), GetMacroCommandMap()};

// Packs flags and id into the single start word that the engine takes; the start handlers below go
// through here.
void StartWithFlags(CTarvDoc& doc, uint16_t id, uint16_t flags)
{
    StartCommand(doc, MakeStartWord(flags, id), GetTarvApp());
}

} // namespace

bool CTarvDoc::OnCmdMsg(uint16_t id, int source)
{
    (void)source; // the main frame keeps the source word the engine reads
    // The first entry that covers the id and has a command handler wins, so an id present in two
    // maps runs only from the earlier one. Entries that hold just an update handler are passed
    // over.
    for (const MessageMapEntry<CTarvDoc>* map : kDocumentMaps)
        for (const MessageMapEntry<CTarvDoc>* e = map; !e->IsEnd(); ++e)
            if (e->Covers(id) && (e->onCommand || e->onCommandId)) {
                // The second form receives the id, which lets one method serve several commands.
                if (e->onCommand)
                    (this->*(e->onCommand))();
                else
                    (this->*(e->onCommandId))(id);
                return true;
            }
    const DocCommandRow* row = FindDocCommandRow(id);
    // An UpdateOnly row has nothing to run, so its command is reported as not handled.
    if (row && row->kind != DocHandlerKind::UpdateOnly) {
        RunDocCommandRow(*this, *row, id);
        return true;
    }
    return false;
}

bool CTarvDoc::OnUpdateCmdMsg(CCmdUI& ui)
{
    // Same search order as OnCmdMsg, but here an entry counts only if it has an update handler. An
    // entry with just a command handler does not stop the search.
    for (const MessageMapEntry<CTarvDoc>* map : kDocumentMaps)
        for (const MessageMapEntry<CTarvDoc>* e = map; !e->IsEnd(); ++e)
            if (e->Covers(ui.id) && e->onUpdate) {
                (this->*(e->onUpdate))(ui);
                return true;
            }
    // Rows of every kind are accepted here, including the UpdateOnly ones that OnCmdMsg refuses.
    if (const DocCommandRow* row = FindDocCommandRow(ui.id)) {
        UpdateDocCommandRow(*this, *row, ui);
        return true;
    }
    return false;
}

// Answers whether OnCmdMsg would handle the id, without running anything. A change to the
// conditions there has to be made here too, or the two will disagree.
bool CTarvDoc::HasCommandHandler(uint16_t id) const
{
    for (const MessageMapEntry<CTarvDoc>* map : kDocumentMaps)
        if (MapHasCommand(map, id))
            return true;
    const DocCommandRow* row = FindDocCommandRow(id);
    return row && row->kind != DocHandlerKind::UpdateOnly;
}

// Selection mode is started like any other command, but OnEscape treats it as if nothing were
// running.
void CTarvDoc::OnSelectMode()
{
    StartWithFlags(*this, kCmdSelectMode, StartCompletesRunning);
}

// Only starts the command. Its points come later, and OnEnterKey or OnEscape can then end it. The
// start handlers from here to OnArc4 work the same way, each with its own id.
void CTarvDoc::OnLine()
{
    StartWithFlags(*this, kCmdLine, StartCompletesRunning);
}

void CTarvDoc::OnOrthoLine()
{
    StartWithFlags(*this, kCmdOrthoLine, StartCompletesRunning);
}

void CTarvDoc::OnSketch()
{
    StartWithFlags(*this, 10021, StartCompletesRunning);
}

void CTarvDoc::OnCurve()
{
    StartWithFlags(*this, 10026, StartCompletesRunning);
}

void CTarvDoc::OnBCurve4()
{
    StartWithFlags(*this, 10027, StartCompletesRunning);
}

void CTarvDoc::OnBCurve()
{
    StartWithFlags(*this, 10028, StartCompletesRunning);
}

void CTarvDoc::OnBox()
{
    StartWithFlags(*this, 10029, StartCompletesRunning);
}

void CTarvDoc::OnCircle()
{
    StartWithFlags(*this, 10030, StartCompletesRunning);
}

void CTarvDoc::OnSphere()
{
    StartWithFlags(*this, 10062, StartCompletesRunning);
}

void CTarvDoc::OnHemisphere()
{
    StartWithFlags(*this, 10064, StartCompletesRunning);
}

void CTarvDoc::OnCylinder()
{
    StartWithFlags(*this, 10065, StartCompletesRunning);
}

void CTarvDoc::OnCone()
{
    StartWithFlags(*this, 10067, StartCompletesRunning);
}

void CTarvDoc::OnArc()
{
    StartWithFlags(*this, 10068, StartCompletesRunning);
}

void CTarvDoc::OnPlane()
{
    StartWithFlags(*this, 10069, StartCompletesRunning);
}

void CTarvDoc::OnCircle2()
{
    StartWithFlags(*this, 10074, StartCompletesRunning);
}

void CTarvDoc::OnCircle3()
{
    StartWithFlags(*this, 10075, StartCompletesRunning);
}

void CTarvDoc::OnArc3()
{
    StartWithFlags(*this, 10076, StartCompletesRunning);
}

void CTarvDoc::OnPolyEdge()
{
    StartWithFlags(*this, 10077, StartCompletesRunning);
}

void CTarvDoc::OnPolyCenter()
{
    StartWithFlags(*this, 10078, StartCompletesRunning);
}

void CTarvDoc::OnWall()
{
    StartWithFlags(*this, 10079, StartCompletesRunning);
}

void CTarvDoc::OnArc2()
{
    StartWithFlags(*this, 10219, StartCompletesRunning);
}

void CTarvDoc::OnArc4()
{
    StartWithFlags(*this, 10220, StartCompletesRunning);
}

// Undo needs no points, so it is started and carried out in one call. The start comes first
// because EndCommand is given the id of the command just started; OnEditRedo follows the same
// pattern.
void CTarvDoc::OnEditUndo()
{
    StartWithFlags(*this, kCmdUndo, StartCompletesRunning);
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

// Flips the flag without starting a command, so a command that is running goes on undisturbed. Any
// non-zero value counts as on and becomes 0.
void CTarvDoc::OnSnapGrid()
{
    cursorGridOn = cursorGridOn ? 0 : 1;
}

void CTarvDoc::OnUpdateSnapGrid(CCmdUI& ui)
{
    ui.SetCheck(cursorGridOn != 0);
}

// Enter first settles the focus if a tool window has it, then takes over the command's parameters,
// and at last either carries out the command or drops it.
void CTarvDoc::OnEnterKey()
{
    CTarvView* view = ActiveViewOf(*this);
    const uint16_t running = GetRunningCommand();
    if (GetToolWindowPort().HoldsFocus()) {
        // Enter in a bar or a box gives the drawing its focus back and ends nothing; in the
        // text pane it counts as Enter in the view.
        const bool asView = (running == 10110 || running == 10113) && FocusInCommandPane(*this);
        if (view) {
            GetPointerPort().SetFocusToView(view);
            view->clickAfterMenu = 0;
        }
        if (!asView)
            return;
    }
    // These values hold wherever StoreCommandParameters leaves them alone: the running command
    // itself, and no minimum number of points.
    uint16_t effective = running, endFlags = 7;
    int fewest = 0;
    // A failure stops Enter only while the frame's m_paneExchange is set; otherwise the command is
    // ended with the values at hand.
    if (!StoreCommandParameters(*this, running, &effective, &fewest, SpecFewest, &endFlags)) {
        CMainFrame* frame = GetMainFrame();
        if (frame && frame->m_paneExchange)
            return;
    }
    // Drawn before EndCommand, while the command and its points are still there to draw from.
    if (view)
        DrawRubberBand(GetRunningCommand(), view->cursorPoint, fewest == 0 ? -1 : 0, *view);
    // With a minimum of 2, two entered points carry out the command, while one point leads to the
    // other branch, which drops the command level. Masking out EndRepeat removes the repeat even
    // when the stored flags contain it.
    if (GetPointsEntered() >= fewest)
        EndCommand(effective, uint16_t(endFlags & ~EndRepeat), 0, *this);
    else
        EndCommand(0, EndDropLevel, 0, *this);
}

// Works from the innermost state outwards: focus in a tool window, held buttons, last point,
// running command, marked entities. Held buttons are released in passing, while each of the other
// stages ends the call. A command with two points therefore takes three presses: one for each
// point and one for the command.
void CTarvDoc::OnEscape()
{
    CMainFrame* frame = GetMainFrame();
    CTarvView* view = ActiveViewOf(*this);
    // Escape in the command pane acts as in the view.
    if (GetToolWindowPort().HoldsFocus() && !FocusInCommandPane(*this)) {
        // This press only gives the focus back to the view; the running command and its points
        // stay as they are.
        if (view) {
            std::fill(std::begin(view->typedFlags), std::end(view->typedFlags), int16_t(0));
            GetPointerPort().SetFocusToView(view);
            view->clickAfterMenu = 0;
        }
        return;
    }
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
        // Cleared together with the button, so that no snap stays pending once its button is up.
        pendingSnap = 0;
        if (view) {
            GetPointerPort().SetFocusToView(view);
            view->clickAfterMenu = 0;
        }
    }
    const uint16_t running = GetRunningCommand();
    if (running == kCmdSketch)
        return; // freehand sketching is never ended by Escape
    // The table goes back to 1.0 on each Escape during these two commands, even when the press
    // only takes back a point.
    if (running == 10151 || running == 10152)
        GetTarvApp().ResetExtrudeVaryTable(1.0f);

    CommandStack& stack = GetCommandStack();
    // The stack is tested before Top() is used, and the level's own point count before it serves
    // as an index, so pointCount - 1 cannot fall below 0.
    if (GetPointsEntered() > 0 && stack.count > 0 && stack.Top().pointCount > 0) {
        CommandLevel& top = stack.Top();
        if (view)
            DrawRubberBand(running, view->cursorPoint, 0, *view);
        // The marker needs the last point, so it is drawn before the count goes down. The rubber
        // band is drawn on both sides of the change, first with the old points and then with those
        // that are left.
        DrawPointMarker(*this, top.points[top.pointCount - 1]);
        --top.pointCount;
        // The engine's count goes down together with the level's count; the test above reads both,
        // and the next Escape relies on them agreeing.
        SetPointsEntered(int16_t(GetPointsEntered() - 1));
        if (view)
            DrawRubberBand(running, view->cursorPoint, 0, *view);
        return;
    }
    if (running != 0 && running != kCmdSelectMode) {
        // The playback flag belongs to the level that EndCommand is about to drop, so it has to be
        // read before that call.
        if (stack.count > 0 && (stack.Top().flags & LevelPlayback))
            ClearRunnerWaiting(*this);
        if (view)
            DrawRubberBand(running, view->cursorPoint, 0, *view);
        EndCommand(0, EndDropLevel, 0, *this);
        return;
    }
    if (HasMarkedEntities()) {
        // The reference points are drawn while they are still stored; the last call of this block
        // then empties them.
        DrawReferencePoints(2, *this);
        UnmarkEntities(1);
        SetReferencePoints(nullptr, 0);
    }
}

// ---- the document's routing target tries its subsystem's map, then this one ----

bool CTarvDocCommands::OnCmdMsg(std::uint16_t id, int source)
{
    // The || stops at the first target that handles the id, so a command taken by this target's
    // own map does not run in the document as well.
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
