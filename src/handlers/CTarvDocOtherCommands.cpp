// The document's toggles and commands with bodies of their own: smoothing, hidden-line starts,
// the 2-D and constant cursor modes, the grids, the window layout, program buttons, the
// drawing information and discarding typed coordinates.
#include <cstdio>
#include <optional>
#include <string>

#include "commands/CommandEngine.h"
#include "commands/Feedback.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "doc/CTarvZoom.h"
#include "handlers/DocCommandTable.h"
#include "platform/MessageSink.h"
#include "platform/Paths.h"

namespace {

// Carries out commands that mostly finish within one call: the command is started with its flags,
// an application or document value changes, and EndCommand then executes it. The helpers here keep
// the start and end on the same id. Some hidden-line commands stay running after their start,
// while the attribute, screen grid and typed-coordinate handlers bypass the engine altogether.
void StartWith(CTarvDoc& doc, uint16_t id, uint16_t flags)
{
    StartCommand(doc, MakeStartWord(flags, id), GetTarvApp());
}

void StartAndRun(CTarvDoc& doc, uint16_t id, uint16_t flags)
{
    StartWith(doc, id, flags);
    EndCommand(id, EndExecute, 0, doc);
}

// Callers pair this with a mode change, so the mark on screen matches the mode it was drawn in.
// Without an active view it does nothing.
void ToggleCursorMark(CTarvDoc& doc)
{
    if (CTarvView* view = ActiveViewOf(doc))
        DrawCursorMark(*view, 0, view->cursorPoint);
}

} // namespace

void OnWireframe(CTarvDoc& doc, uint16_t)
{
    StartAndRun(doc, 10040, 0x40);
}

void OnToggleSmooth(CTarvDoc& doc, uint16_t id)
{
    StartWith(doc, id, 8);
    CTarvApp& app = GetTarvApp();
    // Flipped between start and end, so the execution in EndCommand already finds the new value.
    app.CurrentSmoothing = app.CurrentSmoothing ? 0 : 1;
    EndCommand(id, EndExecute, 0, doc);
}

void OnMarkedSmooth(CTarvDoc& doc, uint16_t id)
{
    StartWith(doc, id, 8);
    // 10225 turns smoothing on for the marked entities; another id routed here turns it off.
    doc.SetMarkedSmooth(id == 10225 ? 1 : 0);
    EndCommand(id, EndExecute, 0, doc);
}

void OnHideCommand(CTarvDoc& doc, uint16_t id)
{
    if (doc.GetEntityCount() > 1) {
        StartWith(doc, id, 0x408);
        // 10020 executes at once; the other ids stay running after their start.
        if (id == 10020)
            EndCommand(id, EndExecute, 0, doc);
        return;
    }
    StartAndRun(doc, 10040, 0x40); // one entity hides nothing: a plain regeneration
}

void OnDimensionMode(CTarvDoc& doc, uint16_t id)
{
    StartWith(doc, id, 0x40);
    CTarvApp& app = GetTarvApp();
    // The order differs by direction so that the mark is toggled while SelectWithPointer is 0:
    // before it is set for 10227, after it is cleared otherwise.
    if (id == 10227) {
        ToggleCursorMark(doc);
        app.SelectWithPointer = 1;
        SetCommandCursor(10022, app);
    } else {
        app.SelectWithPointer = 0;
        SetCommandCursor(10022, app);
        ToggleCursorMark(doc);
    }
    EndCommand(id, EndExecute, 0, doc);
}

void OnConstantCursor(CTarvDoc& doc, uint16_t id)
{
    StartWith(doc, id, 0x40);
    // Toggled once under the old cursor mode and once under the new one; changing the flag first
    // would make the first call work with the wrong form.
    ToggleCursorMark(doc);
    CTarvApp& app = GetTarvApp();
    app.ConstantCursor3D = app.ConstantCursor3D ? 0 : 1;
    ToggleCursorMark(doc);
    EndCommand(id, EndExecute, 0, doc);
}

void OnShowAttributes(CTarvDoc& doc, uint16_t)
{
    doc.showAttributes = doc.showAttributes ? 0 : 1;
}

void OnShowScreenGrid(CTarvDoc& doc, uint16_t)
{
    doc.screenGridOn = doc.screenGridOn ? 0 : 1;
    CTarvZoom(doc).RedrawAllViews();
}

void OnArrangeWindows(CTarvDoc& doc, uint16_t id)
{
    for (CTarvView* view : doc.GetViews())
        view->scrollBarsShown = 1;
    StartAndRun(doc, id, 0x40);
}

void OnProgramButton(CTarvDoc& doc, uint16_t id)
{
    if (id < 10001 || id > 10010)
        return;
    StartWith(doc, 10123, 8);
    char name[16];
    // 10003 gives BASIC-3.VMC and 10009 gives BASIC-9.VMC; 10010 needs the letter A because its
    // number has no single digit.
    std::snprintf(name, sizeof name, "BASIC-%c.VMC", id == 10010 ? 'A' : char('0' + id - 10000));
    // The program directory, not wherever the program happened to start; any letter case.
    const std::string& directory = GetTarvApp().VelmacroDir;
    std::string path = directory.empty() ? std::string(name) : directory + "/" + name;
    if (std::optional<std::string> found = FindFileIgnoringCase(path))
        path = *found;
    // Set before EndCommand, which executes 10123. If no file matched, the path as built is passed
    // on, cut to 255 characters.
    doc.SetParameterLine(path.substr(0, 255).c_str());
    EndCommand(10123, EndExecute, 0, doc);
}

void CTarvDoc::OnDrawingInfo()
{
    StartWith(*this, 10042, 0x40);
    char text[160];
    std::snprintf(text, sizeof text, "%ld (%ld) entities, %ld (%ld) points.",
                  long(GetEntityCount()), long(GetEntityCapacity()), long(GetPointCount()),
                  long(GetPointCapacity()));
    GetMessageSink().ShowMessage("Tarvendix 3-D", text, MB_OK | MB_ICONINFORMATION);
    EndCommand(10042, EndExecute, 0, *this);
}

void OnDrawingInfoCommand(CTarvDoc& doc, uint16_t)
{
    doc.OnDrawingInfo();
}

void OnDiscardTyped(CTarvDoc& doc, uint16_t)
{
    if (!GetMainFrame())
        return;
    if (CTarvView* view = ActiveViewOf(doc))
        view->ClearTypedCoordinates();
}
