// The document's command table, one row per command or range, and its generic handlers.
#include "handlers/DocCommandTable.h"

#include "bars/PickLists.h"
#include "commands/CommandEngine.h"
#include "commands/CommandPoints.h"
#include "commands/Feedback.h"
#include "display/KeyframeTemplates.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "handlers/CTarvDocMacroCommands.h"
#include "handlers/CommandAvailability.h"
#include "platform/CommandRouting.h"

namespace {

using K = DocHandlerKind;
using P = DocPrecondition;
using U = DocUpdateRule;

// The braces fill DocCommandRow in member order, so reordering the struct means changing this line
// too. Rows the shorter builders below can't express call it directly, such as the range 10307 to
// 10313 or the Entity precondition of 10317.
constexpr DocCommandRow Row(uint16_t first, uint16_t last, K kind, uint16_t flags, P pre = P::None,
                            U update = U::None, DocCommandBody body = nullptr)
{
    return {first, last, kind, flags, pre, update, body};
}
// Nothing ends the command after the start, so it stays open. The update rule given here governs
// only how the command is shown; a test at run time needs a precondition, which this builder
// leaves at None.
constexpr DocCommandRow Start(uint16_t id, U update = U::None)
{
    return Row(id, id, K::Start, 8, P::None, update);
}
constexpr DocCommandRow StartMarked(uint16_t id)
{
    return Row(id, id, K::Start, 8, P::Marked, U::EnableMarked);
}
// The precondition stands before the update rule, so a row that needs only the rule still passes
// P::None, as 10123 does.
constexpr DocCommandRow Run(uint16_t id, P pre = P::None, U update = U::None)
{
    return Row(id, id, K::StartEnd, 8, pre, update);
}
// Differs from Start only in the flags, 0x40 in place of 8; the command is likewise left open
// after the start.
constexpr DocCommandRow Nested(uint16_t id, U update = U::None)
{
    return Row(id, id, K::Start, 0x40, P::None, update);
}
constexpr DocCommandRow NestedRun(uint16_t id, U update = U::None)
{
    return Row(id, id, K::StartEnd, 0x40, P::None, update);
}
// The update rule comes before the flags here, the reverse of Row. RunDocCommandRow hands the body
// just the document and the id, so changing the flags of an Own row does not by itself change what
// its body starts.
constexpr DocCommandRow Own(uint16_t first, uint16_t last, DocCommandBody body, U update = U::None,
                            uint16_t flags = 0)
{
    return Row(first, last, K::Own, flags, P::None, update, body);
}
// Such a row still matches in FindDocCommandRow, but running it does nothing. A caller that
// dispatches through the table has to look at the kind to know that the work is done elsewhere.
constexpr DocCommandRow Update(uint16_t first, uint16_t last, U update)
{
    return Row(first, last, K::UpdateOnly, 0, P::None, update);
}

// The texts, dimensions, units, measurements, same-as commands, the arrow, PointMove, the
// last-entity delete, the picture handles, the extrusion scales and the mesh commands have
// their rows in the document's other maps.
// Rows of the commands the older tables of the document already handle come first there;
// their update rules are kept here as UpdateOnly rows.
const DocCommandRow kRows[] = {
    // Point and selection commands.
    Start(10103, U::EnableSolidIds),
    Start(10104, U::EnableSolidIds),
    Start(10108, U::EnableSolidIds),
    Start(10109, U::EnableSolidIds),
    Start(10155, U::EnableEntity),
    Start(10156, U::EnableEntity),
    Start(10178, U::EnableEntity),
    Start(10195, U::EnableEntity),
    Start(10196, U::EnableEntity),
    Start(10197),
    Start(10198, U::EnableEntity),
    Start(10202),
    Start(10203, U::EnableEntity),
    Start(10204, U::EnableEntity),
    Start(10223),
    Start(10302),
    Start(10303, U::EnableSolidIds),
    Start(10305),
    Row(10307, 10313, K::Start, 8),
    Start(10314),
    Start(10323),
    Row(10324, 10327, K::Start, 8),
    Start(10328),
    Start(10370),
    Start(10373),
    // Only with entities (the sweeps, extrusions, copies and curve picks are the mesh map's).
    Row(10317, 10317, K::Start, 8, P::Entity),
    // Commands without points.
    Run(10000),
    Run(10066),
    Run(10123, P::None, U::EnableNoRecording),
    Run(10124, P::None, U::EnableNoRecording),
    Run(10126),
    Run(10316),
    Run(10320),
    Run(10331),
    Run(10332),
    Run(10335),
    Run(10336),
    Run(10340),
    Run(10344),
    Run(10348),
    Run(10354),
    Run(10355),
    Run(10359),
    Run(10362, P::None, U::EnableNoRecording),
    Run(10363, P::None, U::EnableRecording),
    Row(10298, 10298, K::StartEndFollow, 8),
    Own(10015, 10015, &OnToggleSmooth, U::CheckSmoothing, 8),
    Own(10225, 10226, &OnMarkedSmooth, U::EnableMarked, 8),
    // Nested commands.
    Nested(10038, U::EnableEntity),
    Nested(10039, U::EnableEntity),
    Nested(10041, U::EnableEntity),
    Nested(10080, U::EnableEntity),
    Nested(10086),
    Nested(10229, U::EnableEntity),
    Nested(10329),
    NestedRun(10040),
    Own(10012, 10012, &OnWireframe, U::None, 0x40),
    NestedRun(10063, U::EnableEntity),
    NestedRun(10081, U::EnableEntity),
    NestedRun(10106),
    NestedRun(10210, U::CheckCrosshair),
    NestedRun(10213),
    NestedRun(10224, U::EnableWorkplane),
    NestedRun(10350),
    // Hidden lines (the shading commands are the shading map's).
    Own(10020, 10020, &OnHideCommand, U::EnableEntity, 0x408),
    Own(10295, 10295, &OnHideCommand, U::None, 0x408),
    // Toggles with bodies of their own.
    Own(10227, 10228, &OnDimensionMode, U::None, 0x40),
    Own(10349, 10349, &OnConstantCursor, U::CheckConstantCursor, 0x40),
    Own(10122, 10122, &OnShowAttributes, U::CheckShowAttributes),
    Own(10333, 10333, &OnShowScreenGrid, U::CheckScreenGrid),
    Own(10353, 10353, &OnArrangeWindows, U::None, 0x40),
    // Programs, printing, options, animation: their parts bring the bodies.
    Own(10001, 10010, &OnProgramButton, U::None, 8),
    Own(10125, 10125, &OnEndProgramCommand, U::EnableRunner),
    Own(10361, 10361, &OnRunnerContinueCommand),
    Own(10016, 10016, &OnPrintOptions, U::EnableEntity),
    Own(10300, 10300, &OnOptionsCommand),
    Own(10343, 10343, &OnEditAnimation),
    // Drag previews.
    Row(10341, 10342, K::DragPreview, 8, P::Marked, U::EnableMarked),
    // Colours, layers, materials.
    Own(10230, 10293, &OnColourCommand),
    Own(10023, 10023, &OnEditColors),
    Own(6147, 6147, &OnAssignColor),
    Own(6151, 6151, &OnAssignMaterial),
    Own(6353, 6353, &OnMaterialBoxSelected),
    Own(6008, 6008, &OnLayerBoxSelected),
    Own(6455, 6456, &OnInfoboxPointStep),
    Own(6486, 6486, &OnEditText),
    Own(6488, 6488, &OnTextFont),
    Own(6502, 6502, &OnTextFont),
    Own(6045, 6045, &OnPickListCommand),
    Own(6048, 6048, &OnPickListCommand),
    Own(6054, 6054, &OnPickListCommand),
    Own(6150, 6150, &OnOptionsCommand),
    Own(6346, 6346, &OnOptionsCommand),
    // Clipboard and other document commands.
    Own(57637, 57637, &OnPaste, U::EnablePaste),
    Own(10042, 10042, &OnDrawingInfoCommand),
    Own(10206, 10206, &OnDiscardTyped),
    Own(10208, 10208, &OnSaveBmpCommand, U::EnableEntity),
    Own(10209, 10209, &OnLoadBmpCommand),
    // Resume while paused, pause while running, end while either.
    Own(10365, 10365, &OnRecordingToolCommand, U::EnableRecordingPaused),
    Own(10366, 10366, &OnRecordingToolCommand, U::EnableRecordingActive),
    Own(10367, 10367, &OnRecordingToolCommand, U::EnableRecording),
    Own(10368, 10368, &OnRecordingToolCommand),
    // Update rules of commands handled by the older tables.
    Update(10111, 10111, U::EnableMarked),
    Update(10166, 10167, U::EnableMarked),
    Update(10169, 10169, U::EnableMarked),
    Update(10171, 10171, U::EnableMarked),
    Update(10188, 10194, U::EnableMarked),
    Update(57634, 57635, U::EnableMarked),
    Update(10133, 10133, U::EnableEntity),
    Update(10018, 10019, U::EnableEntity),
    Update(57603, 57603, U::EnableEntity),
    Update(57610, 57610, U::EnableEntity),
    Update(10212, 10212, U::CheckCursorGrid),
    Update(57643, 57643, U::EnableUndo),
    Update(57644, 57644, U::EnableRedo),
};

// MakeStartWord takes the flags first and the id second. Both are 16-bit numbers, so swapping them
// would compile without complaint.
void StartWith(CTarvDoc& doc, uint16_t id, uint16_t flags)
{
    StartCommand(doc, MakeStartWord(flags, id), GetTarvApp());
}

} // namespace

