// The edit executor: move, copy, mirror, scale and rotate the marked entities, selection by
// point and by window, groups and solids, select all, delete and copy.
#include "modelling/CTarvCmdExec.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "commands/CommandEngine.h"
#include "commands/Feedback.h"
#include "commands/Snaps.h"
#include "display/Conics.h"
#include "display/Tessellation.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvSrvrItem.h"
#include "doc/CTarvView.h"
#include "doc/MeshCells.h"
#include "files/BinaryDrawingFile.h"
#include "geometry/Kernel.h"
#include "geometry/Polygon.h"
#include "modelling/Selection.h"
#include "platform/ByteIO.h"
#include "platform/ClipboardPort.h"
#include "platform/MainWindowPort.h"
#include "store/EntityTypes.h"

namespace {

// Carries out the edit and selection commands on the document's entity store. The Run functions at
// the end make a CTarvCmdExec for one command and choose the handler. A transforming handler
// erases the marked entities, reads each one's points into the shared work buffer, changes them,
// writes them back and draws again, and the reference points go through the same change. Selection
// handlers set and clear bits in the entity states: 1 is the mark, and kVisited keeps a group from
// being looked at twice. A mesh is a header entity followed directly by its rows; the rows hold
// the points and the header stands for the whole.
constexpr uint16_t kMeshHeader = 32;
constexpr uint16_t kMeshRow = 33;
constexpr uint8_t kDeleted = 0xFE;
// A work bit of the window selection; VisitWindowCandidates clears it when the window is done.
constexpr uint8_t kVisited = 0x40;
constexpr double kDegrees = 3.1415926535898 / 180.0;

bool IsMarked(const EntityRecord& r)
{
    return (r.state & 1) != 0 && r.state != kDeleted;
}

PointRecord Plus(PointRecord p, double dx, double dy, double dz)
{
    p.x += dx;
    p.y += dy;
    p.z += dz;
    return p;
}

double Length(const PointRecord& a, const PointRecord& b)
{
    double dx, dy, dz, len;
    DeltaPoints3D(a, b, &dx, &dy, &dz, &len);
    return len;
}

// Circles and arcs, and arrows of style 3, whose start and end may swap after a mirror.
int ArcPointCount(const EntityRecord& r)
{
    if (r.type == 16)
        return r.pointCount;
    // The last two points of an arrow do not belong to its shaft; GetEntityOutline leaves them out
    // as well.
    if (r.type == 24 && r.arrowStyle == 3)
        return std::max(r.pointCount - 2, 0);
    return 0;
}

// The second point of the arc's polyline: the first step from its start.
bool ArcWitness(const PointRecord* points, int n, PointRecord& witness)
{
    if (n < 2)
        return false;
    // The tessellation replaces the vector's contents, so it works on a copy.
    std::vector<PointRecord> arc(points, points + n);
    TessellateArc(arc, kArcStepsPerHalfTurn);
    if (arc.size() < 2)
        return false;
    // The start is the same whichever way the arc runs; the first step after it tells the
    // direction.
    witness = arc[1];
    return true;
}

// After the transform: when the arc now starts the other way, start and end are exchanged.
void KeepArcDirection(PointRecord* points, int n, const PointRecord& witness)
{
    PointRecord now;
    if (n < 3 || !ArcWitness(points, n, now))
        return;
    // A mirror reverses the sense of turning. If arcs run counterclockwise, a quarter from (1, 0)
    // to (0, 1) mirrored in x would run from (-1, 0) to (0, 1) the long way, three quarters round.
    // Exchanging the ends gives the quarter back.
    if (std::fabs(now.x - witness.x) > 0.05 || std::fabs(now.y - witness.y) > 0.05 ||
        std::fabs(now.z - witness.z) > 0.05)
        std::swap(points[1], points[2]);
}

bool LayerEditable(const CTarvDoc& doc, int layer)
{
    return (doc.GetLayerFlags(layer) & kLayerEditable) != 0;
}

bool LayerSelectable(const CTarvDoc& doc, int layer)
{
    const unsigned f = doc.GetLayerFlags(layer);
    return (f & kLayerVisible) && (f & kLayerEditable);
}

// The group goes before the solid: with a group number only the group is compared, and a solid's
// members count only while they are in no group. Two zeros match nothing, so loose entities are
// never taken as one group.
bool IsMember(const EntityRecord& r, uint16_t group, uint16_t solid)
{
    if (r.state == kDeleted)
        return false;
    if (group != 0)
        return r.group == group;
    return solid != 0 && r.group == 0 && r.solid == solid;
}

// A group or solid with a member on a locked layer cannot be taken as a whole.
bool HasLockedMember(const CTarvDoc& doc, uint16_t group, uint16_t solid)
{
    EntityRecord r;
    for (int32_t i = 0; i < doc.GetEntityCount(); ++i) {
        doc.GetEntity(i, r);
        if (IsMember(r, group, solid) && !LayerEditable(doc, r.layer))
            return true;
    }
    return false;
}

void UniteBox(PointRecord& min, PointRecord& max, const PointRecord& a, const PointRecord& b)
{
    min.x = std::min(min.x, a.x);
    min.y = std::min(min.y, a.y);
    min.z = std::min(min.z, a.z);
    max.x = std::max(max.x, b.x);
    max.y = std::max(max.y, b.y);
    max.z = std::max(max.z, b.z);
}

// The points of `entity` into `points`; false when they could not all be read.
bool ReadEntityPoints(const CTarvDoc& doc, int32_t entity, std::vector<PointRecord>& points)
{
    // The vector is resized even when the read fails, so its contents count only after a true
    // result.
    const int n = doc.GetEntityPointCount(entity);
    points.resize(size_t(n));
    return n > 0 && doc.GetEntityPoints(entity, 0, n, points.data()) == n;
}

// Each row entity of the mesh whose header is `header`.
template <class Visit> void VisitMeshRows(const CTarvDoc& doc, int32_t header, Visit visit)
{
    // A header's point count is the number of its rows: a header at 10 with count 3 has rows 11 to
    // 13.
    const int rows = doc.GetEntityPointCount(header);
    for (int32_t m = header + 1; m <= header + rows && m < doc.GetEntityCount(); ++m)
        if (doc.GetEntityType(m) == kMeshRow)
            visit(m);
}

// Each member of the group (byGroup) or the solid of `entity`, from it on, mesh rows left to
// their header; each is marked visited after its visit.
template <class Visit> void VisitMembers(CTarvDoc& doc, int32_t entity, bool byGroup, Visit visit)
{
    EntityRecord r;
    doc.GetEntity(entity, r);
    const uint16_t group = byGroup ? r.group : 0;
    const uint16_t solid = byGroup ? 0 : r.solid;
    EntityRecord m;
    // Starts at the given entity, so members with a lower index are not visited. The window walk
    // goes upwards and so gets here with the first member it may take.
    for (int32_t i = entity; i < doc.GetEntityCount(); ++i) {
        doc.GetEntity(i, m);
        if (m.type == kMeshRow || !IsMember(m, group, solid))
            continue;
        visit(i, m);
        doc.SetEntityFlags(i, uint8_t(doc.GetEntityFlags(i) | kVisited));
    }
}

// Each entity a selection window may take: not deleted, not visited yet as a member of a group
// or solid already looked at, no mesh row, on a selectable layer; with the mark the window
// gives it (a second Ctrl selection unmarks). Without Ctrl the old marks go first. A visit
// returns true when it may have left visited bits, which go when the window is done.
template <class Visit> void VisitWindowCandidates(CTarvDoc& doc, uint32_t arg, Visit visit)
{
    if (!(arg & 4))
        doc.UnmarkEntities(0);
    bool visited = false;
    EntityRecord r;
    for (int32_t i = 0; i < doc.GetEntityCount(); ++i) {
        // Read afresh at each step, so that the visited bits an earlier visit left on later
        // members are seen here.
        doc.GetEntity(i, r);
        if (r.state == kDeleted || (r.state & kVisited) || r.type == kMeshRow ||
            !LayerSelectable(doc, r.layer))
            continue;
        const int mark = ((arg & 4) && (r.state & 1)) ? 0 : 1;
        if (visit(i, r, mark))
            visited = true;
    }
    if (visited)
        doc.UnmarkEntities(kVisited);
}

} // namespace

