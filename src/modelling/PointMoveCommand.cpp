// PointMove and the picture resize: the edit commands that move single points of entities.
#include <algorithm>
#include <cmath>
#include <vector>

#include "commands/CommandEngine.h"
#include "commands/Feedback.h"
#include "commands/Snaps.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "modelling/CTarvCmdExec.h"
#include "modelling/PointMove.h"

namespace {

// Carries out two edit commands on stored entities. OnPointMove repeatedly picks an entity at the
// first point, erases it, saves it for undo, moves its points to the second point and draws it
// again. The work bit, cleared before and after, marks those already handled. Texts and dimensions
// get their new points from the movers of PointMove.h, while other types have their matching
// points replaced. OnMoveRectangleHandle does the same erase, write and redraw for the one
// rectangle being edited.
constexpr std::uint8_t kWorkBit = 8;
// The types PointMove finds, zero-terminated.
constexpr std::uint8_t kMovableTypes[] = {1,  2,  3,  4,  5,  7,  11, 12, 15, 16,
                                          18, 19, 24, 31, 33, 74, 75, 90, 0};

bool Near(const PointRecord& a, const PointRecord& b)
{
    return std::fabs(a.x - b.x) <= kPointMatchTolerance &&
           std::fabs(a.y - b.y) <= kPointMatchTolerance &&
           std::fabs(a.z - b.z) <= kPointMatchTolerance;
}

} // namespace

int CTarvCmdExec::OnPointMove(const PointRecord* points, int count)
{
    if (count < 2 || !points)
        return 1;
    CTarvApp& app = GetTarvApp();
    m_doc.UnmarkEntities(kWorkBit);
    // The pick setting belongs to the whole application, so it is put back after the loop; leave
    // the loop with break, not return, or it stays 0.
    const std::int16_t keptPick = app.PickInViewPlane;
    app.PickInViewPlane = 0;
    CTarvView* view = ActiveViewOf(m_doc);
    std::vector<PointRecord> buffer(kMoverBufferRoom);
    // Each entity is found once (its work bit passes it by): the loop ends by itself.
    for (int32_t turns = m_doc.GetEntityCount(); turns > 0; --turns) {
        // The picker gets its own copy of the point, and search[0] is compared with the original
        // afterwards: a hit more than 0.5 away on an axis ends the command.
        PointRecord search[3] = {points[0], points[0], points[0]};
        int32_t e = -1;
        int16_t segment = 0, endCode = 0;
        if (!PickNearestSegment(view, m_doc, search, e, segment, endCode,
                                kPickTypeList | kPickSkipUndoFlagged, 5.0, kMovableTypes, -1) ||
            e < 0 || e >= m_doc.GetEntityCount() || !Near(search[0], points[0]))
            break;
        DrawOrEraseEntity(m_doc, e, 1, 1, 1);
        // Undo puts back every entity the command moved, not only the first one found.
        if (m_doc.GetEntityUndoLevel(e) != 1 && m_doc.SaveEntityForUndo(e))
            m_doc.SetEntityUndoLevel(e, 1);
        EntityRecord record;
        std::vector<PointRecord> own;
        m_doc.GetEntityWithPoints(e, record, own);
        const int n = std::min<int>(record.pointCount, int(own.size()));
        const int32_t first = m_doc.GetEntityFirstPoint(e);
        // Above 0 it is the number of points to write from the buffer, 0 asks for the plain
        // point-by-point move, and -1 leaves the points alone because a mover refused.
        int moved = 0;
        // Set again on each turn, since a mover overwrites the buffer with the previous entity's
        // points.
        buffer[0] = points[0];
        if (record.type == 3 && n >= 4) {
            if (MoveTextPoint(nullptr, m_doc, view, e, buffer.data(), points[1], 0))
                moved = 4;
            else
                moved = -1;
        } else if (record.type == 75 && n >= 12) {
            moved = MoveLinearDimensionPoint(nullptr, m_doc, view, e, buffer.data(), points[1], 0)
                        ? n
                        : -1;
        } else if (record.type == 74 && n >= 9) {
            moved = MoveAngularDimensionPoint(nullptr, m_doc, view, e, buffer.data(), points[1], 0)
                        ? n
                        : -1;
        }
        if (moved > 0) {
            m_doc.PutPoints(first, moved, buffer.data());
        } else if (moved == 0) {
            // Each matching point moves, so a closed outline whose first and last points coincide
            // stays closed.
            for (int i = 0; i < n; ++i)
                if (Near(own[std::size_t(i)], points[0]))
                    m_doc.PutPoints(first + i, 1, &points[1]);
        }
        m_doc.StoreEntityBox(e, 1);
        // Set even when a mover refused; otherwise the next pick could find the same entity again.
        m_doc.SetEntityFlags(e, std::uint8_t(m_doc.GetEntityFlags(e) | kWorkBit));
        DrawOrEraseEntity(m_doc, e, 0, 1, 1);
    }
    m_doc.UnmarkEntities(kWorkBit);
    app.PickInViewPlane = keptPick;
    return 1;
}

int CTarvCmdExec::OnMoveRectangleHandle(const PointRecord* points, int count)
{
    const int32_t e = m_doc.GetEditedRectangle();
    CTarvView* view = ActiveViewOf(m_doc);
    if (count < 1 || !points || !view || e < 0 || e >= m_doc.GetEntityCount() ||
        m_doc.GetEntityPointCount(e) < 4)
        return 1;
    DrawOrEraseEntity(m_doc, e, 1, 1, 0);
    // Only the cursor point goes in; the four new corners come back in the same array.
    PointRecord corners[5] = {points[0]};
    if (MoveRectangleHandle(nullptr, m_doc, *view, corners, 0)) {
        m_doc.PutPoints(m_doc.GetEntityFirstPoint(e), 4, corners);
        m_doc.StoreEntityBox(e, 1);
    }
    DrawOrEraseEntity(m_doc, e, 0, 1, 0);
    return 1;
}