// The span refers to a static array, so it stays valid for the whole run. It includes the
// UpdateOnly rows.
std::span<const DocCommandRow> GetDocCommandTable()
{
    return kRows;
}

// Returns a pointer into the static table, or null when no row covers the id. The caller keeps the
// id as well, since a range row does not say which of its commands was meant.
const DocCommandRow* FindDocCommandRow(uint16_t id)
{
    // Both ends of a range count, and the first match in table order wins: 10310 finds the row
    // 10307 to 10313. A new row that overlaps an earlier one would never be reached for the shared
    // ids.
    for (const DocCommandRow& row : kRows)
        if (id >= row.first && id <= row.last)
            return &row;
    return nullptr;
}

// Reads the document without changing it, so it can be asked at any time. Marked and Entity
// differ: a drawing with entities but no marks passes Entity and fails Marked.
bool DocPreconditionHolds(const CTarvDoc& doc, DocPrecondition precondition)
{
    switch (precondition) {
    case P::Marked:
        return doc.HasMarkedEntities() != 0;
    case P::Entity:
        return doc.GetEntityCount() > 0;
    case P::TwoPoints:
        return doc.GetPointsEntered() >= 2;
    case P::None:
        break;
    }
    // Reached for None, which asks nothing of the document.
    return true;
}