CTarvCmdExec::CTarvCmdExec(CTarvDoc& doc) : m_doc(doc), m_refs(doc.GetReferencePoints())
{
    m_work.reserve(kMaxEntityPoints + 8);
}

// ---- redraw frame ----

namespace {

// Erases (1) or draws (0) the marked entities in every view, with their reference marks.
void ShowMarked(CTarvDoc& doc, int erase)
{
    EntityRecord r;
    for (int32_t i = 0; i < doc.GetEntityCount(); ++i) {
        doc.GetEntity(i, r);
        if (IsMarked(r))
            DrawOrEraseEntity(doc, i, erase, 1, 0);
    }
    // The reference marks use other codes than the entities: 2 erases them and 1 draws them.
    DrawReferencePoints(erase ? 2 : 1, doc);
}

} // namespace

// Has to run before any point changes, while the entities are still stored at the place where they
// are shown; DrawMarked is its counterpart afterwards.
void CTarvCmdExec::EraseMarked()
{
    ShowMarked(m_doc, 1);
}

void CTarvCmdExec::DrawMarked()
{
    ShowMarked(m_doc, 0);
}

// ---- move ----

int CTarvCmdExec::MoveSelection(const PointRecord& from, const PointRecord& to)
{
    const double dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
    EraseMarked();
    EntityRecord r;
    for (int32_t i = 0; i < m_doc.GetEntityCount(); ++i) {
        m_doc.GetEntity(i, r);
        // Mesh headers have no points to move. Their rows carry the mark too, since SelectEntity
        // sets it on both, and are moved as entities of their own.
        if (!IsMarked(r) || r.type == kMeshHeader || r.firstPoint < 0)
            continue;
        // Two records more than the points are read, shifted and written back. The move makes no
        // StoreEntityBox call, unlike the transform and the rotation.
        const int n = r.pointCount + 2;
        m_work.resize(size_t(n));
        if (m_doc.GetEntityPoints(i, 0, n, m_work.data()) != n)
            continue;
        for (PointRecord& p : m_work)
            p = Plus(p, dx, dy, dz);
        m_doc.PutPoints(r.firstPoint, n, m_work.data());
    }
    // The reference points go along, so the next command starts from where the selection now is.
    ReferencePoints refs = m_refs;
    for (int k = 0; k < refs.count; ++k)
        refs.points[k] = Plus(refs.points[k], dx, dy, dz);
    m_doc.SetReferencePoints(refs.points, refs.count);
    DrawMarked();
    return 1;
}

// ---- triangles and the general transform ----

void CTarvCmdExec::ReferenceTriangle(PointRecord r[3], bool asSingle) const
{
    r[0] = m_refs.points[0];
    // Missing corners are set 10 units along x and y from the first point: (5, 5, 0) alone gives
    // (15, 5, 0) and (5, 15, 0). With asSingle the second and third reference points are ignored.
    const int k = asSingle ? 1 : m_refs.count;
    r[1] = k >= 2 ? m_refs.points[1] : Plus(r[0], 10.0, 0.0, 0.0);
    r[2] = k >= 3 ? m_refs.points[2] : Plus(r[0], 0.0, 10.0, 0.0);
}

// Corners without a target point repeat the reference triangle's edges. With a single target both
// triangles have the same shape and direction, and the transform comes down to a shift.
void CTarvCmdExec::TargetTriangle(const PointRecord r[3], const PointRecord* points, int count,
                                  PointRecord p[3]) const
{
    p[0] = points[0];
    p[1] = count >= 2 ? points[1] : Plus(p[0], r[1].x - r[0].x, r[1].y - r[0].y, r[1].z - r[0].z);
    p[2] = count >= 3 ? points[2] : Plus(p[1], r[2].x - r[1].x, r[2].y - r[1].y, r[2].z - r[1].z);
}

// Finds the scale, the two plane rotations and the turn that carry the reference triangle onto the
// target. Only the first edges set the size; the third corners matter just for the planes.
EditTransform CTarvCmdExec::BuildTransform(uint16_t id, const PointRecord r[3],
                                           const PointRecord p[3]) const
{
    EditTransform t;
    t.p0 = p[0];
    t.r0 = r[0];
    CTarvApp& app = GetTarvApp();
    if (id == 10192) {
        t.sx = app.SelectScaleScale[0];
        t.sy = app.SelectScaleScale[1];
        t.sz = app.SelectScaleScale[2];
    } else if (id == 10193) {
        t.sx = t.sy = t.sz = app.SelectZoomZoom;
    } else {
        const double ref = Length(r[0], r[1]);
        // An edge of 10 carried to one of 25 gives 2.5. Reference points on one spot have no
        // length to compare, so the size stays.
        const double s = ref > 0.0 ? Length(p[0], p[1]) / ref : 1.0;
        t.sx = t.sy = t.sz = s;
    }
    double aP = 0.0, aR = 0.0, turn = 0.0;
    PolygonFirstEdgeAngle(p, 3, &t.target, &aP);
    PolygonFirstEdgeAngle(r, 3, &t.reference, &aR);
    // The turn is what remains between the two first edges, each measured in its own plane.
    AngleDifference(aR, aP, &turn);
    t.sinA = std::sin(turn);
    t.cosA = std::cos(turn);
    return t;
}

// Leaves the points relative to the origin and still in plane coordinates; the caller turns them
// out of the target plane and adds the target point.
void CTarvCmdExec::ScaleMirrorRotatePoints(PointRecord* points, int count, const PointRecord& r0,
                                           double sx, double sy, double sz, double sinA,
                                           double cosA, const PlaneRotation& reference,
                                           int mirrorMode)
{
    for (int i = 0; i < count; ++i) {
        PointRecord q = points[i];
        // Scaling comes before the turn into the reference plane, so the three factors act along
        // the axes the points arrive in.
        q.x = (q.x - r0.x) * sx;
        q.y = (q.y - r0.y) * sy;
        q.z = (q.z - r0.z) * sz;
        // Modes 2 and 3 both flip z, because for mode 3 the caller has already turned the points
        // so that the mirror's normal is z. A mode of -1 flips nothing.
        if (mirrorMode == 0)
            q.x = -q.x;
        else if (mirrorMode == 1)
            q.y = -q.y;
        else if (mirrorMode == 2 || mirrorMode == 3)
            q.z = -q.z;
        RotateToPlane(q, reference);
        const double x = q.x * cosA - q.y * sinA;
        const double y = q.x * sinA + q.y * cosA;
        q.x = x;
        q.y = y;
        points[i] = q;
    }
}

