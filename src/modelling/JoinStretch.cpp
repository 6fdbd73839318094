// CTarvCmdExec: Join, Stretch and SecDel, the commands that work on a section of the drawing.
#include <algorithm>
#include <vector>

#include "commands/CommandEngine.h"
#include "commands/Feedback.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "modelling/CTarvCmdExec.h"

namespace {

// Edits entities through a box spanned by the first two entered points: one command gathers the
// points inside at their mean, one shifts them by a vector, one deletes what lies wholly inside.
// All three work in passes over the entity list and carry their choice from one pass to the next
// in state bits, so stale bits are cleared first. An entity is erased while its old points are
// still stored, and only then changed or removed; changed ones are redrawn afterwards.
constexpr uint8_t kChanged = 0x08;
// Includes the mark bit 0x01, so flagging disturbs the selection and the marked list is rebuilt
// after the removal.
constexpr uint8_t kToDelete = 0x81;
// 0xFE contains the kChanged bit, so a test for that bit has to rule out kDeleted first.
constexpr uint8_t kDeleted = 0xFE;
constexpr uint16_t kMeshHeader = 32;
constexpr uint16_t kMeshRow = 33;
// Gives a flat box some depth: with both corners at z = 0 a strict test without it would accept no
// point, with it z runs from -0.01 to 0.01.
constexpr double kSectionTolerance = 0.01;

// The box of two corners, in the active view's client plane or in world coordinates, widened
// by the tolerance; Join and Stretch test strictly, SecDel inclusively.
class Section {
public:
    Section(CTarvDoc& doc, const PointRecord& a, const PointRecord& b, bool inclusive)
        : m_inclusive(inclusive)
    {
        m_view = GetTarvApp().Join2DRange ? ActiveViewOf(doc) : nullptr;
        double pa[3], pb[3];
        Coordinates(a, pa);
        Coordinates(b, pb);
        for (int k = 0; k < 3; ++k) {
            // The corners may come in any order: x of 5 and 2 gives 1.99 to 5.01.
            m_lo[k] = std::min(pa[k], pb[k]) - kSectionTolerance;
            m_hi[k] = std::max(pa[k], pb[k]) + kSectionTolerance;
        }
    }

    bool Contains(const PointRecord& p) const
    {
        double c[3];
        Coordinates(p, c);
        // In the view's plane depth is left out, so points behind or in front of the box count
        // too.
        const int axes = m_view ? 2 : 3;
        for (int k = 0; k < axes; ++k) {
            if (m_inclusive ? (c[k] < m_lo[k] || c[k] > m_hi[k])
                            : (c[k] <= m_lo[k] || c[k] >= m_hi[k]))
                return false;
        }
        return true;
    }

private:
    void Coordinates(const PointRecord& p, double out[3]) const
    {
        if (m_view) {
            m_view->WorldToView(p, out);
        } else {
            out[0] = p.x;
            out[1] = p.y;
            out[2] = p.z;
        }
    }

    CTarvView* m_view = nullptr;
    bool m_inclusive;
    double m_lo[3]{}, m_hi[3]{};
};

bool OnEditableLayer(const CTarvDoc& doc, const EntityRecord& r)
{
    const unsigned flags = doc.GetLayerFlags(r.layer);
    return (flags & kLayerVisible) && (flags & kLayerEditable);
}

// The entities that take part: on a visible, editable layer and, with JoinSelectOnly and a
// selection, marked.
bool IsCandidate(const CTarvDoc& doc, const EntityRecord& r, bool selectOnly)
{
    if (r.state == kDeleted || !OnEditableLayer(doc, r))
        return false;
    return !selectOnly || (r.state & 1);
}

void ClearChangedBits(CTarvDoc& doc)
{
    for (int32_t i = 0; i < doc.GetEntityCount(); ++i) {
        const uint8_t state = doc.GetEntityFlags(i);
        if (state != kDeleted && (state & kChanged))
            doc.SetEntityFlags(i, uint8_t(state & ~kChanged));
    }
}

bool SelectOnly(const CTarvDoc& doc)
{
    // With nothing marked the option has no effect, and unmarked entities take part as well.
    return GetTarvApp().JoinSelectOnly && doc.HasMarkedEntities();
}

} // namespace

