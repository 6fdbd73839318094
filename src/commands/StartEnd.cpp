// Starting and ending a command: StartCommand, EndCommand and the command cursor.
#include "commands/CommandEngine.h"
#include "commands/CommandPanes.h"
#include "commands/CommandPoints.h"
#include "commands/Feedback.h"
#include "display/Keyframes.h"
#include "doc/AppSeams.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "platform/CommandPoster.h"
#include "platform/EmbeddingHost.h"

// Takes a command through its life on the document's command stack. StartCommand settles what
// happens to the running command, enters the new level and opens its pane; EndCommand stores the
// pane's values, executes the command, pops or resets the stack and posts what runs next. The two
// call each other: a start may end the running command, and an end that uncovers a nested level
// starts that level again. Both work on the running command id, the points entered and
// commandPane, so parameters are stored before the pane goes.
int EnterCommandLevelChecked(uint32_t startWord, CTarvDoc& doc);

namespace {

constexpr uint16_t kDefineAnimation = 10317;
constexpr uint16_t kEditAnimation = 10343;

bool RepeatModeOn(const CMainFrame* frame)
{
    return frame && frame->m_flyoutHeld != 0;
}

void DestroyPane(CTarvDoc& doc)
{
    if (doc.commandPane == nullptr)
        return;
    CCommandPane* pane = doc.commandPane;
    // Cleared before Release, so that nothing reached from there finds a pane that is going away.
    doc.commandPane = nullptr;
    pane->Release();
}

} // namespace


void SetCommandCursor(uint16_t id, CTarvApp& app)
{
    if (id == kCmdSelectMode) {
        CMainFrame* frame = GetMainFrame();
        CTarvDoc* doc = frame ? frame->GetActiveChildDoc() : nullptr;
        if (doc && doc->recordingOn && doc->macroRecordingFile)
            GetPointerPort().SetCommandCursor(CommandCursor::Resource, 1009);
        else if (app.SelectWithPointer)
            GetPointerPort().SetCommandCursor(CommandCursor::Arrow, 0);
        else
            GetPointerPort().SetCommandCursor(CommandCursor::None, 0);
        return;
    }
    if (id == 10382) {
        // The handle being dragged chooses the sizing cursor.
        CMainFrame* frame = GetMainFrame();
        const CTarvDoc* doc = frame ? frame->GetActiveChildDoc() : nullptr;
        switch (doc ? doc->dragMode : -1) {
        case 0:
        case 2:
            GetPointerPort().SetCommandCursor(CommandCursor::SizeNESW, 0);
            break;
        case 1:
        case 3:
            GetPointerPort().SetCommandCursor(CommandCursor::SizeNWSE, 0);
            break;
        case 4:
        case 6:
            GetPointerPort().SetCommandCursor(CommandCursor::SizeNS, 0);
            break;
        default:
            GetPointerPort().SetCommandCursor(CommandCursor::SizeWE, 0);
            break;
        }
        return;
    }
    // Both bounds of a row are inclusive and the first matching row wins, so row order matters
    // where ranges overlap. An id in no row ends at CommandCursor::None.
    for (const CursorRow& row : GetCursorTable())
        if (id >= row.first && id <= row.last) {
            GetPointerPort().SetCommandCursor(row.cursor, row.resource);
            return;
        }
    GetPointerPort().SetCommandCursor(CommandCursor::None, 0);
}