// With an entity index the points are read from the store and count is a result; with -1 the
// caller's own points are changed and count is input. The buffer must have room for all the
// entity's points.
void CTarvCmdExec::TransformPoints(int32_t entity, PointRecord* points, int& count,
                                   const EditTransform& t)
{
    int arcCount = 0;
    if (entity >= 0) {
        EntityRecord r;
        m_doc.GetEntity(entity, r);
        count = r.firstPoint >= 0 ? m_doc.GetEntityPoints(entity, 0, r.pointCount, points) : 0;
        arcCount = std::min(ArcPointCount(r), count);
    }
    PointRecord witness{};
    // The witness is taken from the untouched points and sent through the same transform, so it
    // shows where the arc's first step should come out.
    const bool keepArc = arcCount >= 3 && ArcWitness(points, arcCount, witness);

    // The order matters: into the mirror's frame, scale, flip and turn, out of the mirror's frame,
    // out of the target plane, and last the shift to the target point.
    auto apply = [&](PointRecord* p, int n) {
        if (t.mirrorMode == 3)
            RotatePointsToPlane(p, n, t.mirror, 1, 0.0);
        ScaleMirrorRotatePoints(p, n, t.r0, t.sx, t.sy, t.sz, t.sinA, t.cosA, t.reference,
                                t.mirrorMode);
        if (t.mirrorMode == 3)
            RotatePointsFromPlane(p, n, t.mirror, 1, 0.0);
        for (int i = 0; i < n; ++i) {
            RotateFromPlane(p[i], t.target);
            p[i].x += t.p0.x;
            p[i].y += t.p0.y;
            p[i].z += t.p0.z;
        }
    };
    if (keepArc)
        apply(&witness, 1);
    apply(points, count);
    if (keepArc)
        KeepArcDirection(points, arcCount, witness);
}

int CTarvCmdExec::TransformSelection(uint16_t id, const PointRecord* target, int count)
{
    // Without a target there is nothing to do, and the command still counts as done.
    if (count < 1)
        return 1;
    PointRecord r[3], p[3];
    ReferenceTriangle(r, false);
    TargetTriangle(r, target, count, p);
    const EditTransform t = BuildTransform(id, r, p);
    EraseMarked();
    EntityRecord rec;
    for (int32_t i = 0; i < m_doc.GetEntityCount(); ++i) {
        m_doc.GetEntity(i, rec);
        if (!IsMarked(rec) || rec.type == kMeshHeader || rec.firstPoint < 0)
            continue;
        m_work.resize(size_t(rec.pointCount) + 2);
        int n = 0;
        TransformPoints(i, m_work.data(), n, t);
        // An entity whose points could not all be read is left as it is.
        if (n != rec.pointCount)
            continue;
        m_doc.PutPoints(rec.firstPoint, n, m_work.data());
        // A turn or a change of scale gives the entity a different box, so it is worked out again
        // from the new points.
        m_doc.StoreEntityBox(i, 1);
    }
    // The triangle is transformed as a whole, but only as many points are stored as there were
    // before, so the made-up corners do not become reference points.
    int n = 3;
    TransformPoints(-1, r, n, t);
    m_doc.SetReferencePoints(r, std::min<int>(m_refs.count, 3));
    DrawMarked();
    return 1;
}

int CTarvCmdExec::OnSelectMove(uint16_t id, const PointRecord* points, int count)
{
    // This command brings both ends of the move itself; the others move from the first reference
    // point.
    if (id == 10169) {
        if (count < 2)
            return 0;
        return MoveSelection(points[0], points[1]);
    }
    if (count < 1)
        return 0;
    // A turn or a scale needs a second point on both sides. With one target or one reference point
    // only a shift is left.
    if (count == 1 || m_refs.count == 1)
        return MoveSelection(m_refs.points[0], points[0]);
    return TransformSelection(id, points, count);
}

int CTarvCmdExec::OnSelectScale(uint16_t id, const PointRecord* points, int count)
{
    // Without a picked point the first reference point is its own target, so the selection is
    // scaled in place.
    const PointRecord target = count > 0 ? points[0] : m_refs.points[0];
    return TransformSelection(id, &target, 1);
}

// ---- rotation ----

void CTarvCmdExec::RotatePointsAboutAxis(PointRecord* points, int count, const PointRecord& c,
                                         double sinA, double cosA, int axis)
{
    for (int i = 0; i < count; ++i) {
        PointRecord& p = points[i];
        // The differences are taken before anything is assigned, as the second coordinate needs
        // the old value of the first.
        const double dx = p.x - c.x, dy = p.y - c.y, dz = p.z - c.z;
        // The axes do not turn the same way. For a quarter turn with sine 1, axis 0 takes y = 1 to
        // z = -1, axis 1 takes x = 1 to z = 1, and axis 2 takes x = 1 to y = 1.
        switch (axis) {
        case 0:
            p.y = c.y + dy * cosA + dz * sinA;
            p.z = c.z + dz * cosA - dy * sinA;
            break;
        case 1:
            p.x = c.x + dx * cosA - dz * sinA;
            p.z = c.z + dz * cosA + dx * sinA;
            break;
        case 2:
            p.x = c.x + dx * cosA - dy * sinA;
            p.y = c.y + dy * cosA + dx * sinA;
            break;
        default:
            break;
        }
    }
}

// With a plane the points are turned into it, rotated about its z and turned back, and axis is
// ignored. The centre must then be given in the plane's coordinates already.
void CTarvCmdExec::RotateEntity(int32_t entity, const PointRecord& centre, double sinA, double cosA,
                                const PlaneRotation* plane, int axis)
{
    EntityRecord r;
    m_doc.GetEntity(entity, r);
    if (r.firstPoint < 0 || r.type == kMeshHeader)
        return;
    m_work.resize(size_t(r.pointCount) + 2);
    const int n = m_doc.GetEntityPoints(entity, 0, r.pointCount, m_work.data());
    if (n != r.pointCount)
        return;
    const int arcCount = std::min(ArcPointCount(r), n);
    PointRecord witness{};
    const bool keepArc = arcCount >= 3 && ArcWitness(m_work.data(), arcCount, witness);
    auto rotate = [&](PointRecord* p, int count) {
        if (plane) {
            RotatePointsToPlane(p, count, *plane, 1, 0.0);
            RotatePointsAboutAxis(p, count, centre, sinA, cosA, 2);
            RotatePointsFromPlane(p, count, *plane, 1, 0.0);
        } else {
            RotatePointsAboutAxis(p, count, centre, sinA, cosA, axis);
        }
    };
    // The witness turns with the arc, so the direction check compares like with like.
    if (keepArc)
        rotate(&witness, 1);
    rotate(m_work.data(), n);
    if (keepArc)
        KeepArcDirection(m_work.data(), arcCount, witness);
    m_doc.PutPoints(r.firstPoint, n, m_work.data());
    m_doc.StoreEntityBox(entity, 1);
}

