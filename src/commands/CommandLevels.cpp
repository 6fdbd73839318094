// Command levels: entering a level, the readers of the top level and its point markers.
#include <algorithm>
#include <cstring>

#include "commands/CommandEngine.h"
#include "commands/Feedback.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "platform/CommandPoster.h"

namespace {

// The points array keeps its old contents; pointCount alone says how many entries are valid, so a
// reused slot needs no wiping.
void ClearLevel(CommandLevel& level, uint16_t id, uint16_t flags)
{
    level.commandId = id;
    level.flags = flags;
    level.pointCount = 0;
    level.parameter[0] = '\0';
}

// The clamp keeps the copy and marker loops inside the level's array whatever pointCount holds. An
// empty stack gives 0 before Top() is touched.
int TopPointCount(const CTarvDoc& doc)
{
    const CommandStack& stack = doc.GetCommandStack();
    if (stack.count <= 0)
        return 0;
    return std::clamp<int>(stack.Top().pointCount, 0, kLevelPointRoom);
}

} // namespace

CTarvView* ActiveViewOf(CTarvDoc& doc)
{
    CTarvView* view = CTarvDoc::GetActiveView();
    if (view == nullptr || view->GetDocument() != &doc)
        return nullptr;
    return view;
}

// Returns 0 when the level was refused (the stack is full); nothing changed then.
int EnterCommandLevelChecked(uint32_t startWord, CTarvDoc& doc)
{
    // Flags are held in a variable of their own because the playback bit may be added below. A
    // nested start of kCmdLine arrives as 0x27290040: flags 0x0040, id 10025.
    uint16_t flags = uint16_t(startWord & 0xFFFF);
    const uint16_t id = uint16_t(startWord >> 16);
    CMainFrame* frame = GetMainFrame();
    CommandStack& stack = doc.GetCommandStack();
    ShowCommandPrompt(frame, id);
    // A resumed command already has its level, so renewing the prompt is all that happens; stack,
    // points and running command stay as they are.
    if (flags & StartResume)
        return 1;
    const bool push = (flags & StartNested) && doc.GetRunningCommand() != 0 && stack.count > 0;
    // The stack keeps at most nine levels; a tenth start is refused before anything changes.
    if (push && id != 0 && stack.count >= CommandStack::kMaxLevels) {
        // The prompt already shows the refused command, so the one of the running command is put
        // back.
        ShowCommandPrompt(frame, doc.GetRunningCommand());
        return 0;
    }
    if (frame && frame->m_commandSource == CMDSRC_MACRO) {
        flags |= LevelPlayback;
        if ((doc.attachedRunner != nullptr))
            GetCommandPoster().SendCommand(kCmdRunnerLevelEntered, CMDSRC_MACRO);
    }
    CTarvView* view = ActiveViewOf(doc);
    if (view && doc.GetRunningCommand() != kCmdViewPosition)
        DrawCursorMark(*view, 1, view->cursorPoint);
    // A running id without a level must not count as running: the nested branch would take it as
    // the outer command and index the slot before the first.
    if (stack.count <= 0)
        doc.SetRunningCommand(0);

    const uint16_t running = doc.GetRunningCommand();
    if ((flags & StartNested) && running != 0) {
        if (view) {
            // The markers are read from the top level, so this has to happen before the push puts
            // an empty level there.
            DrawRubberBand(running, view->cursorPoint, -1, *view);
            if (running != kCmdSketch)
                DrawLevelPointMarkers(doc);
        }
        doc.SetPointsEntered(0);
        doc.SetRunningCommand(id);
        if (id != 0) {
            // The vector grows only when count passes its size. A slot that is already there is
            // reused, which is why ClearLevel follows. A nested start with id 0 pushes nothing and
            // leaves the outer level in place.
            ++stack.count;
            if (int(stack.levels.size()) < stack.count)
                stack.levels.resize(stack.count);
            ClearLevel(stack.Top(), id, flags);
            // The outer level resumes later; a level the macro runner started keeps its
            // playback bit, so the runner still hears when that command ends.
            CommandLevel& below = stack.levels[stack.count - 2];
            // Flags of 0x0840 become 0x0A00: the nested bit goes, the resume bit comes in and
            // playback stays.
            below.flags = uint16_t(StartResume | (below.flags & LevelPlayback));
        }
    } else {
        // The rubber band and markers of a level dropped with its points would otherwise
        // stay on the screen.
        if (view && running != 0 && TopPointCount(doc) > 0) {
            DrawRubberBand(running, view->cursorPoint, 0, *view);
            if (running != kCmdSketch && running != kCmdViewPosition)
                DrawLevelPointMarkers(doc);
        }
        doc.SetPointsEntered(0);
        doc.SetRunningCommand(id);
        // One slot is made even for id 0, so that levels[0] can be cleared while count says the
        // stack is empty.
        stack.levels.assign(1, CommandLevel{});
        stack.count = id != 0 ? 1 : 0;
        ClearLevel(stack.levels[0], id, flags);
    }
    SetCommandCursor(doc.GetRunningCommand(), GetTarvApp());
    if (view && doc.GetRunningCommand() != kCmdViewPosition)
        DrawCursorMark(*view, 1, view->cursorPoint);
    return 1;
}

void EnterCommandLevel(uint32_t startWord, CTarvDoc& doc)
{
    EnterCommandLevelChecked(startWord, doc);
}

// With no points outPoints is left untouched, so callers have to go by outCount.
void CopyLevelPoints(const CTarvDoc& doc, int& outCount, PointRecord* outPoints)
{
    outCount = TopPointCount(doc);
    if (outCount > 0)
        std::copy_n(doc.GetCommandStack().Top().points, outCount, outPoints);
}

void CopyCommandLevel(const CTarvDoc& doc, uint16_t& outId, PointRecord* outPoints, int& outCount,
                      char* outText)
{
    const CommandStack& stack = doc.GetCommandStack();
    outCount = 0;
    outText[0] = '\0';
    if (stack.count <= 0)
        return;
    const CommandLevel& top = stack.Top();
    outId = top.commandId;
    CopyLevelPoints(doc, outCount, outPoints);
    // The search stops one short of the room, so a parameter that fills its array still leaves a
    // place for the terminator.
    const size_t length = strnlen(top.parameter, CommandLevel::kParameterRoom - 1);
    std::memcpy(outText, top.parameter, length);
    outText[length] = '\0';
}

// Since a second call erases, calls must come in pairs over the same points; a level changed in
// between would leave marks behind.
void DrawLevelPointMarkers(CTarvDoc& doc)
{
    const int n = TopPointCount(doc);
    const CommandLevel& top = doc.GetCommandStack().Top();
    for (int i = 0; i < n; ++i)
        DrawPointMarker(doc, top.points[i]);
}
