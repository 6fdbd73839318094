// The point-command and command dispatchers with their tables and the booking of a step.
#include "commands/Dispatch.h"

#include <array>

#include "commands/CommandEngine.h"
#include "commands/PictureCommands.h"
#include "display/ShadeCommands.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "doc/CTarvZoom.h"
#include "exchange/ImportCommands.h"
#include "macro/MacroPlayback.h"
#include "macro/MacroRecorder.h"
#include "modelling/CTarvChain.h"
#include "modelling/CTarvCmdExec.h"
#include "modelling/CTarvCmdSave.h"
#include "solids/CTarvFillet.h"
#include "solids/CTarvSolid.h"

namespace {

using K = PointBuilderKind;

// Maps the id of a finished point command to what builds its entities. Several ids may share a
// kind, as 10120 and 10121 do, and the builder tells them apart by the id it is given. The last
// column lets ExecutePointCommand supply the cursor point when the level is empty. An id of 256 or
// more without a row fails its step.
const PointDispatchRow kPointRows[] = {
    {10017, K::BuildArrow, false},
    {10025, K::AddLine, false},
    {10026, K::BuildCurve, false},
    {10027, K::BuildBezier4, false},
    {10028, K::BuildBezier, false},
    {10029, K::BuildBox, false},
    {10030, K::BuildCircleOrArc, false},
    {10043, K::MergeDrawingFile, true},
    {10062, K::BuildSphere, false},
    {10064, K::BuildHemisphere, false},
    {10065, K::BuildCylinder, false},
    {10067, K::BuildCone, false},
    {10068, K::BuildCircleOrArc, false},
    {10069, K::BuildPlane, false},
    {10074, K::BuildCircleOrArc, false},
    {10075, K::BuildCircleOrArc, false},
    {10076, K::BuildCircleOrArc, false},
    {10077, K::BuildPolygon, false},
    {10078, K::BuildPolygon, false},
    {10079, K::BuildWall, false},
    {10110, K::BuildText, true},
    {10113, K::BuildText, true},
    {10114, K::BuildAttribute, true},
    {10120, K::BuildDimension, false},
    {10121, K::BuildDimension, false},
    {10134, K::BuildCircularCopies, false},
    {10135, K::BuildSpiralExtrusion, false},
    {10136, K::BuildCircularExtrusion, false},
    {10151, K::BuildExtrusion, false},
    {10152, K::BuildExtrusion, false},
    {10159, K::BuildCopyArray, false},
    {10160, K::BuildCopyArray, false},
    {10161, K::BuildCopyArray, false},
    {10167, K::OnSelectCopy, false},
    {10168, K::OnSelectCopy, false},
    {10185, K::MergeDrawingFile, true},
    {10194, K::OnSelectCopy, false},
    {10202, K::BuildTangentCircle, false},
    {10203, K::BuildPerpendicular, false},
    {10204, K::BuildPerpendicular, false},
    {10205, K::MeshThroughCurves, false},
    {10209, K::PlacePictureEntity, false},
    {10211, K::AddLine, false},
    {10219, K::BuildCircleOrArc, false},
    {10220, K::BuildCircleOrArc, false},
    {10323, K::BuildPerpendicularPlane, false},
    {10328, K::BuildParallel, false},
    {10341, K::OnSelectCopy, false},
    {57637, K::Paste, true},
};

using W = CommandWorkerKind;

// Inclusive id ranges, each with the worker kind that runs them. The ranges do not overlap, so
// their order does not matter to the search; keep it so when adding one, because
// FindCommandDispatchRow takes the first match.
const CommandDispatchRow kCommandRows[] = {
    {10000, 10000, W::Camera},    {10001, 10010, W::Macro},     {10013, 10014, W::Shading},
    {10020, 10020, W::Shading},   {10038, 10039, W::Zoom},      {10040, 10041, W::Zoom},
    {10044, 10049, W::Camera},    {10051, 10053, W::Camera},    {10063, 10063, W::Zoom},
    {10066, 10066, W::Files},     {10080, 10085, W::Zoom},      {10087, 10090, W::Camera},
    {10103, 10104, W::Solid},     {10106, 10106, W::Zoom},      {10108, 10109, W::Solid},
    {10111, 10111, W::Edit},      {10123, 10124, W::Macro},     {10126, 10126, W::Files},
    {10127, 10127, W::Placement}, {10133, 10133, W::Edit},      {10137, 10137, W::Edit},
    {10153, 10153, W::Edit},      {10155, 10156, W::Edit},      {10157, 10158, W::Selection},
    {10166, 10166, W::Placement}, {10169, 10178, W::Edit},      {10188, 10192, W::Edit},
    {10193, 10193, W::Edit},      {10195, 10196, W::Edit},      {10198, 10198, W::Edit},
    {10199, 10201, W::Connect},   {10208, 10208, W::Shading},   {10210, 10210, W::Camera},
    {10213, 10213, W::Camera},    {10223, 10224, W::Camera},    {10229, 10229, W::Zoom},
    {10295, 10299, W::Shading},   {10302, 10302, W::Chain},     {10303, 10303, W::Solid},
    {10305, 10313, W::Solid},     {10314, 10314, W::Chain},     {10316, 10317, W::Shading},
    {10318, 10318, W::Edit},      {10320, 10320, W::Files},     {10324, 10327, W::Fillet},
    {10329, 10329, W::Zoom},      {10331, 10332, W::Files},     {10334, 10334, W::Placement},
    {10335, 10336, W::Camera},    {10337, 10339, W::Edit},      {10340, 10340, W::Files},
    {10343, 10344, W::Shading},   {10348, 10348, W::Shading},   {10350, 10350, W::Zoom},
    {10353, 10353, W::Zoom},      {10354, 10355, W::Files},     {10359, 10359, W::Files},
    {10362, 10363, W::Recording}, {10367, 10367, W::Recording}, {10370, 10370, W::RunnerPoints},
    {10371, 10371, W::Edit},      {10373, 10373, W::RunnerPoints}, {10382, 10382, W::Edit},
    {6152, 6152, W::Edit},        {57634, 57635, W::Edit},      {57643, 57643, W::Undo},
    {57644, 57644, W::Redo},
};

// The builders and workers the program has; a kind without one fails its step.
PointBuilder BuiltInBuilder(K kind)
{
    // Only these three kinds have a builder in the registry. AddLine and MergeDrawingFile are run
    // directly by ExecutePointCommand, which offers the other kinds to BuildEntitiesOfKind before
    // it looks here.
    if (kind == K::PlacePictureEntity)
        return &BuildPictureEntity;
    if (kind == K::Paste)
        return &BuildPaste;
    return kind == K::OnSelectCopy ? &BuildSelectCopy : nullptr;
}

CommandWorker BuiltInWorker(W kind)
{
    // Zoom and Camera share one worker, which gets the command id to tell them apart. Undo and
    // Redo are absent because ExecuteCommand handles them in its own switch.
    switch (kind) {
    case W::Selection:
        return &RunSelectionCommand;
    case W::Placement:
        return &RunPlacementCommand;
    case W::Edit:
        return &RunEditCommand;
    case W::Chain:
        return &RunChainCommand;
    case W::Zoom:
    case W::Camera:
        return &RunZoomCommand;
    case W::Connect:
        return &RunConnectCommand;
    case W::Macro:
        return &RunMacroCommand;
    case W::RunnerPoints:
        return &RunRunnerPointsCommand;
    case W::Recording:
        return &RunRecordingCommand;
    case W::Solid:
        return &RunSolidCommand;
    case W::Fillet:
        return &RunFilletCommand;
    case W::Shading:
        return &RunShadingCommand;
    case W::Files:
        return &RunFilesCommand;
    default:
        return nullptr;
    }
}

std::array<PointBuilder, size_t(K::Count)>& Builders()
{
    // Filled on first use and then kept for the whole run, so SetPointBuilder works on the same
    // array that ExecutePointCommand reads. The enum value is the index, so a new kind must stand
    // before Count.
    static std::array<PointBuilder, size_t(K::Count)> builders = [] {
        std::array<PointBuilder, size_t(K::Count)> b{};
        for (size_t k = 0; k < b.size(); ++k)
            b[k] = BuiltInBuilder(K(k));
        return b;
    }();
    return builders;
}

std::array<CommandWorker, size_t(W::Count)>& Workers()
{
    // The same scheme as Builders(), shared by SetCommandWorker and ExecuteCommand.
    static std::array<CommandWorker, size_t(W::Count)> workers = [] {
        std::array<CommandWorker, size_t(W::Count)> w{};
        for (size_t k = 0; k < w.size(); ++k)
            w[k] = BuiltInWorker(W(k));
        return w;
    }();
    return workers;
}

// Rows whose success changes entities: the drawing is then modified.
bool ChangesEntities(const CommandDispatchRow& row, uint16_t id)
{
    // The kind alone decides for most rows; Files and Edit mix commands that change the drawing
    // with others that do not, so there the id decides.
    switch (row.kind) {
    case W::Undo:
    case W::Redo:
    case W::Solid:
    case W::Fillet:
    case W::Chain:
    case W::Connect:
        return true;
    case W::Files: // the imports, not the exports
        // Ids of one row can differ: 10331 and 10332 share a range, but only 10332 counts as a
        // change.
        return id == 10066 || id == 10332 || id == 10340 || id == 10354 || id == 10359;
    case W::Edit: // all but Copy, SelectAll and the measurement
        return id != 57634 && id != 10133 && id != 10318;
    default:
        return false;
    }
}

// The level's points copied out (room for the level and the cursor point).
struct LevelCopy {
    // Value-initialized, so slots beyond count hold zeros. The extra element leaves room for the
    // cursor point after a full level.
    std::array<PointRecord, kLevelPointRoom + 1> points{};
    int count = 0;
};

} // namespace