void StartCommand(CTarvDoc& doc, uint32_t startWord, CTarvApp& app)
{
    // The low half carries the flags and the high half the id: 0x284D0000 is command 10317 with no
    // flags.
    const uint16_t flags = uint16_t(startWord & 0xFFFF);
    const uint16_t id = uint16_t(startWord >> 16);
    CMainFrame* frame = GetMainFrame();

    // While the lock is set, two starts get through: one of the locking command itself while it is
    // running, and a nested start of another command. With lock 10317, a plain start of 10343
    // returns here with nothing changed.
    if (app.AnimationLock != 0) {
        const uint16_t lock = uint16_t(app.AnimationLock);
        const bool allowed =
            (lock == id && doc.GetRunningCommand() == id) || (lock != id && (flags & StartNested));
        if (!allowed)
            return;
    }
    // The stack keeps nine levels: a tenth nested start is refused before anything changes,
    // the running command's pane included.
    const CommandStack& stack = doc.GetCommandStack();
    if ((flags & StartNested) && !(flags & StartResume) && id != 0 &&
        doc.GetRunningCommand() != 0 && stack.count >= CommandStack::kMaxLevels)
        return;
    // A pane-only start leaves the stack and the running command alone and goes straight to the
    // pane part. The test is for equality, so the flag combined with others still enters a level.
    if (flags != StartPaneOnly) {
        const uint16_t old = doc.GetRunningCommand();
        CTarvView* view = ActiveViewOf(doc);
        if ((flags & StartCompletesRunning) && old != 0 && view) {
            // While a pane exchanges data the running command counts as not complete.
            if (!(frame && frame->m_paneExchange)) {
                uint16_t effective = old, endFlags = 7;
                int interrupt = 200;
                StoreCommandParameters(doc, old, &effective, &interrupt, SpecInterrupt, &endFlags);
                DrawRubberBand(old, view->cursorPoint, interrupt - 1, *view);
                if (doc.GetPointsEntered() >= interrupt)
                    EndCommand(effective, uint16_t(endFlags | EndFromStart), 0, doc);
            }
        }
        // A nested start keeps the covered command's entries, because its pane is destroyed here
        // and StartCommand can make a new one when the level is uncovered. A start that is not
        // nested does not store them here.
        if (old != 0 && doc.commandPane && !RepeatModeOn(frame)) {
            if (flags & StartNested)
                StoreCommandParameters(doc, old, nullptr, nullptr, SpecFewest, nullptr);
            DestroyPane(doc);
        }
        if (!EnterCommandLevelChecked(startWord, doc)) {
            if (doc.GetRunningCommand() == 0)
                GetCommandPoster().PostCommand(kCmdSelectMode, CMDSRC_MENU);
            return;
        }
        if (RepeatModeOn(frame))
            return;
        GetToolWindowPort().SelectCommandButton(id);
    }
    if (!(flags & StartNoPane)) {
        // Comes before the pane is made, since panes such as the text pane copy the settings into
        // their fields once, at creation.
        app.ApplyMacroParameters(doc, id);
        if (id == 10229)
            app.ZoomType = 0;
        if (const PaneRow* row = FindPaneRow(id)) {
            // A pane-only start skips the teardown above, so an old pane can still be open; it is
            // released before commandPane is overwritten.
            DestroyPane(doc);
            doc.commandPane = CreateCommandPane(doc, id, row->templateId);
        }
        app.ApplyMacroPoints(doc, id);
    }
    if (doc.commandPane == nullptr) {
        if (CTarvView* view = ActiveViewOf(doc)) {
            GetPointerPort().SetFocusToView(view);
            view->clickAfterMenu = 0;
        }
    }
}

namespace {

// Commands whose end leaves what an overdraw cannot take off cleanly: placements of the
// marked entities by a preview that follows the pointer, and Undo, the Booleans and the
// drills, which erase by drawing over in the background colour and would cut gaps into what
// they cross (other lines, the reference marks).
bool RedrawsAtEnd(uint16_t id)
{
    switch (id) {
    case 10167: case 10168: case 10169: case 10170: case 10341: case 10342: case kCmdUndo:
    case 10103: case 10104: case 10108: case 10303: case 10304:
        return true;
    default:
        return false;
    }
}

} // namespace