// The row must be the one that covers the id: the row gives the kind and the flags, while the id
// says which command of a range to start. For 10342 the row is 10341 to 10342, and 10342 is what
// gets started.
void RunDocCommandRow(CTarvDoc& doc, const DocCommandRow& row, uint16_t id)
{
    // Both tests come before the switch, so a refused command leaves no half-started state behind.
    // The refusal is silent, and the caller is not told of it.
    if (FindGreyedCommand(id) || !DocPreconditionHolds(doc, row.precondition))
        return;
    switch (row.kind) {
    case K::Start:
        StartWith(doc, id, row.startFlags);
        break;
    case K::StartEnd:
        StartWith(doc, id, row.startFlags);
        // The end follows the start directly, with no points in between, so only commands that
        // need none belong to this kind.
        EndCommand(id, EndExecute, 0, doc);
        break;
    case K::StartEndFollow:
        StartWith(doc, id, row.startFlags);
        // The added bit 0x100 is the whole difference from StartEnd; it lets a follow-up command
        // run.
        EndCommand(id, EndExecute | 0x100, 0, doc);
        break;
    case K::DragPreview: {
        StartWith(doc, id, row.startFlags);
        // StoreCommandParameters takes pointers to these, so they need starting values; effective
        // begins as the id itself. Nothing reads them afterwards, as the call is made for its
        // effect on the document.
        uint16_t effective = id, endFlags = 0;
        int fewest = 0;
        StoreCommandParameters(doc, id, &effective, &fewest, SpecFewest, &endFlags);
        // The preview needs a view to draw in and its cursor point. Without an active view the
        // command is still started, just not drawn, and in both cases it stays open because no
        // EndCommand follows.
        if (CTarvView* view = ActiveViewOf(doc))
            DrawRubberBand(id, view->cursorPoint, -1, *view);
        break;
    }
    case K::Own:
        // An Own row may have no body yet. It then does nothing here, and under the rule None
        // UpdateDocCommandRow shows it disabled.
        if (row.body)
            row.body(doc, id);
        break;
    case K::UpdateOnly:
        break;
    }
}

