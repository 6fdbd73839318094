// The wireframe drawing loop (CTarvDoc::DrawEntities) and the dispatch of entities by type.
#include "display/DrawLoop.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "commands/Feedback.h"
#include "display/Arrows.h"
#include "display/CTvText.h"
#include "display/Conics.h"
#include "display/Polyline3D.h"
#include "display/PrintAbort.h"
#include "display/Tessellation.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "modelling/Dimensions.h"
#include "platform/EventPump.h"
#include "store/EntityTypes.h"
#include "store/LayersAndMarks.h"

namespace {

// Draws the document's entities as wireframe. DrawEntities walks the store in index order, drops
// what is hidden, deleted, filtered by the running command or outside the clip, sets pen and
// colours through EntityPenContext, and hands the index to DrawEntity. DrawEntity reads the entity
// again with its points and text and dispatches on the type; DrawEntityRecord does the same for a
// record its caller supplies, and both try DrawCommonType first. A mesh is a type 32 header
// followed directly by its type 33 rows, and DrawMeshGroup draws it as a whole. The point lists
// are static and shared between calls, so the drawing is not reentrant.
constexpr ColorRef kMarkedColor = 0x02FF00FF;
// Compared as a whole value, not tested as a bit. Its bit 0 is clear, so a deleted entity does not
// count as marked.
constexpr std::uint8_t kDeletedState = 0xFE;
constexpr int kTextLimit = 255;

// Long-lived point lists of the drawing loop, so that nothing is allocated per entity.
std::vector<PointRecord>& EntityPoints()
{
    // DrawEntity refills this list on each call, so a reference to it must not be relied on across
    // another DrawEntity.
    static std::vector<PointRecord> points;
    return points;
}
std::vector<PointRecord>& MemberPoints()
{
    // Kept apart from EntityPoints because DrawMeshGroup runs while DrawEntity still holds that
    // list.
    static std::vector<PointRecord> points;
    return points;
}

void DrawText(CTarvDoc* doc, DeviceContext& dc, CTarvView& view, const EntityRecord& record,
              const std::string& text, std::vector<PointRecord>& points, int count)
{
    // The text code writes the box's four corners into the list: room for five.
    if (points.size() < 5)
        points.resize(5);
    CTvText textObject(doc, &view, text, &record);
    int n = count;
    textObject.DrawText(&dc, points.data(), n, CTvText::kDraw, 0);
}

void DrawDimensionEntity(CTarvDoc* doc, DeviceContext& dc, CTarvView& view,
                         const EntityRecord& record, const std::string& text,
                         std::vector<PointRecord>& points, int count)
{
    CTvText textObject(doc, &view, text, &record);
    int n = count;
    // Type 75 follows the application's orientation setting; type 74 gets a fixed value.
    const int orientation = record.type == 75 ? GetTarvApp().DimensionOrientation : 4;
    DrawDimension(&dc, record.type, points.data(), n, CTvText::kDraw, orientation, textObject);
}

// The types both dispatchers draw alike; false for the ones they treat differently.
bool DrawCommonType(CTarvDoc* doc, DeviceContext& dc, CTarvView& view, const EntityRecord& record,
                    const std::string& text, std::vector<PointRecord>& points, int count)
{
    // A false result sends the caller on to its own switch. Types 15, 32, 33 and 90 belong there,
    // so adding one of them here would bypass both callers' special handling.
    switch (record.type) {
    case 1:
    case 31:
        DrawPolyline3D(dc, view, points.data(), count);
        return true;
    case 2:
    case 5:
    case 7:
        DrawEllipseEntity(dc, view, record.type, points.data(), count);
        return true;
    case 4:
        DrawCurveEntity(dc, view, points.data(), count);
        return true;
    case 11: {
        // The tessellation replaces the list it is given, so it works on a copy of the first count
        // points and the caller's list stays as read. When it fails, nothing is drawn.
        std::vector<PointRecord> curve(points.begin(), points.begin() + count);
        if (TessellateBezier(&view, curve))
            DrawPolyline3D(dc, view, curve.data(), int(curve.size()));
        return true;
    }
    case 12:
        DrawBCurveEntity(dc, view, points.data(), count);
        return true;
    case 16:
        DrawArcEntity(dc, view, points.data(), count);
        return true;
    case 24:
        DrawArrowEntity(dc, view, points.data(), count, record.arrowStyle);
        return true;
    case 3:
        DrawText(doc, dc, view, record, text, points, count);
        return true;
    case 74:
    case 75:
        DrawDimensionEntity(doc, dc, view, record, text, points, count);
        return true;
    case 22:
    case 40: {
        CTvText made(doc, &view, text, &record); // made and dropped, as the drawing always did
        return true;
    }
    default:
        return false;
    }
}

// Reads an entity's record, points and text into the loop's lists; false when its points
// leave the store.
bool ReadEntity(const CTarvDoc& doc, std::int32_t entity, EntityRecord& record,
                std::vector<PointRecord>& points, std::string& text)
{
    // One byte more than the limit passed in length, so the terminator set after the call has room
    // even when the text fills all 255 characters.
    char buffer[kTextLimit + 1] = {};
    int length = kTextLimit;
    doc.GetEntityWithPoints(entity, record, points, buffer, &length);
    buffer[kTextLimit] = '\0';
    text.assign(buffer, strnlen(buffer, kTextLimit));
    return int(points.size()) >= std::min<int>(record.pointCount, int(points.size()));
}

void DrawEntityAs(CTarvDoc& doc, DeviceContext& dc, CTarvView& view, std::int32_t entity,
                  const EntityRecord& record, const std::string& text,
                  std::vector<PointRecord>& points)
{
    // Only the points the record owns count; the list may be longer (the box records).
    const int count = std::min<int>(record.pointCount, int(points.size()));
    // The shared types come first; the switch below sees just what DrawCommonType declined.
    if (DrawCommonType(&doc, dc, view, record, text, points, count))
        return;
    switch (record.type) {
    case 15:
        // Attribute texts follow the document's switch on this path, whereas DrawEntityRecord
        // draws them regardless.
        if (doc.showAttributes)
            DrawText(&doc, dc, view, record, text, points, count);
        break;
    case 32:
        // In a type 32 header pointCount is the number of member entities, and these start at the
        // next index.
        DrawMeshGroup(dc, view, entity + 1, std::int16_t(record.pointCount));
        break;
    case 90:
        // Bit 0 of the state is the mark, so the picture code learns here whether the entity is
        // selected.
        DrawPictureEntity(dc, view, text, points.data(), count, (record.state & 1) != 0);
        break;
    default:
        break;
    }
}

} // namespace