// First settles the centre and, for axes 3 to 5, the plane whose z is the axis of rotation; then
// it turns the marked entities and the reference points. Everything that can refuse comes before
// the first change.
int CTarvCmdExec::OnRotate(const PointRecord* points, int count)
{
    CTarvApp& app = GetTarvApp();
    double angle = double(app.RotateAngle) * kDegrees;
    if (app.AnglesClockwise != 0 && angle != 0.0)
        angle = -angle;
    const int axis = app.RotateAxis;
    PointRecord centre = count > 0 ? points[0] : m_refs.points[0];
    PlaneRotation plane;
    bool inPlane = false;
    // The axis is the line through the two points, and the turn goes about the first of them.
    if (axis == 3) {
        if (count < 2)
            return 0;
        PlaneRotationFromSegment(points[0], points[1], &plane);
        inPlane = true;
    } else if (axis == 4 || axis == 5) {
        if (count < 1)
            return 0;
        // The pick is given a room of three points; it leaves the ends of the segment it found in
        // the second and third, which are read below.
        PointRecord pick[3] = {points[0], points[0], points[0]};
        int32_t entity = -1;
        int16_t segment = 0, code = 0;
        const uint16_t mask = uint16_t(kPickLines | kPickCircles | kPickPlanes | kPickMeshes |
                                       kPickSegmentEnds | (axis == 5 ? kPickMeshCells : 0));
        if (!PickNearestSegment(ActiveViewOf(m_doc), m_doc, pick, entity, segment, code, mask, 0.0,
                                nullptr, -1))
            return 0;
        EntityRecord r;
        m_doc.GetEntity(entity, r);
        std::vector<PointRecord> own(size_t(r.pointCount) + 2);
        const int n =
            r.firstPoint >= 0 ? m_doc.GetEntityPoints(entity, 0, r.pointCount, own.data()) : 0;
        own.resize(size_t(n));
        if (axis == 4) {
            // A circle or arc turns the selection about its own centre and normal. It is drawn out
            // into steps first, as a full circle has start and end on one spot and its stored
            // points would not give a plane.
            if (r.type == 16) {
                if (n < 1)
                    return 0;
                centre = own[0];
                TessellateArc(own, kArcStepsPerHalfTurn);
                if (own.size() < 2)
                    return 0;
                PlaneOfPoints(own.data(), int(own.size()), &plane, 1);
            } else {
                const PointRecord& a = pick[1];
                const PointRecord& b = pick[2];
                if (a.x == b.x && a.y == b.y && a.z != 0.0 && b.z != 0.0)
                    return 0;
                PlaneRotationFromSegment(a, b, &plane);
                centre = a;
            }
        } else {
            // Axis 5 turns about the normal of the picked face. The first point was used for the
            // pick, so the centre is the second one or else the first reference point.
            centre = count >= 2 ? points[1] : m_refs.points[0];
            int found = 0;
            if (r.type == kMeshHeader || r.type == kMeshRow) {
                PointRecord cell[6];
                int cn = 0;
                m_doc.GetMeshCell(cell, cn, entity, segment);
                // Fewer than three corners do not span a plane, and no more than four are used.
                found = cn >= 3 ? PlaneOfPoints(cell, std::min(cn, 4), &plane, 1) : 0;
            } else {
                if (r.type == 16)
                    TessellateArc(own, kArcStepsPerHalfTurn);
                found = own.size() >= 2 ? PlaneOfPoints(own.data(), int(own.size()), &plane, 1) : 0;
            }
            if (!found)
                return 0;
        }
        inPlane = true;
    }
    const double sinA = std::sin(angle), cosA = std::cos(angle);
    // Placed after the last refusal, so a failed pick leaves the screen untouched.
    EraseMarked();
    // RotateEntity turns in plane coordinates, so the centre has to be turned into the plane as
    // well.
    PointRecord c = centre;
    if (inPlane)
        RotateToPlane(c, plane);
    EntityRecord rec;
    for (int32_t i = 0; i < m_doc.GetEntityCount(); ++i) {
        m_doc.GetEntity(i, rec);
        if (IsMarked(rec) && rec.type != kMeshHeader)
            RotateEntity(i, c, sinA, cosA, inPlane ? &plane : nullptr, axis);
    }
    // The same steps as for the entities, so the handles keep their place on the selection.
    ReferencePoints refs = m_refs;
    if (inPlane) {
        RotatePointsToPlane(refs.points, refs.count, plane, 1, 0.0);
        RotatePointsAboutAxis(refs.points, refs.count, c, sinA, cosA, 2);
        RotatePointsFromPlane(refs.points, refs.count, plane, 1, 0.0);
    } else {
        RotatePointsAboutAxis(refs.points, refs.count, c, sinA, cosA, axis);
    }
    m_doc.SetReferencePoints(refs.points, refs.count);
    DrawMarked();
    return 1;
}

// ---- copies ----

int CTarvCmdExec::CopyOne(int32_t entity, const PointRecord* points, int count)
{
    EntityRecord source;
    m_doc.GetEntity(entity, source);
    std::string text;
    if (source.type != kMeshHeader && EntityTypeHasText(source.type) && source.stringId != 0)
        m_doc.GetStringToCString(text, source.stringId);
    // A header is added without points, only with its number of rows. The rows follow as copies of
    // their own, in the store's order, and so end up directly behind the new header.
    const int ok = source.type == kMeshHeader
                       ? m_doc.AddEntityWithPoints(kMeshHeader, nullptr, source.pointCount, {})
                       : m_doc.AddEntityWithPoints(source.type, points, count, text);
    if (!ok)
        return 0;
    const int32_t copy = m_doc.GetEntityCount() - 1;
    EntityRecord r;
    m_doc.GetEntity(copy, r);
    r.color = source.color;
    r.lineWidth = source.lineWidth;
    r.attribute2 = source.attribute2;
    // Copied unchanged here; CopyMarked replaces the group and solid numbers once all copies
    // exist.
    r.group = source.group;
    r.solid = source.solid;
    r.arrowStyle = source.arrowStyle;
    r.layer = source.layer;
    r.material = source.material;
    r.smooth = source.smooth;
    // Copies start unmarked, so the originals stay the selection.
    r.state = 0;
    m_doc.PutEntity(copy, r);
    return 1;
}

int CTarvCmdExec::CopyByVector(const PointRecord& from, const PointRecord& to)
{
    const double dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
    return CopyMarked([&](int32_t i, const EntityRecord& r) {
        const int n = m_doc.GetEntityPoints(i, 0, r.pointCount, m_work.data());
        for (int k = 0; k < n; ++k)
            m_work[size_t(k)] = Plus(m_work[size_t(k)], dx, dy, dz);
        return n;
    });
}

// Goes through the marked entities, has fill put the new points into m_work and return their
// number, and adds a copy of each. A refused copy ends the run with 0, and the copies made so far
// stay.
int CTarvCmdExec::CopyMarked(const std::function<int(int32_t, const EntityRecord&)>& fill)
{
    // Taken before the loop, so the copies added at the end are not gone through themselves.
    const int32_t end = m_doc.GetEntityCount();
    EntityRecord r;
    for (int32_t i = 0; i < end; ++i) {
        m_doc.GetEntity(i, r);
        if (!IsMarked(r))
            continue;
        int n = 0;
        if (r.type != kMeshHeader && r.firstPoint >= 0) {
            // Sized before fill is called, so the callbacks can write without checking for room.
            m_work.resize(size_t(r.pointCount) + 2);
            n = fill(i, r);
        }
        if (!CopyOne(i, m_work.data(), n))
            return 0;
    }
    // Until now the copies share the numbers of their originals. New ones for just this range make
    // them groups and solids of their own.
    if (m_doc.GetEntityCount() > end) {
        m_doc.ReassignGroupIds(end, m_doc.GetEntityCount() - 1);
        m_doc.ReassignSolidIds(end, m_doc.GetEntityCount() - 1);
    }
    return 1;
}

int CTarvCmdExec::CopyTransformed(uint16_t id, const PointRecord* target, int count)
{
    if (count < 1)
        return 0;
    CTarvApp& app = GetTarvApp();
    const bool mirror = id == 10194;
    const int mode = mirror ? app.SelectMirrorAxis : -1;
    PointRecord r[3], p[3];
    // For mode 3 both triangles lie flat in x and y and differ only by a shift, so the reference
    // points add no tilt or turn to the mirror.
    ReferenceTriangle(r, mirror && mode == 3);
    TargetTriangle(r, target, count, p);
    EditTransform t = BuildTransform(id, r, p);
    if (mirror) {
        t.sx = t.sy = t.sz = 1.0;
        t.mirrorMode = mode;
        if (mode == 3) {
            // The mirror's normal is the line from the reference to the target, and the reference
            // lands on the target, so the mirror stands half way. With the reference at x = 0 and
            // the target at 10, a point at 2 goes to 8.
            PlaneRotationFromSegment(r[0], target[0], &t.mirror);
            // Needed because the points are already in the mirror's frame when this point is
            // subtracted from them.
            RotateToPlane(t.r0, t.mirror);
        }
    }
    return CopyMarked([&](int32_t i, const EntityRecord&) {
        int n = 0;
        TransformPoints(i, m_work.data(), n, t);
        return n;
    });
}

