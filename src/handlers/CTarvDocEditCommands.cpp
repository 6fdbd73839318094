// The document's handlers of the selection and edit commands: select, delete, copy and cut,
// groups and solids, move, copy, rotate, scale and mirror, reference and grid points.
#include "handlers/CTarvDocEditCommands.h"

#include <algorithm>

#include "commands/CommandEngine.h"
#include "commands/Feedback.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"

namespace {

// Starts the selection and edit commands in the command engine and decides when their menu items
// are enabled. Commands without points are started and carried out in one call; the others are
// left running until their points are entered. Copying and moving the selection first work out a
// placement frame, a box with reference points relative to its corner, and then start one of two
// command forms. Several handlers do nothing when no entity is marked, the same condition that
// their update handlers test.
constexpr uint16_t kCopy = 57634;
constexpr uint16_t kCut = 57635;

// The update range 10188 to 10194 covers two command ranges, 10188 to 10191 and 10192 to 10194,
// which go to different handlers. An id moved between those two keeps its update handler.
const MessageMapEntry<CTarvDoc> kEditCommands[] = {
    OnCommand<CTarvDoc>(10111, &CTarvDoc::OnSelectDel),
    OnCommand<CTarvDoc>(10127, &CTarvDoc::OnOrigin),
    OnCommand<CTarvDoc>(10133, &CTarvDoc::OnSelectAll),
    OnCommand<CTarvDoc>(10157, &CTarvDoc::OnPointSelect),
    OnCommand<CTarvDoc>(10158, &CTarvDoc::OnDragSelect),
    OnCommand<CTarvDoc>(10166, &CTarvDoc::OnSetHandle),
    OnCommand<CTarvDoc>(10167, &CTarvDoc::OnSelectCopy),
    OnCommand<CTarvDoc>(10169, &CTarvDoc::OnSelectMove),
    OnCommandRange<CTarvDoc>(10171, 10171, &CTarvDoc::OnMarkedPointCommand),
    OnCommandRange<CTarvDoc>(10188, 10191, &CTarvDoc::OnMarkedCommand),
    OnCommandRange<CTarvDoc>(10192, 10194, &CTarvDoc::OnMarkedPointCommand),
    OnCommand<CTarvDoc>(10334, &CTarvDoc::OnSetGridCenter),
    OnCommand<CTarvDoc>(kCopy, &CTarvDoc::OnEditCopy),
    OnCommand<CTarvDoc>(kCut, &CTarvDoc::OnEditCut),
    OnUpdateCommand<CTarvDoc>(10111, &CTarvDoc::OnUpdateNeedsMarked),
    OnUpdateCommand<CTarvDoc>(10133, &CTarvDoc::OnUpdateNeedsEntity),
    OnUpdateCommand<CTarvDoc>(10166, &CTarvDoc::OnUpdateNeedsMarked),
    OnUpdateCommand<CTarvDoc>(10167, &CTarvDoc::OnUpdateNeedsMarked),
    OnUpdateCommand<CTarvDoc>(10169, &CTarvDoc::OnUpdateNeedsMarked),
    OnUpdateCommand<CTarvDoc>(10171, &CTarvDoc::OnUpdateNeedsMarked),
    OnUpdateCommandRange<CTarvDoc>(10188, 10194, &CTarvDoc::OnUpdateNeedsMarked),
    OnUpdateCommand<CTarvDoc>(kCopy, &CTarvDoc::OnUpdateNeedsMarked),
    OnUpdateCommand<CTarvDoc>(kCut, &CTarvDoc::OnUpdateNeedsMarked),
    MessageMapEnd<CTarvDoc>(),
};

void Start(CTarvDoc& doc, uint16_t id, uint16_t flags)
{
    StartCommand(doc, MakeStartWord(flags, id), GetTarvApp());
}

// A command without points: begun and carried out at once.
void StartAndEnd(CTarvDoc& doc, uint16_t id)
{
    Start(doc, id, StartCompletesRunning);
    EndCommand(id, EndExecute, 0, doc);
}

} // namespace

const MessageMapEntry<CTarvDoc>* GetEditCommandMap()
{
    return kEditCommands;
}