// Selects the pen for the lifetime of the object, on the surface and, when there is one, on the
// offscreen surface too. Both surfaces must outlive it. Text colour and background mode are set
// but not restored, so code that draws text afterwards has to set its own.
EntityPenContext::EntityPenContext(DeviceContext& dc, DeviceContext* offscreen, const DCPen& pen,
                                   ColorRef textColor, ColorRef offscreenTextColor)
    : m_dc(dc), m_offscreen(offscreen)
{
    m_dc.SetTextColor(textColor);
    m_dc.SetBkMode(BK_TRANSPARENT);
    m_previous = m_dc.SelectPen(pen);
    if (m_offscreen) {
        m_previousOffscreen = m_offscreen->SelectPen(pen);
        m_offscreen->SetBkMode(BK_TRANSPARENT);
        m_offscreen->SetTextColor(offscreenTextColor);
    }
}

EntityPenContext::~EntityPenContext()
{
    // Puts back the pens that SelectPen returned in the constructor, so contexts on the same
    // surface must end in reverse order of their creation.
    m_dc.SelectPen(m_previous);
    if (m_offscreen)
        m_offscreen->SelectPen(m_previousOffscreen);
}

ColorRef EntityDrawColor(const DeviceContext& dc, ColorRef color, ColorRef background)
{
    (void)dc; // our surfaces are true-colour: the nearest colour is the colour itself
    // The top byte is left out of the comparison, because the same colour can come with or without
    // it. An entity in the background colour gets the inverse instead: white on white turns black.
    if ((color & 0xFFFFFF) != (background & 0xFFFFFF))
        return color;
    return 0x02000000 | MakeRgb(255 - GetRValue(background), 255 - GetGValue(background),
                                255 - GetBValue(background));
}

std::int16_t CTarvDoc::GetEntityPenWidth(std::uint16_t type, float lineWidth)
{
    switch (type) {
    case 1:
    case 2:
    case 4:
    case 5:
    case 7:
    case 16: {
        // Rounds to the nearest whole width with 1 as the minimum: 2.5 gives 3, while 0.3 gives 0
        // and is raised to 1. The types not listed are drawn 1 wide whatever their record says.
        const int width = int(lineWidth + 0.5f);
        return std::int16_t(width > 0 ? width : 1);
    }
    default:
        return 1;
    }
}