int CTarvCmdExec::OnSelectCopy(uint16_t id, const PointRecord* points, int count)
{
    if (count < 1)
        return 0; // ended without a point: nothing to place
    switch (id) {
    case 10167:
        return count >= 2 ? CopyByVector(points[0], points[1]) : 0;
    case 10194: {
        if (count >= 2) {
            // With two points the first serves as the reference for this one copy. The result is
            // kept aside so that the old reference points go back in both cases, copied or not.
            ReferencePoints kept = m_refs;
            ReferencePoints borrowed = m_refs;
            borrowed.points[0] = points[0];
            m_doc.SetReferencePoints(borrowed.points, std::max<int>(borrowed.count, 1));
            const int result = CopyTransformed(id, &points[1], 1);
            m_doc.SetReferencePoints(kept.points, kept.count);
            return result;
        }
        return CopyTransformed(id, &points[0], 1);
    }
    default: // SelectCopy2, DragCopy
        // The same choice as in OnSelectMove: without a second point on both sides the copy is
        // only shifted.
        if (count == 1 || m_refs.count == 1)
            return CopyByVector(m_refs.points[0], points[0]);
        return CopyTransformed(id, points, count);
    }
}

// ---- selection ----

void CTarvCmdExec::SelectEntity(CTarvView* view, int32_t entity, int mark, int extra)
{
    (void)view; // every view is redrawn
    if (entity < 0 || entity >= m_doc.GetEntityCount())
        return;
    EntityRecord r;
    m_doc.GetEntity(entity, r);
    // -1 leaves the choice to this method: members of a group or solid get the visited bit, so
    // that a window passes over them afterwards, and single entities get none.
    if (extra == -1)
        extra = (r.group != 0 || r.solid != 0) ? kVisited : 0;
    mark &= 1;
    // Nothing is written when the mark is already as wanted, so the marked list gets no second
    // entry for it.
    if ((r.state & 1) == mark)
        return;
    // Gives a mesh's rows the same state as their header and returns how many there are, so the
    // caller can step over them.
    auto setState = [&](int32_t i, uint8_t state) {
        m_doc.SetEntityFlags(i, state);
        if (m_doc.GetEntityType(i) == kMeshHeader) {
            const int rows = m_doc.GetEntityPointCount(i);
            for (int k = 1; k <= rows && i + k < m_doc.GetEntityCount(); ++k)
                m_doc.SetEntityFlags(i + k, state);
            return rows;
        }
        return 0;
    };
    const uint8_t state = uint8_t(extra | mark);
    if (r.group == 0 && r.solid == 0) {
        setState(entity, state);
        m_doc.UpdateMarkedList(entity, mark);
        DrawOrEraseEntity(m_doc, entity, 0, 1, 0);
        return;
    }
    const uint16_t group = r.group, solid = r.solid;
    const bool locked = HasLockedMember(m_doc, group, solid);
    EntityRecord m;
    for (int32_t i = 0; i < m_doc.GetEntityCount(); ++i) {
        m_doc.GetEntity(i, m);
        if (!IsMember(m, group, solid))
            continue;
        // One member on a locked layer keeps the whole group from being marked. Every member gets
        // the bare extra bits, which also takes off an old mark.
        if (locked) {
            m_doc.SetEntityFlags(i, uint8_t(extra));
            continue;
        }
        const int rows = setState(i, state);
        m_doc.UpdateMarkedList(i, mark);
        DrawOrEraseEntity(m_doc, i, 0, 1, 0);
        // The rows already have their state. From a header at 10 with three rows the loop goes on
        // at 14.
        i += rows;
    }
}

int CTarvCmdExec::OnPointSelect(uint32_t arg)
{
    // Only the first of the level points is used for the pick.
    PointRecord level[kLevelPointRoom + 1];
    int n = 0;
    CopyLevelPoints(m_doc, n, level);
    CTarvView* view = ActiveViewOf(m_doc);
    int32_t entity = -1;
    bool found = false;
    if (n > 0) {
        PointRecord pick[3] = {level[0], level[0], level[0]};
        int16_t segment = 0, code = 0;
        GetMainWindowPort().BeginWaitCursor();
        found = PickNearestSegment(view, m_doc, pick, entity, segment, code, 0, 20.0, nullptr,
                                   -1) != 0 &&
                entity >= 0 && entity < m_doc.GetEntityCount();
        GetMainWindowPort().EndWaitCursor();
    }
    if (found) {
        EntityRecord r;
        m_doc.GetEntity(entity, r);
        // An entity that may not be edited is treated like a miss, and so is a group or solid with
        // a locked member.
        if (!LayerEditable(m_doc, r.layer) ||
            ((r.group != 0 || r.solid != 0) && HasLockedMember(m_doc, r.group, r.solid)))
            found = false;
        else if (r.type == kMeshRow) {
            // The pick finds a row, but the mesh is selected through its header, the nearest one
            // before the row.
            for (int32_t i = entity - 1; i >= 0; --i)
                if (m_doc.GetEntityType(i) == kMeshHeader) {
                    entity = i;
                    break;
                }
        }
    }
    // A click that finds nothing clears the selection, with Ctrl held or not.
    if (!found) {
        m_doc.UnmarkEntities(0);
        return 1;
    }
    // Ctrl switches this one entity and keeps the rest; a plain click replaces the selection.
    if (arg & 4) {
        const int marked = m_doc.GetEntityFlags(entity) & 1;
        SelectEntity(view, entity, marked ? 0 : 1, 0);
    } else {
        m_doc.UnmarkEntities(0);
        SelectEntity(view, entity, 1, 0);
    }
    return 1;
}