// Works in two passes, because the meeting point is the mean of all points found and is known only
// after the whole list was read. The first pass marks chosen entities with kChanged and their
// points with w = 1, the second moves those points. Returns 0, with nothing moved, when the
// section holds no fitting point.
int CTarvCmdExec::OnJoin(const PointRecord* points, int count)
{
    if (count < 2)
        return 0;
    const Section section(m_doc, points[0], points[1], false);
    const bool selectOnly = SelectOnly(m_doc);
    const bool endsOnly = GetTarvApp().JoinEndPoint != 0;
    ClearChangedBits(m_doc);
    // The reference marks come off only once something joins: an empty Join leaves them.
    bool marksOff = false;
    double sum[3] = {0.0, 0.0, 0.0};
    int joined = 0;
    EntityRecord r;
    std::vector<PointRecord> p;
    for (int32_t i = 0; i < m_doc.GetEntityCount(); ++i) {
        m_doc.GetEntity(i, r);
        if (r.type != 1 && r.type != 4 && r.type != 11 && r.type != 12 && r.type != 24)
            continue;
        if (!IsCandidate(m_doc, r, selectOnly) || r.firstPoint < 0)
            continue;
        m_doc.GetEntityWithPoints(i, r, p);
        // The last two points of type 24 take no part in the join.
        const int n = std::min<int>(r.type == 24 ? r.pointCount - 2 : r.pointCount, int(p.size()));
        if (n <= 0)
            continue;
        const bool curveEnds = r.type == 11 || r.type == 12;
        std::vector<bool> inside(size_t(n), false);
        bool any = false;
        for (int j = 0; j < n; ++j) {
            // Types 11 and 12 offer just their first and last points whatever JoinEndPoint says;
            // the inner ones stay put even inside the section.
            const bool tested = (!endsOnly && !curveEnds) || j == 0 || j == n - 1;
            inside[size_t(j)] = tested && section.Contains(p[size_t(j)]);
            any = any || inside[size_t(j)];
        }
        if (!any)
            continue;
        if (!marksOff) {
            DrawReferencePoints(2, m_doc);
            marksOff = true;
        }
        DrawOrEraseEntity(m_doc, i, 1, 1, 0);
        m_doc.SetEntityFlags(i, uint8_t(r.state | kChanged));
        for (int j = 0; j < n; ++j) {
            PointRecord& q = p[size_t(j)];
            if (inside[size_t(j)]) {
                sum[0] += q.x;
                sum[1] += q.y;
                sum[2] += q.z;
                ++joined;
                // The w stored here is how the second pass knows the points, since inside and p
                // are lost with the next entity.
                q.w = 1.0;
            } else {
                q.w = 0.0;
            }
        }
        m_doc.PutPoints(r.firstPoint, n, p.data());
    }
    if (joined == 0)
        return 0;
    // A point counts once for each entity that has it: two ends at x = 0 and one at x = 3 meet at
    // x = 1.
    const double cx = sum[0] / joined, cy = sum[1] / joined, cz = sum[2] / joined;
    for (int32_t i = 0; i < m_doc.GetEntityCount(); ++i) {
        m_doc.GetEntity(i, r);
        if (r.state == kDeleted || !(r.state & kChanged))
            continue;
        m_doc.SetEntityFlags(i, uint8_t(r.state & ~kChanged));
        m_doc.GetEntityWithPoints(i, r, p);
        const int n = std::min<int>(r.type == 24 ? r.pointCount - 2 : r.pointCount, int(p.size()));
        if (n <= 0)
            continue;
        for (int j = 0; j < n; ++j) {
            PointRecord& q = p[size_t(j)];
            if (q.w != 0.0) {
                q.x = cx;
                q.y = cy;
                q.z = cz;
            }
        }
        m_doc.PutPoints(r.firstPoint, n, p.data());
        m_doc.StoreEntityBox(i, 1);
        DrawOrEraseEntity(m_doc, i, 0, 1, 0);
    }
    DrawReferencePoints(1, m_doc);
    return 1;
}