void CTarvDoc::DrawEntities(DeviceContext& dc, CTarvView& view, const double* clip)
{
    CTarvApp& app = GetTarvApp();
    CMainFrame* frame = GetMainFrame();
    const std::uint16_t running = GetRunningCommand();
    const bool copying = IsCopyingSelection();

    // The grid goes first so that the entities are drawn over it, and it is left out of a copied
    // selection.
    if (screenGridOn && !copying)
        ::DrawScreenGrid(screenGridPlane, dc, view);

    const std::int32_t count = GetEntityCount();
    // Without a clip rectangle, or with bit 0 of directDrawing set, nothing is culled.
    const bool cull = clip && (directDrawing & 1) == 0;
    EventPump& pump = GetEventPump();
    // Counted over the entities that reach the question, so hidden ones cannot skip it.
    int untilClickQuestion = 0;
    // Starts at a value no percentage takes, so the first one is shown even when it is 0.
    int shownPercent = -1;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint8_t state = GetEntityFlags(i);
        // A copy contains just the marked entities.
        if (copying && !(state & 1))
            continue;
        if (!(GetLayerFlags(GetEntityLayer(i)) & kLayerVisible) || state == kDeletedState)
            continue;
        if (app.PrintingBusy) {
            // The printer calls no abort procedure: let the progress dialog's Cancel through.
            if (untilClickQuestion-- == 0) {
                // The counter starts at 0, so the first entity to get here asks at once and then
                // one in kClickPollStride does. With a stride of 4 that is the 1st, 5th and 9th.
                untilClickQuestion = kClickPollStride - 1;
                PrintAbortProc(&dc, 0);
            }
            // The abort flag is looked at for each entity, not just after a poll, and leaves the
            // remaining entities undrawn.
            if (frame && frame->m_abort)
                return;
            // Repaint the bar only when its percentage moves.
            const int percent = int(std::int64_t(i + 1) * 100 / count);
            if (frame && percent != shownPercent) {
                shownPercent = percent;
                frame->ShowProgressPercent(i + 1, count, 0, 100);
            }
        } else if (!hasServerItem && untilClickQuestion-- == 0) {
            untilClickQuestion = kClickPollStride - 1;
            // A waiting click abandons the rest of the drawing. This is not asked while printing
            // or when the document has a server item.
            if (pump.IsLeftClickWaiting())
                return;
        }

        EntityRecord record;
        GetEntity(i, record);
        // While one of these three commands runs, the view is reduced to the types it works with:
        // 3 for the first, 75 and 77 for the second, all three for the last.
        if (running == 10345 && record.type != 3)
            continue;
        if (running == 10346 && record.type != 75 && record.type != 77)
            continue;
        if (running == 10347 && record.type != 3 && record.type != 75 && record.type != 77)
            continue;
        // Rows are drawn through their type 32 header. DrawEntity would return on them anyway with
        // group flag 0, so leaving here saves the box and pen work.
        if (record.type == 33)
            continue;

        if (cull) {
            double box[4] = {0, 0, 0, 0};
            PointRecord lo, hi;
            if (GetEntityBox(i, lo, hi))
                view.ProjectBoxToViewRect(lo, hi, box);
            // The first member's box replaces the header's and the others widen it: {0, 0, 10, 10}
            // and {20, 5, 30, 40} give {0, 0, 30, 40}. If no member has a box, the header's own
            // stays.
            if (record.type == 32) {
                // A group header covers its members, which follow it.
                const std::int32_t last = std::min<std::int32_t>(count, i + 1 + record.pointCount);
                bool any = false;
                for (std::int32_t m = i + 1; m < last; ++m) {
                    if (!GetEntityBox(m, lo, hi))
                        continue;
                    double member[4];
                    view.ProjectBoxToViewRect(lo, hi, member);
                    if (!any) {
                        std::copy(member, member + 4, box);
                        any = true;
                        continue;
                    }
                    box[0] = std::min(box[0], member[0]);
                    box[1] = std::min(box[1], member[1]);
                    box[2] = std::max(box[2], member[2]);
                    box[3] = std::max(box[3], member[3]);
                }
            }
            // Both rectangles are ordered low x, low y, high x, high y. The comparisons are
            // strict, so an entity that just touches the clip edge is still drawn.
            if (clip[0] > box[2] || clip[2] < box[0] || clip[1] > box[3] || clip[3] < box[1])
                continue;
        }

        const ColorRef own = EntityDrawColor(dc, record.color, app.BackgroundColor);
        DCPen pen{PenStyle::Solid, GetEntityPenWidth(record.type, record.lineWidth), own};
        ColorRef textColor = own;
        const bool marked = (state & 1) != 0;
        // Marked entities lose their own width and colour on screen, but a copy keeps them as they
        // are.
        if (marked && !copying) {
            pen = {PenStyle::Solid, 1, kMarkedColor};
            textColor = kMarkedColor;
        }
        DeviceContext* offscreen = nullptr;
        if (drawIntoBitmaps)
            offscreen = view.GetOffscreenDC();
        // Lives to the end of this pass, so its destructor restores the pens before the next
        // entity selects its own.
        EntityPenContext context(dc, offscreen, pen, textColor, marked ? kMarkedColor : own);
        DrawEntity(dc, view, i, 0);
    }
}