std::span<const PointDispatchRow> GetPointDispatchTable()
{
    return kPointRows;
}

// A linear search by exact id; null means the id has no row, which ExecutePointCommand takes as an
// entity type or a failure.
const PointDispatchRow* FindPointDispatchRow(uint16_t id)
{
    for (const PointDispatchRow& row : kPointRows)
        if (row.id == id)
            return &row;
    return nullptr;
}

void SetPointBuilder(PointBuilderKind kind, PointBuilder builder)
{
    // Rejects Count and anything above it, which would index past the array. Kinds that
    // ExecutePointCommand settles before asking the registry are not affected by a builder
    // installed here.
    if (kind < K::Count)
        Builders()[size_t(kind)] = builder ? builder : BuiltInBuilder(kind);
}

// Judges success by the entity count before and after the paste. The result must be exactly 1,
// since ExecutePointCommand rolls back on any other value.
int BuildPaste(CTarvDoc& doc, CTarvView*, uint16_t, PointRecord* points, int count)
{
    const int32_t before = doc.GetEntityCount();
    doc.PasteClipboardData(points, count);
    return doc.GetEntityCount() > before ? 1 : 0;
}

std::span<const CommandDispatchRow> GetCommandDispatchTable()
{
    return kCommandRows;
}

// Both ends of a range belong to it: 10005 falls into 10001 to 10010 and gives Macro, while 10011
// lies in no range and gives null.
const CommandDispatchRow* FindCommandDispatchRow(uint16_t id)
{
    for (const CommandDispatchRow& row : kCommandRows)
        if (id >= row.first && id <= row.last)
            return &row;
    return nullptr;
}