// The first two points span the section, the other two give the shift. One loop moves points and
// sets kChanged, a later one redraws, so no erase cuts into an entity already redrawn. Returns 1
// once four points are there, even if nothing moved.
int CTarvCmdExec::OnStretch(const PointRecord* points, int count)
{
    if (count < 4)
        return 0;
    const Section section(m_doc, points[0], points[1], false);
    const double vx = points[3].x - points[2].x, vy = points[3].y - points[2].y,
                 vz = points[3].z - points[2].z;
    const bool selectOnly = SelectOnly(m_doc);
    DrawReferencePoints(2, m_doc);
    ClearChangedBits(m_doc);
    const int32_t total = m_doc.GetEntityCount();
    // A row moved through its header is not moved again on its own.
    std::vector<bool> moved(size_t(total), false);
    EntityRecord r;
    std::vector<PointRecord> p;
    // Moves the points of one entity in the section; true when any moved.
    auto stretch = [&](int32_t e) {
        EntityRecord er;
        m_doc.GetEntityWithPoints(e, er, p);
        const int n = std::min<int>(er.pointCount, int(p.size()));
        bool any = false;
        for (int j = 0; j < n; ++j) {
            PointRecord& q = p[size_t(j)];
            if (!section.Contains(q))
                continue;
            q.x += vx;
            q.y += vy;
            q.z += vz;
            any = true;
        }
        return any;
    };
    // Stores what stretch left in the shared list p, so it must follow a stretch of the same
    // entity with no other read into p between.
    auto write = [&](int32_t e) {
        m_doc.PutPoints(m_doc.GetEntityFirstPoint(e), m_doc.GetEntityPointCount(e), p.data());
        m_doc.StoreEntityBox(e, 1);
    };
    for (int32_t i = 0; i < total; ++i) {
        m_doc.GetEntity(i, r);
        if (!IsCandidate(m_doc, r, selectOnly))
            continue;
        if (r.type == kMeshHeader) {
            bool erased = false;
            // A header's pointCount is its number of rows, and they follow it directly; the
            // minimum keeps a count that is too large inside the list.
            const int32_t last = std::min<int32_t>(i + r.pointCount, total - 1);
            for (int32_t m = i + 1; m <= last; ++m) {
                if (m_doc.GetEntityType(m) != kMeshRow || m_doc.GetEntityFirstPoint(m) < 0)
                    continue;
                moved[size_t(m)] = true;
                if (!stretch(m))
                    continue;
                if (!erased) {
                    DrawOrEraseEntity(m_doc, i, 1, 1, 0);
                    erased = true;
                }
                write(m);
            }
            // The header alone gets the bit, since the mesh is redrawn through it.
            if (erased)
                m_doc.SetEntityFlags(i, uint8_t(m_doc.GetEntityFlags(i) | kChanged));
            continue;
        }
        if (moved[size_t(i)] || r.firstPoint < 0 || !stretch(i))
            continue;
        DrawOrEraseEntity(m_doc, i, 1, 1, 0);
        write(i);
        m_doc.SetEntityFlags(i, uint8_t(m_doc.GetEntityFlags(i) | kChanged));
    }
    for (int32_t i = 0; i < total; ++i) {
        const uint8_t state = m_doc.GetEntityFlags(i);
        if (state == kDeleted || !(state & kChanged))
            continue;
        m_doc.SetEntityFlags(i, uint8_t(state & ~kChanged));
        DrawOrEraseEntity(m_doc, i, 0, 1, 0);
    }
    DrawReferencePoints(1, m_doc);
    return 1;
}