// Draws with whatever pen is selected; the caller sets it up, as DrawEntities does. A type 33 row
// is ignored when groupFlag is 0; otherwise the whole mesh it belongs to is drawn.
void DrawEntity(DeviceContext& dc, CTarvView& view, std::int32_t entity, std::int16_t groupFlag)
{
    CTarvDoc* doc = view.GetDocument();
    if (!doc || entity < 0 || entity >= doc->GetEntityCount())
        return;
    EntityRecord record;
    std::vector<PointRecord>& points = EntityPoints();
    std::string text;
    ReadEntity(*doc, entity, record, points, text);
    if (record.type == 33) {
        if (!groupFlag)
            return;
        // The nearest type 32 before the row is its header. With a header at 10 and the row at 13,
        // the search passes 12 and 11, stops at 10, and the mesh is drawn from 11 on.
        for (std::int32_t header = entity - 1; header >= 0; --header) {
            if (doc->GetEntityType(header) != 32)
                continue;
            // Reuses record for the header, whose pointCount now gives the number of rows.
            doc->GetEntity(header, record);
            DrawMeshGroup(dc, view, header + 1, std::int16_t(record.pointCount));
            return;
        }
        return;
    }
    DrawEntityAs(*doc, dc, view, entity, record, text, points);
}

void DrawEntityRecord(DeviceContext& dc, CTarvView& view, const PointRecord* previousRow,
                      const PointRecord* points, const EntityRecord& record,
                      std::string_view text)
{
    const int count = record.pointCount;
    // A private copy, because the text code may enlarge the list and points belongs to the caller.
    // points must hold at least pointCount entries.
    std::vector<PointRecord> list(points, points + count);
    const std::string owned(text.substr(0, std::min<std::size_t>(text.size(), kTextLimit)));
    CTarvDoc* doc = view.GetDocument();
    if (DrawCommonType(doc, dc, view, record, owned, list, count))
        return;
    switch (record.type) {
    case 15:
        DrawText(doc, dc, view, record, owned, list, count);
        break;
    case 33:
        // A caller that passes rows one after another gets the mesh piece by piece: each point is
        // joined to the same position in the previous row, then the row itself is drawn.
        // previousRow must hold as many points as this row, and is null for the first.
        if (previousRow) {
            for (int k = 0; k < count; ++k) {
                const PointRecord pair[2] = {previousRow[k], points[k]};
                DrawPolyline3D(dc, view, pair, 2);
            }
        }
        DrawPolyline3D(dc, view, list.data(), count);
        break;
    case 90:
        DrawPictureEntity(dc, view, owned, list.data(), count, false);
        break;
    default:
        break;
    }
}

void DrawMeshGroup(DeviceContext& dc, CTarvView& view, std::int32_t first, std::int16_t count)
{
    CTarvDoc* doc = view.GetDocument();
    if (!doc || count <= 0)
        return;
    // Stops at the end of the store when the header announces more members than follow it.
    const std::int32_t end = std::min<std::int32_t>(doc->GetEntityCount(), first + count);
    std::vector<PointRecord>& rows = MemberPoints();
    int lastCount = 0;
    std::int32_t members = 0;
    for (std::int32_t m = first; m < end; ++m) {
        EntityRecord record;
        doc->GetEntityWithPoints(m, record, rows);
        // After the loop this holds the length of the last row, which decides how many columns are
        // drawn: rows of 4, 4 and 3 points give 3 columns.
        lastCount = std::min<int>(record.pointCount, int(rows.size()));
        DrawPolyline3D(dc, view, rows.data(), lastCount);
        ++members;
    }
    // The columns: point j of every member; a shorter row lends its own last point.
    std::vector<PointRecord>& column = MemberPoints();
    // column is the same static list as rows, so the rows have to be finished before this loop
    // overwrites them.
    for (int j = 0; j < lastCount; ++j) {
        column.resize(std::size_t(members));
        for (std::int32_t m = 0; m < members; ++m) {
            // The index is held within the row: for column 3 a row of 2 points gives min(3, 1) =
            // 1, its last point. The inner max keeps the index at 0 for an empty row.
            const int rowCount = doc->GetEntityPointCount(first + m);
            doc->GetEntityPoint(first + m, std::min(j, std::max(rowCount - 1, 0)),
                                column[std::size_t(m)]);
        }
        DrawPolyline3D(dc, view, column.data(), int(members));
    }
}