// Sets the state of one menu or toolbar item from the row's rule. The Enable rules set only
// whether the item can be chosen and the Check rules only its tick, so a Check rule leaves the
// enabled state as the caller set it up.
void UpdateDocCommandRow(CTarvDoc& doc, const DocCommandRow& row, CCmdUI& ui)
{
    // Availability outranks the row's own rule. If the HiddenLines area were switched off, 10020
    // would be disabled even in a drawing full of entities, and a Check rule would not get to set
    // its tick.
    if (FindGreyedCommand(ui.id)) {
        ui.Enable(false);
        return;
    }
    CTarvApp& app = GetTarvApp();
    switch (row.update) {
    case U::None:
        // With no rule an item is enabled, except for an Own row whose body is null, which would
        // have nothing to run.
        ui.Enable(row.kind != K::Own || row.body != nullptr);
        break;
    case U::EnableMarked:
        ui.Enable(doc.HasMarkedEntities() != 0);
        break;
    case U::EnableEntity:
        ui.Enable(doc.GetEntityCount() > 0);
        break;
    case U::EnablePoint:
        ui.Enable(doc.GetPointCount() > 0);
        break;
    case U::EnableSolidIds:
        ui.Enable(doc.UpdateSolidIdsInUse() != 0);
        break;
    case U::EnableNoRecording:
        // Recording and an attached runner exclude each other's start, so either one disables the
        // commands with this rule, 10123, 10124 and 10362.
        ui.Enable(doc.macroRecordingFile == nullptr && doc.attachedRunner == nullptr);
        break;
    case U::EnableRecording:
        // The file pointer tells whether a recording exists, and recordingPaused splits that into
        // two states. With a file and recordingPaused 0, pause (10366) and end (10367) are enabled
        // and resume (10365) is not; with recordingPaused 1, resume and end are. Without a file
        // all three are disabled, whatever recordingPaused holds.
        ui.Enable(doc.macroRecordingFile != nullptr);
        break;
    case U::EnableRecordingActive:
        ui.Enable(doc.macroRecordingFile != nullptr && doc.recordingPaused == 0);
        break;
    case U::EnableRecordingPaused:
        ui.Enable(doc.macroRecordingFile != nullptr && doc.recordingPaused != 0);
        break;
    case U::EnableRunner:
        ui.Enable(doc.attachedRunner != nullptr);
        break;
    case U::EnableWorkplane:
        ui.Enable(doc.IsWorkplaneOn());
        break;
    case U::EnableUndo:
        ui.Enable(doc.GetUndoAvailable() != 0);
        break;
    case U::EnableRedo:
        ui.Enable(doc.GetRedoAvailable() != 0);
        break;
    case U::EnablePaste:
        ui.Enable(CanPasteClipboard());
        break;
    case U::CheckUniformPalette:
        ui.SetCheck(doc.uniformPalette != 0);
        break;
    case U::CheckShowAttributes:
        ui.SetCheck(doc.showAttributes != 0);
        break;
    case U::CheckCursorGrid:
        ui.SetCheck(doc.cursorGridOn != 0);
        break;
    case U::CheckScreenGrid:
        ui.SetCheck(doc.screenGridOn != 0);
        break;
    case U::CheckCrosshair:
        // The crosshair, smoothing and constant cursor ticks come from the application object, not
        // the document, so they don't depend on which document is asked.
        ui.SetCheck(app.FullWindowCursor != 0);
        break;
    case U::CheckSmoothing:
        ui.SetCheck(app.CurrentSmoothing != 0);
        break;
    case U::CheckConstantCursor:
        ui.SetCheck(app.ConstantCursor3D != 0);
        break;
    }
}