// Flags first and removes last, so indices stay valid while groups, solids and meshes are judged
// as wholes. A single entity goes only if all its points lie inside, a grouped one only if its
// whole group does. JoinSelectOnly is not asked here.
int CTarvCmdExec::OnSecDel(const PointRecord* points, int count)
{
    if (count < 2)
        return 0;
    const Section section(m_doc, points[0], points[1], true);
    DrawReferencePoints(2, m_doc);
    // The main loop skips entities with either of these bits as already flagged, so earlier marks
    // have to go first.
    m_doc.UnmarkEntities(0x81);
    const int32_t total = m_doc.GetEntityCount();
    EntityRecord r;
    std::vector<PointRecord> p;
    auto wholly = [&](int32_t e) {
        EntityRecord er;
        m_doc.GetEntityWithPoints(e, er, p);
        const int n = std::min<int>(er.pointCount, int(p.size()));
        if (er.firstPoint < 0 || n <= 0)
            return false;
        for (int j = 0; j < n; ++j)
            if (!section.Contains(p[size_t(j)]))
                return false;
        return true;
    };
    auto candidate = [&](int32_t e) {
        EntityRecord er;
        m_doc.GetEntity(e, er);
        return IsCandidate(m_doc, er, false);
    };
    auto flag = [&](int32_t e) {
        m_doc.SetEntityFlags(e, uint8_t(m_doc.GetEntityFlags(e) | kToDelete));
    };
    // A mesh goes whole, when all of its rows lie in the section.
    auto meshInside = [&](int32_t header, int rows) {
        const int32_t last = std::min<int32_t>(header + rows, total - 1);
        for (int32_t m = header + 1; m <= last; ++m)
            if (!candidate(m) || !wholly(m))
                return false;
        return true;
    };
    auto flagMesh = [&](int32_t header, int rows) {
        flag(header);
        const int32_t last = std::min<int32_t>(header + rows, total - 1);
        for (int32_t m = header + 1; m <= last; ++m)
            flag(m);
    };
    for (int32_t i = 0; i < total; ++i) {
        m_doc.GetEntity(i, r);
        if (!IsCandidate(m_doc, r, false) || (r.state & 0x81))
            continue;
        // A group outranks a solid: with solid 5 and group 3 the entity is judged with group 3.
        const bool bySolid = r.solid != 0 && r.group == 0;
        if (bySolid || r.group != 0) {
            // Every member must take part and lie wholly inside, wherever it stands.
            auto member = [&](const EntityRecord& er) {
                return er.state != kDeleted &&
                       (bySolid ? er.solid == r.solid : er.group == r.group);
            };
            bool all = true;
            EntityRecord er;
            for (int32_t j = 0; j < total && all; ++j) {
                m_doc.GetEntity(j, er);
                if (!member(er))
                    continue;
                if (!IsCandidate(m_doc, er, false))
                    all = false;
                else if (er.type == kMeshHeader)
                    all = meshInside(j, er.pointCount);
                else if (er.type != kMeshRow)
                    all = wholly(j);
            }
            if (!all)
                continue;
            // Flagging all members at once lets the main loop pass over the others when it reaches
            // them.
            for (int32_t j = 0; j < total; ++j) {
                m_doc.GetEntity(j, er);
                if (member(er))
                    flag(j);
            }
            continue;
        }
        if (r.type == kMeshHeader) {
            if (meshInside(i, r.pointCount))
                flagMesh(i, r.pointCount);
            continue;
        }
        if (r.type == kMeshRow)
            continue; // a row never goes without its mesh
        if (wholly(i))
            flag(i);
    }
    for (int32_t i = 0; i < total; ++i) {
        const uint8_t state = m_doc.GetEntityFlags(i);
        // Both bits must be set; rows are passed over because the erase of their header covers
        // them.
        if (state != kDeleted && (state & kToDelete) == kToDelete &&
            m_doc.GetEntityType(i) != kMeshRow)
            DrawOrEraseEntity(m_doc, i, 1, 1, 0);
    }
    // Has to come after the erasing, which still needs the entities.
    m_doc.RemoveFlaggedEntities(kToDelete, 0);
    m_doc.RebuildMarkedList();
    m_doc.SetReferencePoints(nullptr, 0);
    DrawReferencePoints(1, m_doc);
    return 1;
}