void SetCommandWorker(CommandWorkerKind kind, CommandWorker worker)
{
    // A worker installed for Nothing, Undo or Redo is not called, because ExecuteCommand settles
    // these kinds before it reads the registry.
    if (kind < W::Count)
        Workers()[size_t(kind)] = worker ? worker : BuiltInWorker(kind);
}

// Books a successful point command as the newest undo step. It relies on new entities standing at
// the end of the list: with 10 entities before and 12 now, those at index 10 and 11 are the step's
// own.
void BookPointCommandStep(CTarvDoc& doc, int32_t entitiesBefore)
{
    doc.SetModifiedFlag(true);
    doc.AgeEntityUndoLevels(entitiesBefore);
    // Every undo record moves one step further back, so a record of level 1 becomes level 2 and
    // level 1 is free for this step.
    for (int32_t c = 0; c < doc.GetUndoEntityCount(); ++c)
        doc.SetUndoRecordLevel(c, int16_t(doc.GetUndoRecordLevel(c) + 1));
    // Must come after the ageing above, so that the new entities start at level 1.
    for (int32_t i = entitiesBefore; i < doc.GetEntityCount(); ++i)
        doc.SetEntityUndoLevel(i, 1);
    doc.SetUndoAvailable(1);
    // A new step ends the chance to redo what was undone before it.
    doc.SetRedoAvailable(0);
}

void BookCommandStep(CTarvDoc& doc, uint16_t id)
{
    // Level 0 marks the entities not yet booked to a step; they get level 1, and entities with
    // another level keep it. Unlike BookPointCommandStep this ages nothing.
    for (int32_t i = 0; i < doc.GetEntityCount(); ++i)
        if (doc.GetEntityUndoLevel(i) == 0)
            doc.SetEntityUndoLevel(i, 1);
    // After an undo the flag is left as it stands, since setting it here would offer another undo
    // regardless of what remains.
    if (id != kCmdUndo)
        doc.SetUndoAvailable(1);
}