// Uses either the rectangle on the screen or a box in the drawing's coordinates, depending on
// SelectWithPointer. The box takes only what lies completely inside it. Too few points change
// nothing and still count as done.
int CTarvCmdExec::OnDragSelect(const PointRecord* points, int count, uint32_t arg)
{
    CTarvApp& app = GetTarvApp();
    CTarvView* view = ActiveViewOf(m_doc);
    if (app.SelectWithPointer) {
        if (count >= 2 && view)
            SelectInRectangle(*view, points, count, arg);
        return 1;
    }
    if (count < 2)
        return 1;
    PointRecord a = points[0], b = points[1];
    int axis = view ? view->dominantAxis : 2;
    if (m_doc.IsWorkplaneOn()) {
        axis = 2;
        WorldToWorkplane(a, m_doc.GetWorkplane());
        WorldToWorkplane(b, m_doc.GetWorkplane());
    }
    double lo[3] = {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
    double hi[3] = {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    // Two corners at the same depth make a box without thickness. It is widened by a hair, so
    // rounding does not shut out entities lying in that very plane.
    if (axis >= 0 && axis <= 2 && lo[axis] == hi[axis]) {
        lo[axis] -= 1e-10;
        hi[axis] += 1e-10;
    }
    // A group or solid is measured as a whole, so it is taken only when all of it is inside. The
    // measuring leaves visited bits, which is why true is returned for these.
    VisitWindowCandidates(m_doc, arg, [&](int32_t i, const EntityRecord& r, int mark) {
        PointRecord min, max;
        bool members = false;
        if (r.group != 0) {
            GetGroupExtents(i, min, max);
            members = true;
        } else if (r.solid != 0) {
            GetSolidExtents(i, min, max);
            members = true;
        } else if (r.type == kMeshHeader) {
            GetMeshExtents(i, min, max);
        } else if (!m_doc.GetEntityBox(i, min, max)) {
            return false;
        }
        if (min.x >= lo[0] && min.y >= lo[1] && min.z >= lo[2] && max.x <= hi[0] &&
            max.y <= hi[1] && max.z <= hi[2])
            SelectEntity(view, i, mark, -1);
        return members;
    });
    return 1;
}

// Compares in screen coordinates. With bit 8 of arg it is enough to cross the rectangle; without
// it the whole extent must lie inside, edges included.
void CTarvCmdExec::SelectInRectangle(CTarvView& view, const PointRecord* points, int count,
                                     uint32_t arg)
{
    if (count < 2)
        return;
    PointRecord a = points[0], b = points[1];
    double pa[3], pb[3];
    view.ProjectPoint(a, pa);
    view.ProjectPoint(b, pb);
    // Sorted, so the rectangle may be drawn from any corner: left, low, right, high.
    const double rect[4] = {std::min(pa[0], pb[0]), std::min(pa[1], pb[1]), std::max(pa[0], pb[0]),
                            std::max(pa[1], pb[1])};
    std::vector<PointRecord> work;
    VisitWindowCandidates(m_doc, arg, [&](int32_t i, const EntityRecord& r, int mark) {
        if (arg & 8) {
            if (!EntityCrossesRectangle(view, i, rect, work))
                return false;
            SelectEntity(&view, i, mark, -1);
            // Read from the state after the selection, because here only SelectEntity can have set
            // the visited bit.
            return (m_doc.GetEntityFlags(i) & kVisited) != 0;
        }
        double box[4];
        bool members = false;
        if (r.group != 0) {
            GetGroupScreenExtents(view, i, box);
            members = true;
        } else if (r.solid != 0) {
            GetSolidScreenExtents(view, i, box);
            members = true;
        } else {
            GetEntityScreenExtents(view, i, box);
        }
        if (box[0] >= rect[0] && box[1] >= rect[1] && box[2] <= rect[2] && box[3] <= rect[3])
            SelectEntity(&view, i, mark, -1);
        return members;
    });
}

// Gives the entity as a polyline in one of two ways. Most types fill out and count; meshes and
// expanded dimensions instead append temporary entities to the store and leave out empty. Callers
// therefore mark the store first, look at what was added and restore it.
int CTarvCmdExec::GetEntityOutline(int32_t entity, std::vector<PointRecord>& out, int& count)
{
    out.clear();
    count = 0;
    EntityRecord r;
    m_doc.GetEntity(entity, r);
    // Rows are covered by the cells of their header.
    if (r.type == kMeshRow)
        return 0;
    if (r.type == kMeshHeader) {
        int made = 0;
        // Each cell becomes a polyline entity at the end of the store, and the number made is
        // returned.
        ForEachMeshCell(m_doc, entity, r.pointCount,
                        [&](int32_t, int, const PointRecord* cell, int cn) {
                            if (cn >= 2 && m_doc.AddEntityWithPoints(1, cell, cn, {}))
                                ++made;
                        });
        return made;
    }
    if (r.type == 74 || r.type == 75) {
        const int32_t before = m_doc.GetEntityCount();
        ExpandDimension(m_doc, ActiveViewOf(m_doc), entity);
        if (m_doc.GetEntityCount() > before)
            return int(m_doc.GetEntityCount() - before);
        // No parts: the dimension's stored points stand for it.
    }
    if (r.firstPoint < 0 || r.pointCount == 0)
        return 0;
    out.resize(size_t(r.pointCount) + 2);
    const int n = m_doc.GetEntityPoints(entity, 0, r.pointCount, out.data());
    if (n != r.pointCount) {
        out.clear();
        return 0;
    }
    out.resize(size_t(n));
    switch (r.type) {
    case 3:
    case 15:
        // These four points are stored as two pairs, so joining them in order would cross over.
        // Going 0, 1, 3, 2 and back to 0 runs round the edge.
        if (n >= 4)
            out = {out[0], out[1], out[3], out[2], out[0]};
        break;
    case 4:
        TessellateCurve(out, nullptr);
        break;
    case 5:
    case 16:
        TessellateArc(out, kArcStepsPerHalfTurn);
        break;
    case 11:
        TessellateBezier(ActiveViewOf(m_doc), out);
        break;
    case 12:
        TessellateBCurve(ActiveViewOf(m_doc), out);
        break;
    case 24:
        // The last two points of an arrow are not part of its shaft.
        out.resize(size_t(std::max(n - 2, 0)));
        break;
    default:
        break;
    }
    count = int(out.size());
    return count > 0 ? 1 : 0;
}

// Tests the ends first, then where the line cuts each side. Only the interior counts, so a line
// that just touches an edge or runs along it is no hit.
int CTarvCmdExec::SegmentCrossesRectangle(const double p0[2], const double p1[2],
                                          const double rect[4])
{
    auto inside = [&](const double p[2]) {
        return p[0] > rect[0] && p[0] < rect[2] && p[1] > rect[1] && p[1] < rect[3];
    };
    if (inside(p0) || inside(p1))
        return 1;
    constexpr double tol = 0.01;
    const double dx = p1[0] - p0[0], dy = p1[1] - p0[1];
    // A line this close to upright would divide by almost nothing; its cuts with the upper and
    // lower sides are found below.
    if (std::fabs(dx) > tol) {
        const double lo = std::min(p0[0], p1[0]), hi = std::max(p0[0], p1[0]);
        for (double e : {rect[0], rect[2]}) {
            if (lo < e && e < hi) {
                // For a rectangle from 0 to 10 both ways and a line from (-5, 5) to (15, 5), the
                // cut at x = 0 has y = 5, which is a hit although both ends are outside.
                const double y = p0[1] + (e - p0[0]) * dy / dx;
                if (rect[1] < y && y < rect[3])
                    return 1;
            }
        }
    }
    if (std::fabs(dy) > tol) {
        const double lo = std::min(p0[1], p1[1]), hi = std::max(p0[1], p1[1]);
        for (double e : {rect[1], rect[3]}) {
            if (lo < e && e < hi) {
                const double x = p0[0] + (e - p0[1]) * dx / dy;
                if (rect[0] < x && x < rect[2])
                    return 1;
            }
        }
    }
    return 0;
}

int CTarvCmdExec::EntityCrossesRectangle(CTarvView& view, int32_t entity, const double rect[4],
                                         std::vector<PointRecord>& work)
{
    // Notes the store's size, so the temporary entities can be told apart and removed again.
    const StoreMark mark = MarkStore(m_doc);
    auto crosses = [&](std::vector<PointRecord>& outline) {
        double prev[3] = {0.0, 0.0, 0.0};
        for (size_t k = 0; k < outline.size(); ++k) {
            double q[3];
            view.ProjectPoint(outline[k], q);
            // Also tested by itself because an outline of one point has no segment.
            if (q[0] > rect[0] && q[0] < rect[2] && q[1] > rect[1] && q[1] < rect[3])
                return true;
            if (k > 0 && SegmentCrossesRectangle(prev, q, rect))
                return true;
            prev[0] = q[0];
            prev[1] = q[1];
        }
        return false;
    };
    int count = 0;
    GetEntityOutline(entity, work, count);
    bool hit = crosses(work);
    // The count is read again at each turn, since outlining a temporary entity may add more of
    // them, and these have to be looked at too.
    for (int32_t t = mark.entities; !hit && t < m_doc.GetEntityCount(); ++t) {
        if (m_doc.GetEntityType(t) == 1) {
            EntityRecord r;
            m_doc.GetEntity(t, r);
            work.resize(size_t(r.pointCount));
            m_doc.GetEntityPoints(t, 0, r.pointCount, work.data());
        } else {
            GetEntityOutline(t, work, count);
        }
        hit = crosses(work);
    }
    // Reached on a hit as well as on a miss, so the temporary entities do not stay in the drawing.
    RestoreStore(m_doc, mark);
    return hit ? 1 : 0;
}

// Only ever widens the box, in the order least x, least y, greatest x, greatest y, so the caller
// must have set it up.
void CTarvCmdExec::ExtendScreenBox(CTarvView& view, const PointRecord* points, int count,
                                   double box[4])
{
    for (int k = 0; k < count; ++k) {
        PointRecord p = points[k];
        double q[3];
        view.ProjectPoint(p, q);
        box[0] = std::min(box[0], q[0]);
        box[1] = std::min(box[1], q[1]);
        box[2] = std::max(box[2], q[0]);
        box[3] = std::max(box[3], q[1]);
    }
}

// Goes straight to the points of the rows, which spares building temporary cells for a whole mesh.
void CTarvCmdExec::GetMeshScreenExtents(CTarvView& view, int32_t header, double box[4])
{
    std::vector<PointRecord> row;
    VisitMeshRows(m_doc, header, [&](int32_t m) {
        if (m_doc.GetEntityFirstPoint(m) >= 0 && ReadEntityPoints(m_doc, m, row))
            ExtendScreenBox(view, row.data(), int(row.size()), box);
    });
}

void CTarvCmdExec::GetEntityScreenExtents(CTarvView& view, int32_t entity, double box[4])
{
    // Starts inside out, so the first point sets all four sides.
    box[0] = box[1] = 1e50;
    box[2] = box[3] = -1e50;
    if (m_doc.GetEntityType(entity) == kMeshHeader) {
        GetMeshScreenExtents(view, entity, box);
        return;
    }
    const StoreMark mark = MarkStore(m_doc);
    int count = 0;
    GetEntityOutline(entity, m_work, count);
    ExtendScreenBox(view, m_work.data(), int(m_work.size()), box);
    std::vector<PointRecord> part;
    // Entities beyond the mark are the parts the outline has just added; their stored points widen
    // the same box.
    for (int32_t t = mark.entities; t < m_doc.GetEntityCount(); ++t)
        if (ReadEntityPoints(m_doc, t, part))
            ExtendScreenBox(view, part.data(), int(part.size()), box);
    RestoreStore(m_doc, mark);
}

// Unites the boxes of all members. VisitMembers leaves them flagged as visited, and the window
// walk clears that later.
void CTarvCmdExec::MembersScreenExtents(CTarvView& view, int32_t entity, bool byGroup,
                                        double box[4])
{
    box[0] = box[1] = 1e50;
    box[2] = box[3] = -1e50;
    VisitMembers(m_doc, entity, byGroup, [&](int32_t i, const EntityRecord&) {
        double one[4];
        GetEntityScreenExtents(view, i, one);
        box[0] = std::min(box[0], one[0]);
        box[1] = std::min(box[1], one[1]);
        box[2] = std::max(box[2], one[2]);
        box[3] = std::max(box[3], one[3]);
    });
}

void CTarvCmdExec::GetGroupScreenExtents(CTarvView& view, int32_t entity, double box[4])
{
    MembersScreenExtents(view, entity, true, box);
}

void CTarvCmdExec::GetSolidScreenExtents(CTarvView& view, int32_t entity, double box[4])
{
    MembersScreenExtents(view, entity, false, box);
}

// Uses the boxes stored with the rows, so no points are read. A mesh without boxed rows keeps the
// inside-out start values.
void CTarvCmdExec::GetMeshExtents(int32_t header, PointRecord& min, PointRecord& max)
{
    min = {1e30, 1e30, 1e30, 1.0};
    max = {-1e30, -1e30, -1e30, 1.0};
    VisitMeshRows(m_doc, header, [&](int32_t m) {
        PointRecord a, b;
        if (m_doc.GetEntityBox(m, a, b))
            UniteBox(min, max, a, b);
    });
}

void CTarvCmdExec::MembersExtents(int32_t entity, bool byGroup, PointRecord& min, PointRecord& max)
{
    min = {1e50, 1e50, 1e50, 1.0};
    max = {-1e50, -1e50, -1e50, 1.0};
    VisitMembers(m_doc, entity, byGroup, [&](int32_t i, const EntityRecord& m) {
        PointRecord a, b;
        // VisitMembers passes over rows, so a mesh in a group is measured through its header here.
        if (m.type == kMeshHeader) {
            GetMeshExtents(i, a, b);
            UniteBox(min, max, a, b);
        } else if (m_doc.GetEntityBox(i, a, b)) {
            UniteBox(min, max, a, b);
        }
    });
}

void CTarvCmdExec::GetGroupExtents(int32_t entity, PointRecord& min, PointRecord& max)
{
    MembersExtents(entity, true, min, max);
}

void CTarvCmdExec::GetSolidExtents(int32_t entity, PointRecord& min, PointRecord& max)
{
    MembersExtents(entity, false, min, max);
}

// ---- groups and solids ----

std::vector<int32_t> CTarvCmdExec::MarkedEntities() const
{
    std::vector<int32_t> list;
    const MarkedList& marked = m_doc.GetMarkedList();
    // The list has a fixed room. Once more entities are marked than fit, it is incomplete and the
    // whole store is searched instead.
    if (marked.count <= kMarkedListRoom) {
        for (int i = 0; i < marked.listed; ++i)
            if (marked.entries[size_t(i)] >= 0 &&
                marked.entries[size_t(i)] < m_doc.GetEntityCount())
                list.push_back(marked.entries[size_t(i)]);
        return list;
    }
    EntityRecord r;
    for (int32_t i = 0; i < m_doc.GetEntityCount(); ++i) {
        m_doc.GetEntity(i, r);
        if (IsMarked(r))
            list.push_back(i);
    }
    return list;
}

// Puts all marked entities under one new group or solid number. Their former number is simply
// overwritten.
void CTarvCmdExec::DefineNumber(bool solids)
{
    if (!m_doc.HasMarkedEntities())
        return;
    const int id = solids ? m_doc.NewSolidId() : m_doc.NewGroupId();
    if (id == 0)
        return; // every number is taken: the entities keep the ones they have
    if (solids)
        m_doc.UseSolidId(id);
    else
        m_doc.UseGroupId(id);
    const std::vector<int32_t> marked = MarkedEntities();
    std::vector<uint8_t> states;
    for (int32_t e : marked) {
        // The states are set aside and zeroed, so the entities are first drawn plain; the second
        // loop puts the marks back and draws them again.
        states.push_back(m_doc.GetEntityFlags(e));
        if (solids)
            m_doc.SetEntitySolid(e, uint16_t(id));
        else
            m_doc.SetEntityGroup(e, uint16_t(id));
        m_doc.SetEntityFlags(e, 0);
        DrawOrEraseEntity(m_doc, e, 0, 1, 0);
    }
    for (size_t k = 0; k < marked.size(); ++k) {
        m_doc.SetEntityFlags(marked[k], states[k]);
        DrawOrEraseEntity(m_doc, marked[k], 0, 1, 0);
    }
}

void CTarvCmdExec::ExplodeNumber(bool solids)
{
    if (!m_doc.HasMarkedEntities())
        return;
    for (int32_t e : MarkedEntities()) {
        DrawOrEraseEntity(m_doc, e, 0, 1, 0);
        // Read for each entity at its turn; one without a number is only redrawn.
        const int id = solids ? m_doc.GetEntitySolid(e) : m_doc.GetEntityGroup(e);
        if (id == 0)
            continue;
        if (solids)
            m_doc.FreeSolidId(id, 1);
        else
            m_doc.FreeGroupId(id, 1);
    }
    m_doc.UnmarkEntities(0);
}

void CTarvCmdExec::OnGroupDef()
{
    DefineNumber(false);
}

void CTarvCmdExec::OnSolidDef()
{
    DefineNumber(true);
}

void CTarvCmdExec::OnGroupExplode()
{
    ExplodeNumber(false);
}

void CTarvCmdExec::OnSolidExplode()
{
    ExplodeNumber(true);
}

// ---- select all, delete, copy ----

void CTarvCmdExec::OnSelectAll()
{
    // The old reference marks have to go from the screen before the points behind them are
    // cleared.
    DrawReferencePoints(2, m_doc);
    for (int32_t i = 0; i < m_doc.GetEntityCount(); ++i)
        m_doc.SetEntityFlags(i, 1);
    m_doc.ClearReferencePoints();
    // The flags were written directly, without SelectEntity, so the list knows nothing of them
    // yet.
    m_doc.RebuildMarkedList();
    m_doc.RedrawAllViews();
    CentreReferenceOnDrawing(m_doc);
    DrawReferencePoints(1, m_doc);
}

void CTarvCmdExec::DeleteSelection()
{
    DrawReferencePoints(2, m_doc);
    // The state is zeroed while erasing, so the entity is erased as an unmarked one. The mark goes
    // back on afterwards, as the removal below finds its entities by it.
    auto erase = [&](int32_t e) {
        const uint8_t state = m_doc.GetEntityFlags(e);
        m_doc.SetEntityFlags(e, 0);
        DrawOrEraseEntity(m_doc, e, 1, 1, 0);
        m_doc.SetEntityFlags(e, state | 1);
    };
    const MarkedList& marked = m_doc.GetMarkedList();
    if (marked.count <= kMarkedListRoom) {
        for (int32_t e : MarkedEntities())
            erase(e);
    } else {
        // More are marked than the list holds, so the store is searched. Rows are left out because
        // their header stands for them.
        for (int32_t i = 0; i < m_doc.GetEntityCount(); ++i)
            if (m_doc.GetEntityType(i) != kMeshRow && m_doc.GetEntityFlags(i) == 1)
                erase(i);
    }
    // An empty selection removes nothing and leaves the drawing unmodified.
    if (m_doc.HasMarkedEntities())
        m_doc.RemoveFlaggedEntities(1, 1);
    // The removed entities must not stay listed, so the list and the reference points are renewed
    // even when nothing was marked.
    m_doc.RebuildMarkedList();
    m_doc.ClearReferencePoints();
}

int CTarvCmdExec::OnEditCopy()
{
    if (!m_doc.HasMarkedEntities())
        return 0;
    // The writer takes the marked entities only while Copy or Cut runs.
    const uint16_t running = m_doc.GetRunningCommand();
    // When Cut is running it already counts as copying and its number stays.
    if (!m_doc.IsCopyingSelection())
        m_doc.SetRunningCommand(57634);
    // The server item writes what Copy puts on the clipboard; it makes no embedding.
    CTarvSrvrItem item(m_doc);
    item.OnGetClipboardData();
    // Put back before returning, so the rest of a Cut runs under its own number.
    m_doc.SetRunningCommand(running);
    return 1;
}

// ---- the dispatcher's workers ----

int RunSelectionCommand(CTarvDoc& doc, uint16_t id, uint32_t arg, PointRecord* points, int count)
{
    // Adding with Ctrl to an existing selection keeps its reference point; otherwise the new pick
    // supplies one.
    const bool additive = (arg & 4) && doc.HasMarkedEntities();
    PointRecord candidate = count > 0 ? points[0] : PointRecord{0.0, 0.0, 0.0, 1.0};
    // A window has no picked spot of its own, so its middle becomes the reference point: corners
    // at 0 and 10 give 5.
    if (id == 10158 && count >= 2)
        candidate = {(points[0].x + points[1].x) / 2.0, (points[0].y + points[1].y) / 2.0,
                     (points[0].z + points[1].z) / 2.0, 1.0};
    if (!additive)
        DrawReferencePoints(2, doc);
    CTarvCmdExec exec(doc);
    if (id == 10157)
        exec.OnPointSelect(arg);
    else
        exec.OnDragSelect(points, count, arg);
    if (doc.HasMarkedEntities()) {
        if (!additive) {
            doc.SetReferencePoints(&candidate, 1);
            DrawReferencePoints(1, doc);
        }
    } else {
        // In the additive case the marks are still on the screen; otherwise they were erased
        // before the selection.
        if (additive)
            DrawReferencePoints(2, doc);
        doc.ClearReferencePoints();
    }
    ShowInfoboxForSelection(doc);
    return 1;
}

int RunPlacementCommand(CTarvDoc& doc, uint16_t id, uint32_t arg, PointRecord* points, int count)
{
    (void)arg;
    switch (id) {
    case 10166: // SetHandle
        DrawReferencePoints(2, doc);
        // There is room for three reference points in the transform, so further ones are dropped.
        doc.SetReferencePoints(points, std::min(count, 3));
        DrawReferencePoints(1, doc);
        return 1;
    case 10127: // Origin
        if (count > 0) {
            doc.coordinateOrigin.x = points[0].x;
            doc.coordinateOrigin.y = points[0].y;
            doc.coordinateOrigin.z = points[0].z;
        }
        return 1;
    case 10334: // SetGridCenter: the cursor point when Enter ended it without one
        if (count > 0) {
            doc.gridCenter = points[0];
        } else if (CTarvView* view = ActiveViewOf(doc)) {
            doc.gridCenter = view->cursorPoint;
        }
        // The grid is drawn in every view, so a new centre shows only after a full redraw.
        if (doc.screenGridOn)
            doc.RedrawAllViews();
        return 1;
    default:
        return 0;
    }
}

// Runs one edit command with an executor of its own. Handlers without a result count as done, and
// an unknown number gives 0.
int RunEditCommand(CTarvDoc& doc, uint16_t id, uint32_t arg, PointRecord* points, int count)
{
    (void)arg;
    CTarvCmdExec exec(doc);
    switch (id) {
    case 10169:
    case 10170:
        return exec.OnSelectMove(id, points, count);
    case 10171:
    case 10172:
    case 10173:
    case 10174:
    case 10175:
    case 10176:
    case 10177:
        // All these numbers share one handler; it takes the axis from the application's settings,
        // not from the number.
        return exec.OnRotate(points, count);
    case 10192:
    case 10193:
        return exec.OnSelectScale(id, points, count);
    case 10188:
        exec.OnGroupExplode();
        return 1;
    case 10189:
        exec.OnSolidDef();
        return 1;
    case 10190:
        exec.OnGroupDef();
        return 1;
    case 10191:
        exec.OnSolidExplode();
        return 1;
    case 10133:
        exec.OnSelectAll();
        return 1;
    case 57634:
        return exec.OnEditCopy();
    case 57635: {
        // The copy has to be finished before the entities are removed. With nothing marked both
        // steps do nothing and the result is 0.
        const int copied = exec.OnEditCopy();
        exec.DeleteSelection();
        return copied;
    }
    case 10111:
        exec.DeleteSelection();
        return 1;
    case 10155:
    case 10156:
        return exec.OnTrim(id, points, count);
    case 10178:
        return exec.OnHammer(points, count);
    case 10195:
        return exec.OnJoin(points, count);
    case 10196:
        return exec.OnStretch(points, count);
    case 10198:
        return exec.OnSecDel(points, count);
    case 10137:
        return exec.OnUnit(points, count);
    case 10371:
        exec.DeleteLastEntity();
        return 1;
    case 10153:
        exec.OnEditExtrusionScales();
        return 1;
    case 10318:
        return exec.OnLineDistance(points, count);
    case 10337:
        return exec.OnPointMove(points, count);
    case 10382:
        return exec.OnMoveRectangleHandle(points, count);
    case 10338:
    case 10339:
    case 6152:
        return exec.OnSameAs(points, count, id);
    default:
        return 0;
    }
}

// Lets the copy commands be called as a builder; the executor lives only for this call.
int BuildSelectCopy(CTarvDoc& doc, CTarvView* view, uint16_t id, PointRecord* points, int count)
{
    (void)view;
    return CTarvCmdExec(doc).OnSelectCopy(id, points, count);
}