void EndCommand(uint16_t id, uint16_t flags, uint32_t arg, CTarvDoc& doc)
{
    CMainFrame* frame = GetMainFrame();
    CTarvApp& app = GetTarvApp();
    CommandStack& stack = doc.GetCommandStack();

    // This and the running command are read now, because executing the command and popping the
    // stack can change them, while the redraw choice and the last step need the old values.
    const bool playback = stack.count > 0 && (stack.Top().flags & LevelPlayback);
    const uint16_t endedCommand = doc.GetRunningCommand();

    bool repeat = RepeatModeOn(frame);
    if (repeat) {
        uint16_t effective = 0;
        int most = 0;
        GetCommandPointSpec(doc, doc.GetRunningCommand(), &effective, &most, SpecMost, nullptr);
        // A command whose most points are 0 would be posted again with no click to wait for, so
        // repeat mode is dropped. Clearing EndFromStart lets the button reset and the return to
        // selection mode further down take place.
        if (most == 0) {
            GetToolWindowPort().ReleaseFlyoutButton();
            frame->m_flyoutHeld = 0;
            flags = uint16_t(flags & ~EndFromStart);
            repeat = false;
        }
    }
    // The pane's values are stored before the command executes, and then the pane goes. With
    // EndRepeat or in repeat mode it stays open for the next round.
    if (doc.GetRunningCommand() != 0 && !(flags & EndRepeat) && doc.commandPane && !repeat) {
        StoreCommandParameters(doc, id, nullptr, nullptr, SpecMost, nullptr);
        DestroyPane(doc);
    }
    const uint16_t running = doc.GetRunningCommand();
    if (running != kCmdSketch && running != kCmdViewPosition)
        DrawLevelPointMarkers(doc);
    SetCommandCursor(running, app);
    CTarvView* view = ActiveViewOf(doc);
    // A placement's XOR preview changes form with each point and the placed entities are
    // drawn over it: only a redraw is sure to leave nothing of it behind (see RedrawsAtEnd).
    const bool redraw = RedrawsAtEnd(endedCommand);
    if (view && running != kCmdViewPosition && !redraw)
        DrawCursorMark(*view, 1, view->cursorPoint);

    if (flags & EndExecutePoints) {
        // New entities are taken to lie at the end of the store, so the two counts bracket them:
        // 12 before and 15 after draws 12, 13 and 14. A command that adds none draws nothing here.
        const int32_t before = doc.GetEntityCount();
        ExecutePointCommand(id, doc);
        const int32_t after = doc.GetEntityCount();
        if (after > before && (flags & EndDrawNew)) {
            doc.drawIntoBitmaps = view && view->HasOffscreenBitmap() ? 1 : 0;
            for (int32_t i = before; i < after; ++i)
                DrawEntityInAllViews(doc, i, 0);
            doc.drawIntoBitmaps = 0;
        }
    } else if (flags & EndExecute) {
        ExecuteCommand(id, arg, doc);
    } else if ((endedCommand == kDefineAnimation || endedCommand == kEditAnimation) &&
               app.AnimationLock == int16_t(endedCommand)) {
        // An animation definition dropped by Escape or Enter writes nothing: the lock goes
        // and the view gets its base camera back.
        app.AnimationLock = 0;
        EndKeyframes(doc);
    }
    if (redraw) {
        doc.RedrawAllViews();
        if (view)
            DrawCursorMark(*view, 1, view->cursorPoint);
    }
    GetEmbeddingHost().NotifyItemChanged(doc);

    if (flags & EndResetStack) {
        doc.SetPointsEntered(0);
        doc.SetRunningCommand(0);
        // One blank level is kept although count is 0; the pop branch below writes levels[0]
        // without testing for it.
        stack.levels.assign(1, CommandLevel{});
        stack.count = 0;
    } else if (flags & EndRepeat) {
        doc.SetPointsEntered(0);
        // The command stays on the stack and loses only its points, in the document and in its
        // level, whose count is handed back to the document when the level is uncovered.
        if (stack.count > 0)
            stack.Top().pointCount = 0;
    } else {
        stack.count = int16_t(stack.count > 0 ? stack.count - 1 : 0);
        if (stack.count == 0) {
            doc.SetRunningCommand(0);
            doc.SetPointsEntered(0);
            stack.levels[0] = CommandLevel{};
        } else {
            const CommandLevel uncovered = stack.Top();
            doc.SetRunningCommand(uncovered.commandId == kCmdSelectMode ? 0 : uncovered.commandId);
            doc.SetPointsEntered(uncovered.pointCount);
            if (doc.GetRunningCommand() != 0) {
                // Goes through the start path again with the level's own flags, which can make its
                // pane anew from the settings. The point count was put back first, so the rubber
                // band below continues from the points already entered.
                StartCommand(doc, MakeStartWord(uncovered.flags, uncovered.commandId), app);
                view = ActiveViewOf(doc);
                if (view) {
                    GetPointerPort().SetFocusToView(view);
                    DrawRubberBand(doc.GetRunningCommand(), view->cursorPoint, -1, *view);
                    const uint16_t now = doc.GetRunningCommand();
                    if (now != kCmdSketch && now != kCmdViewPosition)
                        DrawLevelPointMarkers(doc);
                }
            }
        }
    }
    ShowCommandPrompt(frame, doc.GetRunningCommand());

    uint16_t next = uint16_t(app.PendingCommand);
    if (repeat) {
        if (next == 0)
            next = frame->m_flyoutCommand;
    } else {
        if (!(flags & EndFromStart)) {
            GetToolWindowPort().ResetCommandButtons();
            if (frame && frame->m_snapHeld) {
                GetToolWindowPort().ReleaseSnapButton();
                frame->m_snapHeld = 0;
                doc.pendingSnap = 0;
            }
        }
        // Ended by a start, the starting command runs next: a queued selection mode would
        // arrive after it and end it again.
        if (doc.GetRunningCommand() == 0 && next == 0 && !(flags & EndFromStart))
            next = kCmdSelectMode;
    }
    // Queued and not run from here, so the next command starts after this end has finished with
    // the stack and the cursor.
    if (next != 0) {
        GetCommandPoster().PostCommand(next, CMDSRC_MENU);
        app.PendingCommand = 0;
    }
    SetCommandCursor(doc.GetRunningCommand(), app);
    view = ActiveViewOf(doc);
    if (view && doc.GetRunningCommand() != kCmdViewPosition)
        DrawCursorMark(*view, 1, view->cursorPoint);
    // Uses the playback flag read at the top; the runner goes on only if it is still attached
    // after execution.
    if (playback && (doc.attachedRunner != nullptr))
        GetCommandPoster().PostCommand(kCmdRunnerContinue, CMDSRC_MACRO);
}