// Runs a finished point command: copies the level's points, picks the builder by id, then books
// the step or rolls it back. Only a result of 1 counts as success.
int ExecutePointCommand(uint16_t id, CTarvDoc& doc)
{
    // Both counts must be taken before anything is built, because the rollback at the end cuts the
    // document back to them.
    const int32_t entitiesBefore = doc.GetEntityCount();
    const int32_t pointsBefore = doc.GetPointCount();
    int result = 0;
    // Builders get a writable array, so they work on this copy and not on the document's points.
    LevelCopy copy;
    CopyLevelPoints(doc, copy.count, copy.points.data());
    CTarvView* view = ActiveViewOf(doc);

    if (const PointDispatchRow* row = FindPointDispatchRow(id)) {
        // Without an active view there is no cursor point, and the builder is called with a count
        // of 0.
        if (row->cursorPointWhenNone && copy.count == 0 && view) {
            copy.points[0] = view->cursorPoint;
            copy.count = 1;
        }
        if (row->kind == K::AddLine) {
            result = doc.AddEntityWithPoints(1, copy.points.data(), copy.count, std::string());
        } else if (row->kind == K::MergeDrawingFile) {
            result = CTarvCmdSave(doc, view).MergeDrawingFile(id, copy.points.data(), copy.count);
        } else if (BuildEntitiesOfKind(row->kind, doc, view, id, copy.points.data(), copy.count,
                                       result)) {
        } else if (PointBuilder builder = Builders()[size_t(row->kind)]) {
            result = builder(doc, view, id, copy.points.data(), copy.count);
        }
    } else if (id > 0 && id < 256) {
        // Ids below 256 are entity types (freehand sketching ends with type 1).
        result = doc.AddEntityWithPoints(id, copy.points.data(), copy.count, std::string());
    }
    // A command without a builder never becomes an entity of its own id: the step fails.

    if (doc.recordingOn && doc.macroRecordingFile)
        WriteCommandRecord(doc, id);
    if (result == 1) {
        BookPointCommandStep(doc, entitiesBefore);
    } else {
        // A failed builder may already have added something; setting both counts back drops the
        // entities and points added at the end.
        doc.SetEntityCount(entitiesBefore);
        doc.SetPointCount(pointsBefore);
    }
    return result;
}

// Runs a command by its id: saves undo data, calls the worker, marks the drawing as modified where
// needed, then records and books the step. An id without a row gives 0.
int ExecuteCommand(uint16_t id, uint32_t arg, CTarvDoc& doc)
{
    CTarvView* view = ActiveViewOf(doc);
    // Taken by value before the undo data is saved, so the later use for 10334 sees the position
    // at the start of the command. Without a view it is the origin with a fourth component of 1.
    const PointRecord cursor = view ? view->cursorPoint : PointRecord{0.0, 0.0, 0.0, 1.0};
    LevelCopy copy;
    CopyLevelPoints(doc, copy.count, copy.points.data());
    // Must run before the worker, while the drawing still has the state to go back to.
    doc.SaveUndoForCommand(id, copy.points.data(), copy.count);
    // Copied afresh because SaveUndoForCommand was given both the document and this writable
    // array; the worker starts from the document's present points.
    CopyLevelPoints(doc, copy.count, copy.points.data());
    if (id == 10334 && copy.count == 0 && view) {
        // SetGridCenter ended without a point takes the cursor point.
        copy.points[0] = cursor;
        copy.count = 1;
    }

    int result = 0;
    if (const CommandDispatchRow* row = FindCommandDispatchRow(id)) {
        switch (row->kind) {
        case W::Nothing:
            result = 1;
            break;
        case W::Undo:
            result = UndoLastCommand(doc);
            // An open info box shows the selection as the step has left it.
            ShowInfoboxForSelection(doc);
            break;
        case W::Redo:
            result = RedoLastCommand(doc);
            ShowInfoboxForSelection(doc);
            break;
        default:
            // A kind without a worker leaves result at 0, so the command fails without touching
            // the modified flag.
            if (CommandWorker worker = Workers()[size_t(row->kind)])
                result = worker(doc, id, arg, copy.points.data(), copy.count);
            break;
        }
        // Any result other than 0 counts as success here, while ExecutePointCommand insists on 1.
        // Undo and redo set the flag too, since they change entities.
        if (result != 0 && ChangesEntities(*row, id))
            doc.SetModifiedFlag(true);
    }
    if (doc.recordingOn && doc.macroRecordingFile)
        WriteCommandRecord(doc, id);
    // Comes after the worker, so that entities it left at level 0 are booked to this step.
    BookCommandStep(doc, id);
    return result;
}