void CTarvDoc::OnSelectDel()
{
    StartAndEnd(*this, 10111);
}

void CTarvDoc::OnOrigin()
{
    // Nested, so that setting the origin does not complete the command that is running.
    Start(*this, 10127, StartNested);
}

void CTarvDoc::OnSelectAll()
{
    // An empty drawing starts nothing, which matches the test in OnUpdateNeedsEntity.
    if (GetEntityCount() > 0)
        StartAndEnd(*this, 10133);
}

void CTarvDoc::OnPointSelect()
{
    StartAndEnd(*this, 10157);
}

void CTarvDoc::OnDragSelect()
{
    StartAndEnd(*this, 10158);
}

void CTarvDoc::OnSetHandle()
{
    if (HasMarkedEntities())
        Start(*this, 10166, StartNested);
}

// Stores the size of the drawing box and its reference points relative to the box's minimum
// corner. With that corner at (10, 20, 0), a reference point at (15, 20, 0) becomes (5, 0, 0).
void CTarvDoc::FillPlacementFrame()
{
    PointRecord box[2];
    GetDrawingBox(box, 1);
    const PointRecord& min = box[0];
    PlacementFrame frame;
    frame.size = {box[1].x - min.x, box[1].y - min.y, box[1].z - min.z, 1.0};
    const ReferencePoints& refs = GetReferencePoints();
    // At most three reference points are used: of five, the first three count.
    frame.count = int16_t(std::min<int>(refs.count, 3));
    for (int k = 0; k < frame.count; ++k) {
        const PointRecord& p = refs.points[k];
        // The shift applies to x, y and z only; w is carried over unchanged.
        frame.points[size_t(k)] = {p.x - min.x, p.y - min.y, p.z - min.z, p.w};
    }
    frame.origin = {0.0, 0.0, 0.0, 1.0};
    // The frame is built separately and assigned whole, so no points of an earlier frame with more
    // of them stay behind.
    placementFrame = frame;
}

namespace {

// SelectCopy and SelectMove take the reference-point form when the drawing has reference
// points, and show the moved box at once.
void StartPlacement(CTarvDoc& doc, uint16_t plain, uint16_t byReference)
{
    if (!doc.HasMarkedEntities())
        return;
    // Filled before the start and the first preview, so that both find the frame of the present
    // selection.
    doc.FillPlacementFrame();
    // For a copy, one reference point is enough to start 10168; with none, 10167 starts. The
    // preview below uses the same id.
    const uint16_t id = doc.GetReferencePoints().count > 0 ? byReference : plain;
    Start(doc, id, StartCompletesRunning);
    if (CTarvView* view = ActiveViewOf(doc))
        DrawRubberBand(id, view->cursorPoint, -1, *view);
}

} // namespace

void CTarvDoc::OnSelectCopy()
{
    StartPlacement(*this, 10167, 10168);
}

void CTarvDoc::OnSelectMove()
{
    StartPlacement(*this, 10169, 10170);
}

// Serves 10171 and 10192 to 10194, which stay running after the start, unlike the commands of
// OnMarkedCommand.
void CTarvDoc::OnMarkedPointCommand(uint16_t id)
{
    if (HasMarkedEntities())
        Start(*this, id, StartCompletesRunning);
}

// Serves 10188 to 10191, which need no points and so are carried out at once.
void CTarvDoc::OnMarkedCommand(uint16_t id)
{
    if (HasMarkedEntities())
        StartAndEnd(*this, id);
}

void CTarvDoc::OnSetGridCenter()
{
    Start(*this, 10334, StartCompletesRunning);
}

void CTarvDoc::OnEditCopy()
{
    StartAndEnd(*this, kCopy);
}

void CTarvDoc::OnEditCut()
{
    StartAndEnd(*this, kCut);
}

void CTarvDoc::OnUpdateNeedsMarked(CCmdUI& ui)
{
    ui.Enable(HasMarkedEntities() != 0);
}

// Also used by the drawing command map, for 10371.
void CTarvDoc::OnUpdateNeedsEntity(CCmdUI& ui)
{
    ui.Enable(GetEntityCount() > 0);
}
