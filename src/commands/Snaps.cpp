// Object snaps and the central pick of the nearest segment.
#include "commands/Snaps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "commands/CommandEngine.h"
#include "display/CTvText.h"
#include "display/Conics.h"
#include "display/Tessellation.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "doc/MeshCells.h"
#include "geometry/Kernel.h"
#include "geometry/PlaneRotation.h"
#include "modelling/Dimensions.h"
#include "store/EntityTypes.h"

namespace {

// Finds the point of the model nearest to a given point and reports its entity and segment.
// PickNearestSegment first looks for a vertex exactly on the point, then measures the segments of
// what passes the mask's filters, with curves turned into polylines. One running distance, best,
// is shared by the polyline searches: negative means nothing found yet, and 0 ends the search.
// Dimensions are expanded into temporary entities at the end of the store, so MarkStore has to
// come before ExpandDimension and RestoreStore after the search.
constexpr uint16_t kMeshHeader = 32;
constexpr uint16_t kMeshRow = 33;
constexpr uint8_t kDeleted = 0xFE;

double Distance2D(const PointRecord& a, const PointRecord& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

double Distance3D(const PointRecord& a, const PointRecord& b)
{
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

PointRecord ToView(const CTarvView& view, const PointRecord& p)
{
    double v[3];
    view.WorldToView(p, v);
    return {v[0], v[1], v[2], p.w};
}

PointRecord ToWorld(const CTarvView& view, const PointRecord& p)
{
    const double v[3] = {p.x, p.y, p.z};
    PointRecord out = p;
    view.ViewToWorld(v, out);
    return out;
}

// The allowed types of a mask: empty means every type passes.
struct TypeFilter {
    std::array<bool, 256> allowed{};
    bool any = false;

    void Allow(int type)
    {
        allowed[size_t(type & 0xFF)] = true;
        any = true;
    }
    // Once a type has been allowed, types of 256 and above fail, since the table has no place for
    // them.
    bool Passes(uint16_t type) const { return !any || (type < 256 && allowed[type]); }
};

TypeFilter FilterOf(uint16_t mask, const uint8_t* typeList)
{
    TypeFilter f;
    // A type list replaces the other type bits of the mask. It ends at a zero byte; a null or
    // empty list allows nothing by name and so lets every type pass.
    if (mask & kPickTypeList) {
        for (const uint8_t* t = typeList; t && *t; ++t)
            f.Allow(*t);
        return f;
    }
    if (mask & kPickLines)
        f.Allow(1);
    if (mask & kPickArrows)
        f.Allow(24);
    if (mask & kPickCurves) {
        f.Allow(4);
        f.Allow(11);
        f.Allow(12);
    }
    if (mask & kPickCircles)
        f.Allow(16);
    if (mask & kPickPlanes)
        f.Allow(31);
    if (mask & kPickMeshes)
        f.Allow(32);
    if (mask & kPickMeshRows)
        f.Allow(33);
    // Cells allow the mesh header and type 31 but not the rows; rows pass when another bit or the
    // type list allows them.
    if (mask & kPickMeshCells) {
        f.Allow(31);
        f.Allow(32);
    }
    if (mask & kPickRowsAsPolylines)
        f.Allow(33);
    return f;
}

bool SearchedInPass2(uint16_t type, uint16_t mask)
{
    switch (type) {
    case 1:
    case 3:
    case 4:
    case 11:
    case 12:
    case 16:
    case 24:
    case 31:
    case 74:
    case 75:
        return true;
    // A mesh is searched either through its header, cell by cell, or through its rows as
    // polylines, so the same edges are not measured twice.
    case kMeshHeader:
        return !(mask & kPickRowsAsPolylines);
    case kMeshRow:
        return (mask & kPickRowsAsPolylines) != 0;
    default:
        return false;
    }
}

// The filters both passes share.
bool Skipped(const CTarvDoc& doc, const EntityRecord& r, int32_t i, uint16_t mask, int32_t excluded,
             const TypeFilter& filter)
{
    if (i == excluded || r.state == kDeleted)
        return true;
    if ((mask & kPickSkipUndoFlagged) && (r.state & 0x08))
        return true;
    if ((mask & kPickMarkedOnly) && !(r.state & 1))
        return true;
    if (!(doc.GetLayerFlags(r.layer) & kLayerVisible))
        return true;
    return !filter.Passes(r.type);
}

// Counts the leading points that may be hit as vertices. Some types stop at three, others leave
// out their last two points: type 24 with 5 points tests 3, and with 1 point tests 0, which the
// caller skips.
int VerticesTested(const EntityRecord& r)
{
    const int n = r.pointCount;
    switch (r.type) {
    case 2:
    case 5:
    case 7:
    case 16:
        return std::min(n, 3);
    case 18:
    case 19:
    case 24:
        return std::max(n - 2, 0);
    default:
        return n;
    }
}

// Relies on a header being stored before its rows. A row with no header before it stands for
// itself.
int32_t MeshHeaderBefore(const CTarvDoc& doc, int32_t row)
{
    for (int32_t i = row - 1; i >= 0; --i)
        if (doc.GetEntityType(i) == kMeshHeader)
            return i;
    return row;
}

} // namespace

// Two counts are enough as a mark because temporary entities are appended at the end; cutting back
// to the counts removes them.
StoreMark MarkStore(const CTarvDoc& doc)
{
    return {doc.GetEntityCount(), doc.GetPointCount()};
}

void RestoreStore(CTarvDoc& doc, const StoreMark& mark)
{
    const int32_t end = doc.GetEntityCount();
    // With no entities added, just the points are cut back; the minimum keeps the count from
    // growing when fewer points are left than were marked.
    if (end <= mark.entities) {
        doc.SetPointCount(std::min(doc.GetPointCount(), std::max(mark.points, 0)));
        return;
    }
    // Strings and group ids are held outside the entity records, so they are gathered and released
    // with the records still readable, before the counts are cut.
    std::vector<uint16_t> groups;
    for (int32_t i = mark.entities; i < end; ++i) {
        EntityRecord r;
        doc.GetEntity(i, r);
        if (EntityTypeHasText(r.type) && r.stringId != 0)
            doc.DeleteString(r.stringId);
        if (r.group != 0 && std::find(groups.begin(), groups.end(), r.group) == groups.end())
            groups.push_back(r.group);
    }
    doc.SetEntityCount(mark.entities);
    doc.SetPointCount(mark.points);
    for (uint16_t g : groups) {
        // A group id is freed only when none of the kept entities carries it, or those would lose
        // their group.
        bool held = false;
        for (int32_t i = 0; i < mark.entities && !held; ++i)
            held = doc.GetEntityGroup(i) == g;
        if (!held)
            doc.FreeGroupId(g, 0);
    }
}

void ExpandDimension(CTarvDoc& doc, CTarvView* view, int32_t entity)
{
    EntityRecord record;
    doc.GetEntity(entity, record);
    if ((record.type != 74 && record.type != 75) || record.firstPoint < 0)
        return;
    std::vector<PointRecord> points(size_t(record.pointCount) + 5);
    doc.GetEntityPoints(entity, 0, record.pointCount, points.data());
    std::string text;
    if (record.stringId != 0)
        doc.GetStringToCString(text, record.stringId);
    CTarvApp& app = GetTarvApp();
    const int16_t kept = app.DimensionType;
    // DimensionType is an application-wide setting. It is forced to 1 for this expansion and put
    // back, so the user's choice survives a pick.
    app.DimensionType = 1;
    CTvText textObject(&doc, view, text, &record);
    int n = record.pointCount;
    // With no device context and the create mode, the parts are added to the store as entities
    // instead of being drawn.
    DrawDimension(nullptr, record.type, points.data(), n, CTvText::kCreate, 4, textObject);
    app.DimensionType = kept;
}

namespace {

// The nearest point found so far on a polyline; segments the pick list holds are passed over.
struct NearestOnPolyline {
    // A reference, so the minimum carries over from one polyline to the next; result stays -1 when
    // this polyline has nothing nearer than those before it.
    double& best;
    PointRecord* out;
    const SnapPickList* pickList;
    int32_t entity;
    int result = -1;

    void Offer(const PointRecord& candidate, double d, int segment)
    {
        // On equal distances the earlier candidate stays. A segment in the pick list does not
        // lower best either, so the next nearest one can still win.
        if ((best < 0.0 || d < best) && !(pickList && pickList->Holds(entity, segment))) {
            best = d;
            out[0] = candidate;
            result = segment;
        }
    }

    // The found segment's ends follow the point when asked for.
    int Finish(const PointRecord* points, int n, bool wantEnds) const
    {
        if (wantEnds && result >= 0) {
            out[1] = points[result];
            // The end index is held at the last point, so a polyline of one point gives that point
            // as both ends.
            out[2] = points[std::min(result + 1, n - 1)];
        }
        return result;
    }
};

} // namespace

int NearestPointOnPolylineView(const CTarvView& view, PointRecord* points, int n,
                               const PointRecord& q, PointRecord* out, double& best, bool wantEnds,
                               const SnapPickList* pickList, int32_t entity)
{
    if (n <= 0)
        return -1;
    // The caller's array is overwritten with view coordinates, and the points in out are in view
    // coordinates too.
    for (int i = 0; i < n; ++i)
        points[i] = ToView(view, points[i]);
    NearestOnPolyline nearest{best, out, pickList, entity};
    // Offering the first vertex by itself lets an entity of a single point be found, although it
    // has no segment.
    nearest.Offer(points[0], Distance2D(points[0], q), 0);
    for (int j = 1; j < n && best != 0.0; ++j) {
        const PointRecord& a = points[j - 1];
        const PointRecord& b = points[j];
        // A segment seen end-on is a dot in the view; it has no direction, and the division for t
        // below would be by zero.
        if (a.x == b.x && a.y == b.y)
            continue;
        double fx, fy;
        PointRecord candidate;
        double d;
        if (FootOnSegment2D(a.x, a.y, b.x, b.y, q.x, q.y, &fx, &fy) != 0) {
            // The foot's share of the segment gives the depth there. From (0, 0, 0) to (10, 0, 20)
            // with q at (4, 3), the foot is (4, 0), t is 0.4, the depth 8 and the distance 3. An
            // upright segment uses y to avoid a zero divisor.
            double t = a.x != b.x ? (fx - a.x) / (b.x - a.x) : (fy - a.y) / (b.y - a.y);
            candidate = {fx, fy, a.z + (b.z - a.z) * t, 1.0};
            d = std::hypot(q.x - fx, q.y - fy);
        } else {
            candidate = b;
            d = std::min(Distance2D(q, a), Distance2D(q, b));
        }
        nearest.Offer(candidate, d, j - 1);
    }
    return nearest.Finish(points, n, wantEnds);
}

int NearestPointOnPolyline3D(const PointRecord* points, int n, const PointRecord& q,
                             PointRecord* out, double& best, bool wantEnds,
                             const SnapPickList* pickList, int32_t entity)
{
    if (n <= 0)
        return -1;
    NearestOnPolyline nearest{best, out, pickList, entity};
    nearest.Offer(points[0], Distance3D(points[0], q), 0);
    for (int j = 1; j < n && best != 0.0; ++j) {
        const PointRecord& a = points[j - 1];
        const PointRecord& b = points[j];
        if (a.x == b.x && a.y == b.y && a.z == b.z)
            continue;
        PointRecord candidate;
        double d;
        double nx, ny, nz;
        // A result of 0 means that a, b and q span a plane. Rotating the three into it makes this
        // a flat problem: they share one depth, so the foot takes ra.z and is rotated back
        // afterwards.
        if (PlaneNormalOf3Points(a, b, q, &nx, &ny, &nz, 0) == 0) {
            PlaneRotation r;
            PlaneRotationFromNormal(nx, ny, nz, &r);
            PointRecord ra = a, rb = b, rq = q;
            RotateToPlane(ra, r);
            RotateToPlane(rb, r);
            RotateToPlane(rq, r);
            double fx, fy;
            if (FootOnSegment2D(ra.x, ra.y, rb.x, rb.y, rq.x, rq.y, &fx, &fy) != 0) {
                candidate = {fx, fy, ra.z, 1.0};
                d = std::hypot(rq.x - fx, rq.y - fy);
                RotateFromPlane(candidate, r);
            } else {
                candidate = b;
                d = Distance3D(q, b);
            }
        } else if (PointInBox(a, b, q.x, q.y, q.z)) {
            // Here q lies in line with a and b, so being inside their box puts it on the segment.
            // On a segment from x 0 to 10, q at 4 gives distance 0, while q at 12 gives the end b
            // and distance 2.
            candidate = q;
            d = 0.0;
        } else {
            candidate = b;
            d = std::min(Distance3D(q, a), Distance3D(q, b));
        }
        nearest.Offer(candidate, d, j - 1);
    }
    return nearest.Finish(points, n, wantEnds);
}

int PickNearestSegment(CTarvView* view, CTarvDoc& doc, PointRecord* points, int32_t& entity,
                       int16_t& segment, int16_t& endCode, uint16_t mask, double tolerance,
                       const uint8_t* typeList, int32_t excluded)
{
    // In the view plane depth is ignored, so edges far behind each other compete by how near they
    // look. Otherwise distances are measured in the world.
    const bool inView = view != nullptr && GetTarvApp().PickInViewPlane != 0;
    const bool wantEnds = (mask & kPickSegmentEnds) != 0;
    const TypeFilter filter = FilterOf(mask, typeList);
    const SnapPickList* skip = (mask & kPickSkipRecorded) ? &doc.snapPickList : nullptr;
    const PointRecord start = points[0];
    const PointRecord q = inView ? ToView(*view, start) : start;
    // Set at once, so a return of 0 leaves entity at -1. The caller's points are written just
    // before a successful return, and endCode has to be set by the caller, since a plain hit in
    // the second pass leaves it alone.
    entity = -1;
    segment = 0;

    // Each entity's points (up to 255 and the box) in one reused work area.
    static thread_local std::vector<PointRecord> work;
    work.reserve(kMaxEntityPoints + 8);
    EntityRecord r;
    const int32_t count = doc.GetEntityCount();

    // Pass 1: a vertex exactly at the start point.
    for (int32_t i = 0; i < count; ++i) {
        doc.GetEntity(i, r);
        if (r.type == kMeshHeader || Skipped(doc, r, i, mask, excluded, filter))
            continue;
        const int n = VerticesTested(r);
        if (n <= 0 || r.firstPoint < 0)
            continue;
        work.resize(size_t(r.pointCount) + 2);
        if (doc.GetEntityPoints(i, 0, r.pointCount, work.data()) == 0)
            continue;
        for (int j = 0; j < n; ++j) {
            const PointRecord v = inView ? ToView(*view, work[j]) : work[j];
            // An exact comparison without tolerance; in the view plane matching x and y are
            // enough, whatever the depth.
            if (!(v.x == q.x && v.y == q.y && (inView || v.z == q.z)))
                continue;
            // No segment starts at the last vertex, so it counts to the one before: of 4 vertices,
            // the last, index 3, reports segment 2.
            const bool last = j == n - 1 && n > 1;
            const int seg = last ? j - 1 : j;
            int32_t found = i;
            int16_t code = 0;
            if (r.type == kMeshRow) {
                if (mask & (kPickMeshCells | kPickTypeList)) {
                    const bool rowFollows = (mask & kPickTypeList) ||
                                            (i + 1 < count && doc.GetEntityType(i + 1) == kMeshRow);
                    // A cell is reported under the row it starts from. When another row follows,
                    // this row is the cell's first side, code 1, or 2 at the last vertex. The
                    // mesh's last row starts no cell, so the hit goes to the row before with code
                    // 4, or 3 at the last vertex: row 7 as the last reports 6.
                    if (rowFollows) {
                        code = last ? 2 : 1;
                    } else {
                        found = i - 1;
                        code = last ? 3 : 4;
                    }
                } else if (!(mask & kPickRowsAsPolylines)) {
                    // Without cells or rows asked for, the hit stands for the mesh as a whole.
                    found = MeshHeaderBefore(doc, i);
                }
            }
            if (skip && skip->Holds(found, seg))
                continue;
            // The stored vertex is handed back, not its view copy, so the result is in world
            // coordinates without a conversion.
            points[0] = work[j];
            if (wantEnds) {
                points[1] = work[seg];
                points[2] = work[std::min(seg + 1, r.pointCount - 1)];
            }
            // Recording the hit lets a later call with kPickSkipRecorded pass over it and reach
            // the next candidate.
            if (mask & kPickRecord)
                doc.snapPickList.Append(found, seg);
            entity = found;
            segment = int16_t(seg);
            endCode = code;
            return 1;
        }
    }

    // Pass 2: the nearest point of every segment; dimensions are searched through their parts.
    const StoreMark mark = MarkStore(doc);
    bool expanded = false;
    std::vector<std::pair<int32_t, int32_t>> partOwners; // first part, its dimension
    PointRecord out[3] = {start, start, start};
    double best = -1.0;
    int32_t found = -1;
    int foundSegment = 0;
    int cellCode = 0;
    // The count is read afresh on each turn because expanding a dimension appends its parts, and
    // this same loop then searches them.
    for (int32_t i = 0; i < doc.GetEntityCount() && best != 0.0; ++i) {
        doc.GetEntity(i, r);
        if (Skipped(doc, r, i, mask, excluded, filter))
            continue;
        if (r.type == kMeshHeader && (mask & kPickRowsAsPolylines))
            continue;
        if (!(mask & kPickTypeList) && !SearchedInPass2(r.type, mask))
            continue;
        // An arc counts as one item: its segments come from tessellation, and without this the
        // same arc would come up again with a neighbouring segment.
        if (skip && r.type == 16 && skip->HoldsEntity(i))
            continue;
        if (r.arrowStyle < 0)
            continue;

        if (r.type == kMeshHeader) {
            ForEachMeshCell(doc, i, r.pointCount, [&](int32_t m, int k, PointRecord* cell, int cn) {
                if (cn < 2)
                    return;
                PointRecord cellOut[3];
                // When cells are wanted the row m is reported and the segment is the cell's number
                // k; otherwise the header is reported and the segment is the row's distance from
                // it: header 12 and row 15 give 3.
                const int32_t reported = (mask & kPickMeshCells) ? m : i;
                const int edge = inView ? NearestPointOnPolylineView(*view, cell, cn, q, cellOut,
                                                                     best, wantEnds, skip, reported)
                                        : NearestPointOnPolyline3D(cell, cn, q, cellOut, best,
                                                                   wantEnds, skip, reported);
                if (edge < 0)
                    return;
                out[0] = cellOut[0];
                if (wantEnds) {
                    out[1] = cellOut[1];
                    out[2] = cellOut[2];
                }
                found = reported;
                if (mask & kPickMeshCells) {
                    foundSegment = k;
                    if (edge != 0)
                        cellCode = edge;
                } else {
                    foundSegment = m - i;
                }
            });
            continue;
        }
        // The index test keeps the appended parts from being expanded in their turn.
        if ((r.type == 74 || r.type == 75) && i < mark.entities) {
            const int32_t before = doc.GetEntityCount();
            ExpandDimension(doc, view, i);
            expanded = true;
            if (doc.GetEntityCount() > before) {
                partOwners.push_back({before, i});
                continue;
            }
            // No parts: the dimension is searched by its stored points.
        }
        if (r.firstPoint < 0 || r.pointCount == 0)
            continue;
        work.resize(size_t(r.pointCount) + 2);
        if (doc.GetEntityPoints(i, 0, r.pointCount, work.data()) == 0)
            continue;
        int n = r.pointCount;
        switch (r.type) {
        case 4:
            // The vector is the tessellator's one source for the point count, so the spare records
            // must go first. It returns the polyline in the same vector, and segments are then
            // numbered along that polyline.
            work.resize(size_t(n));
            TessellateCurve(work, nullptr);
            break;
        case 16:
            work.resize(size_t(n));
            TessellateArc(work, kArcStepsPerHalfTurn);
            break;
        case 11:
            work.resize(size_t(n));
            TessellateBezier(nullptr, work);
            break;
        case 12:
            work.resize(size_t(n));
            TessellateBCurve(nullptr, work);
            break;
        case 24:
            // The last two points of type 24 are not part of its line, as in the vertex test.
            work.resize(size_t(std::max(n - 2, 0)));
            break;
        default:
            work.resize(size_t(n));
            break;
        }
        n = int(work.size());
        PointRecord candidate[3];
        const int seg = inView ? NearestPointOnPolylineView(*view, work.data(), n, q, candidate,
                                                            best, wantEnds, skip, i)
                               : NearestPointOnPolyline3D(work.data(), n, q, candidate, best,
                                                          wantEnds, skip, i);
        // A segment number comes back only for something nearer than everything before, so the
        // earlier result can be overwritten.
        if (seg >= 0) {
            out[0] = candidate[0];
            if (wantEnds) {
                out[1] = candidate[1];
                out[2] = candidate[2];
            }
            found = i;
            foundSegment = seg;
        }
    }
    if (expanded) {
        // A part stands for its dimension once the parts are gone again.
        if (found >= mark.entities) {
            int32_t owner = -1;
            // The owners are in rising order of first part, so the last match wins. With parts
            // from 100 for dimension 4 and from 106 for dimension 9, part 108 belongs to 9 and
            // part 103 to 4.
            for (const auto& [first, dimension] : partOwners)
                if (found >= first)
                    owner = dimension;
            found = owner;
        }
        // Comes before the returns below, so a pick that finds nothing also leaves the store at
        // its marked counts.
        RestoreStore(doc, mark);
    }
    if (found < 0)
        return 0;
    if (filter.any && !filter.Passes(doc.GetEntityType(found)))
        return 0;
    if ((mask & kPickMeshCells) && cellCode != 0)
        endCode = int16_t(cellCode);
    if (inView)
        for (PointRecord& p : out)
            p = ToWorld(*view, p);
    // Zero or a negative tolerance sets no limit.
    if (tolerance > 0.0) {
        if (inView) {
            if (Distance2D(ToView(*view, out[0]), q) > tolerance)
                return 0;
        } else {
            double world = tolerance;
            if (view) {
                PointRecord shifted = ToView(*view, out[0]);
                // The tolerance is in view units, so it is turned into a world length at the found
                // point by shifting that point sideways and measuring the way. If 5 view units
                // span 0.5 in the world, the limit is 0.5. Without a view the tolerance is taken
                // as a world length.
                shifted.x += tolerance;
                world = Distance3D(ToWorld(*view, shifted), out[0]);
            }
            if (Distance3D(out[0], start) > world)
                return 0;
        }
    }
    points[0] = out[0];
    if (wantEnds) {
        points[1] = out[1];
        points[2] = out[2];
    }
    if (mask & kPickRecord)
        doc.snapPickList.Append(found, foundSegment);
    entity = found;
    segment = int16_t(foundSegment);
    return 1;
}

int PickNearestSegment(CTarvDoc& doc, const PointRecord& point, int typeMask, int32_t& entity)
{
    // Three records, because the search also writes the segment's ends when the mask asks for
    // them. The found point and segment are dropped; this form reports just the entity, with no
    // distance limit, and -1 excludes none.
    PointRecord p[3] = {point, point, point};
    int16_t segment = 0, code = 0;
    return PickNearestSegment(ActiveViewOf(doc), doc, p, entity, segment, code, uint16_t(typeMask),
                              0.0, nullptr, -1);
}
