// Hidden-line removal: every line-like entity cut where a face of the drawing covers it.
#include "display/CTarvHide.h"

#include <algorithm>
#include <cmath>

#include "display/Conics.h"
#include "display/DrawLoop.h"
#include "display/Polyline3D.h"
#include "display/Tessellation.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "files/BinaryDrawingFile.h"
#include "geometry/Kernel.h"
#include "geometry/Polygon.h"
#include "platform/EventPump.h"
#include "platform/WindowPorts.h"
#include "store/EntityTypes.h"

namespace {

// View units. A segment no longer than this in both x and y is never hidden by TestFace; it is
// also the step of the probe taken past a plane crossing.
constexpr double kHalfPixel = 0.5;
// Face boxes are shrunk by this on each side, so a segment running along a face's outer edge
// counts as outside it.
constexpr double kBoxMargin = 0.075;
constexpr double kFarReach = 5000000.0;
// Below this z component a face is seen edge-on: it covers nothing, and its depth could not be had
// by dividing by nz.
constexpr double kNormalThreshold = 1e-9;
// Points within this depth of a face's plane count as lying on it, so lines drawn on a face are
// not hidden by rounding.
constexpr double kDepthBand = 0.5;

constexpr std::uint16_t kLine = 1;
constexpr std::uint16_t kCurve = 4;
constexpr std::uint16_t kBezier = 11;
constexpr std::uint16_t kBCurve = 12;
constexpr std::uint16_t kArc = 16;
constexpr std::uint16_t kArrow = 24;
constexpr std::uint16_t kPlane = 31;
constexpr std::uint16_t kMesh = 32;
constexpr std::uint16_t kMeshRow = 33;

double Along(const PointRecord& p, int axis)
{
    return axis == 1 ? p.x : axis == 2 ? p.y : p.z;
}

PointRecord ToView(const CTarvView& view, const PointRecord& world)
{
    double v[3];
    view.WorldToView(world, v);
    return PointRecord{v[0], v[1], v[2], world.w};
}

int Intersect(const PointRecord& a, const PointRecord& b, const PointRecord& c,
              const PointRecord& d, double* x, double* y)
{
    return IntersectSegments2D(a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y, x, y, 1);
}

} // namespace

CTarvHide::CTarvHide(CTarvDoc& doc) : m_doc(doc) {}

CTarvHide::~CTarvHide() = default;

// Used for faces and for lines alike, so an entity on a layer without this flag neither covers
// anything nor is output.
bool CTarvHide::IsVisibleLayer(const EntityRecord& record) const
{
    return (m_doc.GetLayerFlags(record.layer) & 2) != 0;
}

// Projects the points once and keeps their bounding box, which lets HideSegment reject most
// far-off faces cheaply. The points must form a closed ring, the last repeating the first, because
// TestFace counts n - 1 vertices.
void CTarvHide::AddFace(std::int32_t entity, bool plane, const PointRecord* world, int n,
                        CTarvView& view)
{
    Face face;
    face.entity = entity;
    face.plane = plane;
    // An index and not a pointer, since m_facePoints may move its storage as later faces are
    // added.
    face.first = m_facePoints.size();
    face.count = n;
    for (int i = 0; i < n; ++i) {
        const PointRecord p = ToView(view, world[i]);
        m_facePoints.push_back(p);
        if (i == 0 || p.x < face.minX)
            face.minX = p.x;
        if (i == 0 || p.x > face.maxX)
            face.maxX = p.x;
        if (i == 0 || p.y < face.minY)
            face.minY = p.y;
        if (i == 0 || p.y > face.maxY)
            face.maxY = p.y;
    }
    m_faces.push_back(face);
}

// Fills the face list that HideSegment runs through, so it has to come before the first segment of
// a pass. Planes give one face each, meshes one per cell; the coordinates hold only for the view's
// present projection.
void CTarvHide::CollectFaces(CTarvView& view)
{
    m_faces.clear();
    m_facePoints.clear();
    const std::int32_t count = m_doc.GetEntityCount();
    EntityRecord record;
    std::vector<PointRecord> points;
    for (std::int32_t j = 0; j < count; ++j) {
        m_doc.GetEntity(j, record);
        if (!IsVisibleLayer(record))
            continue;
        if (record.type == kPlane) {
            m_doc.GetEntityWithPoints(j, record, points);
            // A closed triangle has four points, the smallest ring that can cover anything.
            if (points.size() >= 4)
                AddFace(j, true, points.data(), int(points.size()), view);
        } else if (record.type == kMesh) {
            const std::int32_t rows = record.pointCount;
            // A mesh's rows are the entities right after it, so all of them must lie within the
            // drawing; a single row has no cells.
            if (rows < 2 || j + rows >= count)
                continue;
            EntityRecord firstRow;
            m_doc.GetEntity(j + 1, firstRow);
            const int cells = int(firstRow.pointCount) - 1;
            // The last row starts no cells. 3 rows of 5 points give 2 * 4 = 8 faces.
            for (std::int32_t k = j + 1; k < j + rows; ++k)
                for (int c = 0; c < cells; ++c) {
                    PointRecord cell[5];
                    int n = 0;
                    m_doc.GetMeshCell(cell, n, k, c);
                    if (n >= 4)
                        AddFace(j, false, cell, n, view);
                }
        }
    }
}

// Events are pumped only for screen drawing, at the pacer's rate, and can change the document or
// set m_abort. Callers must therefore check entity indices against the current count afterwards.
// The abort flag is read even when nothing was pumped.
bool CTarvHide::Interrupted(DeviceContext* dc, CTarvView& view)
{
    CMainFrame* frame = GetMainFrame();
    if (!m_printing && dc && !dc->IsPrinter() && view.bitmapDisplay && m_pacer.Due()) {
        if (ViewWindow* window = view.GetWindow())
            window->ScreenChanged(); // the pieces drawn so far show at the pumping's rate
        GetEventPump().PumpPendingEvents();
    }
    return frame && frame->m_abort != 0;
}

// One pass over the drawing: faces are collected, then each visible entity is turned into a chain
// of points that goes through HideChain and HideSegment to OutputPieces. With an archive the
// visible pieces are written as line entities and nothing is drawn; otherwise they go to dc and,
// for a bitmap display, to its mirror. The result is 1 even after an abort.
int CTarvHide::Run(DeviceContext* dc, CTarvView& view, ByteWriter* archive)
{
    CTarvApp& app = GetTarvApp();
    if (archive) {
        m_previousRecord = std::make_unique<RunningBlock>();
        // The block is set in 16-bit words, hence the step of 2. It is handed to each WriteEntity
        // call of the pass and so must live as long as the writer.
        for (int i = 0; i < kAttributeBlockSize; i += 2)
            m_previousRecord->Set16(i, -999);
        m_doubles = app.SaveDoublePrecision ? 1 : 0;
        m_realSize = m_doubles ? 8 : 4;
        m_writer = std::make_unique<CTarvSaveBinary>(&m_doc);
    }
    m_printing = app.PrintingBusy != 0;
    CMainFrame* frame = GetMainFrame();
    const bool drawing = dc && !archive;
    m_mirror = nullptr;
    if (drawing && !dc->IsPrinter() && view.bitmapDisplay) {
        m_mirror = view.BeginBitmapMirror();
        // If the mirror is the target itself, it is dropped here so that pieces are not drawn
        // twice.
        if (m_mirror == dc)
            m_mirror = nullptr;
        DCRect r;
        view.GetClipRect(&r);
        // The mirror's origin is the clip rectangle's corner: with left = 100, a piece at x = 130
        // is drawn at 30 in the mirror.
        m_mirrorOffset = DCPoint{r.left, r.top};
    }

    // Faces are projected once for the pass.
    CollectFaces(view);

    if (frame && !m_printing)
        frame->BeginProgressStatus();
    const std::int32_t count = m_doc.GetEntityCount();
    EntityRecord record;
    std::vector<PointRecord> points;
    bool stop = false;
    for (std::int32_t e = 0; e < count && !stop; ++e) {
        if (Interrupted(dc, view))
            break;
        // Events let through may have changed the drawing: stop rather than read past it.
        if (e >= m_doc.GetEntityCount())
            break;
        if (frame) {
            if (m_printing)
                frame->ShowProgressPercent(e, count - 1, 0, 100);
            else
                frame->ShowProgressBar(e, count - 1, 0, 100);
        }
        m_doc.GetEntity(e, record);
        if (!IsVisibleLayer(record) || !EntityTypeIsGeometry(record.type))
            continue;
        const bool surface =
            record.type == kPlane || record.type == kMesh || record.type == kMeshRow;
        // Only the edges are left out. The surfaces are already among the collected faces and go
        // on hiding other lines.
        if (m_skipSurfaceEdges && surface)
            continue;
        m_doc.GetEntityWithPoints(e, record, points);

        // The pens in use are kept per entity and selected back after the switch, so every path
        // through the switch has to reach that code.
        DCPen previousPen;
        DCPen previousMirrorPen;
        if (drawing) {
            const ColorRef color = EntityDrawColor(*dc, record.color, app.BackgroundColor);
            const DCPen pen{PenStyle::Solid,
                            CTarvDoc::GetEntityPenWidth(record.type, record.lineWidth), color};
            previousPen = dc->SelectPen(pen);
            if (m_mirror)
                previousMirrorPen = m_mirror->SelectPen(pen);
        }
        switch (record.type) {
        case kCurve:
            // The tessellations replace the points in place, so the count is taken from the vector
            // afterwards.
            TessellateCurve(points, nullptr);
            HideChain(dc, view, points, int(points.size()), true, e, archive);
            break;
        case kBezier:
            TessellateBezier(&view, points);
            HideChain(dc, view, points, int(points.size()), true, e, archive);
            break;
        case kBCurve:
            TessellateBCurve(&view, points);
            HideChain(dc, view, points, int(points.size()), true, e, archive);
            break;
        case kArc:
            TessellateArc(points, 18, &view);
            HideChain(dc, view, points, int(points.size()), true, e, archive);
            break;
        // Rows are chained first, then columns, all under the mesh's own index. The stop flag
        // carries an abort out of these inner loops and ends the entity loop too, after the pens
        // are restored.
        case kMesh: {
            const std::int32_t rows = record.pointCount;
            std::vector<PointRecord> row;
            EntityRecord rowRecord;
            int columns = 0;
            // The count is asked for again on each turn because Interrupted may have let events
            // change the drawing.
            for (std::int32_t k = 1; k <= rows && e + k < m_doc.GetEntityCount(); ++k) {
                if (Interrupted(dc, view)) {
                    stop = true;
                    break;
                }
                m_doc.GetEntityWithPoints(e + k, rowRecord, row);
                columns = int(row.size());
                HideChain(dc, view, row, columns, true, e, archive);
            }
            for (int c = 0; c < columns && !stop; ++c) {
                if (Interrupted(dc, view)) {
                    stop = true;
                    break;
                }
                int n = 0;
                m_doc.GetMeshColumnPoints(e, c, row, n);
                HideChain(dc, view, row, n, true, e, archive);
            }
            break;
        }
        case kLine:
        case kPlane:
        case kMeshRow:
            HideChain(dc, view, points, int(points.size()), true, e, archive);
            break;
        case kArrow:
            HideChain(dc, view, points, int(points.size()) - 1, true, e, archive);
            break;
        default:
            break;
        }
        if (drawing) {
            dc->SelectPen(previousPen);
            if (m_mirror)
                m_mirror->SelectPen(previousMirrorPen);
        }
    }
    if (frame && !m_printing)
        frame->EndProgressStatus();
    // The second condition repeats the one under which the mirror was begun, so it is also ended
    // when m_mirror was cleared for being dc.
    if (m_mirror || (drawing && !dc->IsPrinter() && view.bitmapDisplay))
        view.EndBitmapMirror();
    m_mirror = nullptr;
    m_writer.reset();
    m_previousRecord.reset();
    return 1;
}

// Each vertex is transformed once and carried over as the start of the next segment. The chain is
// not closed here: a closed outline must repeat its first point. Fewer than two points give
// nothing.
void CTarvHide::HideChain(DeviceContext* dc, CTarvView& view, std::vector<PointRecord>& points,
                          int count, bool worldPoints, std::int32_t entity, ByteWriter* archive)
{
    count = std::min<int>(count, int(points.size()));
    if (count < 2)
        return;
    PointRecord previous = worldPoints ? ToView(view, points[0]) : points[0];
    for (int i = 1; i < count; ++i) {
        const PointRecord next =
            worldPoints ? ToView(view, points[std::size_t(i)]) : points[std::size_t(i)];
        HideSegment(dc, view, previous, next, entity, archive);
        previous = next;
    }
}

// Starts with the whole segment as one visible piece and lets each face cut its hidden stretches
// out. It ends early, without output, once nothing is left.
void CTarvHide::HideSegment(DeviceContext* dc, CTarvView& view, PointRecord a, PointRecord b,
                            std::int32_t entity, ByteWriter* archive)
{
    const double dx = std::fabs(a.x - b.x);
    const double dy = std::fabs(a.y - b.y);
    const double dz = std::fabs(a.z - b.z);
    // The coordinate with the greatest extent orders the pieces: dx = 3, dy = 10, dz = 4 gives
    // axis 2. It can be z, unlike the axis TestFace chooses for itself.
    int axis = 0;
    if (dy <= dx && dz <= dx)
        axis = 1;
    else if (dy >= dx && dz <= dy)
        axis = 2;
    else if (dz >= dy && dz >= dx)
        axis = 3;
    else
        return; // only coordinates that are no numbers come here
    // RemoveInterval relies on ascending ends along the axis.
    if (Along(b, axis) < Along(a, axis))
        std::swap(a, b);
    // m_pieces always holds pairs: even entries begin a visible piece, odd ones end it.
    m_pieces.assign({a, b});

    for (const Face& face : m_faces) {
        // A plane does not hide its own outline. Mesh cells are still tested against lines of
        // their own mesh, as its front can cover its back.
        if (face.plane && face.entity == entity)
            continue;
        // The box test of TestFace, before anything is copied.
        if ((a.x <= face.minX + kBoxMargin && b.x <= face.minX + kBoxMargin) ||
            (a.x >= face.maxX - kBoxMargin && b.x >= face.maxX - kBoxMargin) ||
            (a.y <= face.minY + kBoxMargin && b.y <= face.minY + kBoxMargin) ||
            (a.y >= face.maxY - kBoxMargin && b.y >= face.maxY - kBoxMargin))
            continue;
        int count = 0;
        const int result =
            TestFace(m_facePoints.data() + face.first, face.count, a, b, m_crossings, count);
        if (result == 0)
            continue;
        // A negative result means the face covers all that was left of the segment.
        if (count < 2 || result < 0)
            return;
        // This also moves a and b to the outer ends of what is still visible, so later faces are
        // tested against a shorter segment.
        if (!SubtractHidden(m_crossings, count, axis, result == 2 ? 1 : 2, a, b, m_pieces))
            return;
    }
    OutputPieces(dc, view, entity, archive);
}

// For an archive each piece becomes a two-point line that keeps the other attributes of its source
// entity.
void CTarvHide::OutputPieces(DeviceContext* dc, CTarvView& view, std::int32_t entity,
                             ByteWriter* archive)
{
    if (!archive) {
        if (dc)
            for (std::size_t k = 0; k + 1 < m_pieces.size(); k += 2)
                DrawPiece(*dc, view, m_pieces[k].x, m_pieces[k].y, m_pieces[k + 1].x,
                          m_pieces[k + 1].y);
        return;
    }
    if (!m_writer || !m_previousRecord)
        return;
    EntityRecord record;
    m_doc.GetEntity(entity, record);
    record.type = kLine;
    record.pointCount = 2;
    for (std::size_t k = 0; k + 1 < m_pieces.size(); k += 2) {
        PointRecord line[2] = {m_pieces[k], m_pieces[k + 1]};
        // The file gets the view coordinates with y negated: a piece end at view y = 120 is stored
        // as -120.
        line[0].y = -line[0].y;
        line[1].y = -line[1].y;
        if (m_writer->WriteEntity(*archive, record, line, *m_previousRecord, 0, 1, m_realSize,
                                  m_doubles) < 0)
            break;
    }
}

// Splits the segment at the face's edges into stretches that are hidden and visible by turns.
// Returns 0 if the face hides nothing, -1 if it hides everything, 1 if the first stretch is
// visible and 2 if it is hidden. For 1 and 2, crossings holds count points in order, from one end
// of the segment to the other.
int CTarvHide::TestFace(const PointRecord* face, int n, const PointRecord& a, const PointRecord& b,
                        std::vector<PointRecord>& crossings, int& count)
{
    ++m_faceTests;
    int result = 0;
    count = 2;
    if (n < 4)
        return 0;
    // Projection axis and the long line L through the segment.
    int axis = 0;
    double m = 0.0;
    PointRecord l1{};
    PointRecord l2{};
    // The longer of the x and y extents is the axis, so the slope m never exceeds 1 in size and
    // the divisor is more than half a pixel.
    if (std::fabs(a.x - b.x) > kHalfPixel && std::fabs(a.y - b.y) <= std::fabs(a.x - b.x)) {
        axis = 1;
        m = (a.y - b.y) / (a.x - b.x);
        l1 = PointRecord{-kFarReach, a.y + (-kFarReach - a.x) * m, 0.0, 1.0};
        l2 = PointRecord{kFarReach, a.y + (kFarReach - a.x) * m, 0.0, 1.0};
    } else if (std::fabs(a.y - b.y) > kHalfPixel) {
        axis = 2;
        m = (a.x - b.x) / (a.y - b.y);
        l1 = PointRecord{a.x + (-kFarReach - a.y) * m, -kFarReach, 0.0, 1.0};
        l2 = PointRecord{a.x + (kFarReach - a.y) * m, kFarReach, 0.0, 1.0};
    } else {
        return 0;
    }
    PointRecord p1 = a;
    PointRecord p2 = b;
    // HideSegment may have ordered the ends along another axis, so they are ordered again for this
    // one.
    if ((axis == 1 && b.x < a.x) || (axis == 2 && b.y < a.y))
        std::swap(p1, p2);

    double minX = face[0].x, maxX = face[0].x, minY = face[0].y, maxY = face[0].y;
    double minZ = face[0].z;
    // The last point repeats the first and is left out.
    for (int i = 1; i <= n - 2; ++i) {
        minX = std::min(minX, face[i].x);
        maxX = std::max(maxX, face[i].x);
        minY = std::min(minY, face[i].y);
        maxY = std::max(maxY, face[i].y);
        minZ = std::min(minZ, face[i].z);
    }
    if ((a.x <= minX + kBoxMargin && b.x <= minX + kBoxMargin) ||
        (a.x >= maxX - kBoxMargin && b.x >= maxX - kBoxMargin) ||
        (a.y <= minY + kBoxMargin && b.y <= minY + kBoxMargin) ||
        (a.y >= maxY - kBoxMargin && b.y >= maxY - kBoxMargin))
        return 0;
    // Greater z is farther from the viewer, so a segment no deeper than the face's nearest vertex
    // cannot be behind it.
    if (std::max(a.z, b.z) <= minZ)
        return 0;

    double nx = 0, ny = 0, nz = 0;
    bool found = PlaneNormalOf3Points(face[0], face[1], face[2], &nx, &ny, &nz, 1) == 0;
    // The first three points may lie on one line, so further triangles from point 0 are tried
    // until one gives a normal.
    for (int i = 2; !found && i < n - 2; ++i)
        found = PlaneNormalOf3Points(face[0], face[i], face[i + 1], &nx, &ny, &nz, 1) == 0;
    if (!found || std::fabs(nz) < kNormalThreshold)
        return 0;
    const double d = nx * face[0].x + ny * face[0].y + nz * face[0].z;
    // The plane's depth at the point's x and y less the point's own depth.
    auto margin = [&](const PointRecord& p) { return (d - ny * p.y - nx * p.x) / nz - p.z; };
    // 1 is in front of the plane, -1 behind it, 0 on it. With the plane at depth 10, a point at z
    // = 12 has margin -2 and side -1; one at 10.3 has side 0.
    auto side = [&](double m) { return m > kDepthBand ? 1 : m < -kDepthBand ? -1 : 0; };
    const double m1 = margin(p1);
    const double m2 = margin(p2);
    const int s1 = side(m1);
    const int s2 = side(m2);
    // With neither end behind the plane no part of the segment is, so from here on at least one
    // side is -1.
    if (s1 != -1 && s2 != -1)
        return 0;

    // The face once around with one wrap-around vertex at each end.
    const int vertices = n - 1;
    // For a square V0 to V3 (n = 5) the list is V3 V0 V1 V2 V3 V0 V1 V2. The edge loop can then
    // read the vertex before and after any edge without wrapping its index.
    m_rebuilt.resize(std::size_t(n) + 3);
    m_rebuilt[0] = face[vertices - 1];
    for (int i = 0; i < n; ++i)
        m_rebuilt[std::size_t(i) + 1] = face[i];
    m_rebuilt[std::size_t(n) + 1] = face[1];
    m_rebuilt[std::size_t(n) + 2] = face[2 % vertices];
    PointRecord* r = m_rebuilt.data();
    PointRecord* ring = r + 1; // closed, n points
    auto inside = [&](double x, double y) { return PointInPolygon2D(ring, n, x, y); };

    crossings.assign(1, p1);
    auto append = [&](double x, double y) { crossings.push_back(PointRecord{x, y, 0.0, 1.0}); };
    // Edges are tested only against t1 to t2, which is cut down below to the part behind the plane
    // when the segment passes through it.
    PointRecord t1 = p1;
    PointRecord t2 = p2;
    // One end in front and one behind: the point where the segment meets the plane can itself
    // begin or end a hidden stretch.
    if (s1 == -s2 && s1 != 0) {
        const PointRecord behind = s1 == 1 ? p2 : p1;
        double x = 0, y = 0, z = 0;
        // The intersection may rotate the points it is given: it works on a copy.
        m_ring.assign(ring, ring + n + 1);
        const int hit = IntersectSegmentPolygonXYZ(m_ring.data(), n, p1, p2, &x, &y, &z, 1, 1);
        if (hit >= 1) {
            append(x, y);
            t1 = PointRecord{x, y, z, 1.0};
            t2 = behind;
        } else if (hit == 0) {
            // The meeting point alone does not settle this case. A point half a pixel further
            // along the segment, towards the end behind, is tried, and the crossing counts only if
            // that point is inside the face.
            PointRecord probe{x, y, z, 1.0};
            if (axis == 1) {
                probe.x = x + (behind.x > x ? kHalfPixel : -kHalfPixel);
                probe.y = p1.y + (probe.x - p1.x) * m;
            } else {
                probe.y = y + (behind.y > y ? kHalfPixel : -kHalfPixel);
                probe.x = p1.x + (probe.y - p1.y) * m;
            }
            t1 = probe;
            t2 = behind;
            if (inside(probe.x, probe.y) == 1)
                append(x, y);
        } else {
            // The segment passes the face's plane beside the face (or a warped mesh cell
            // reports no crossing): only the stretch behind the plane can be covered, so the
            // test runs from where the segment meets the plane to the end behind it.
            const double t = m1 / (m1 - m2);
            t1 = PointRecord{p1.x + t * (p2.x - p1.x), p1.y + t * (p2.y - p1.y),
                             p1.z + t * (p2.z - p1.z), 1.0};
            t2 = behind;
        }
    }

    // Each pass takes the edge from r[i - 1] to r[i]. The number of crossings decides which
    // stretches are hidden, so a vertex shared by two edges must not count twice, nor one where
    // the outline only touches L.
    for (int i = 2; i <= n; ++i) {
        double x = 0, y = 0;
        const int hit = Intersect(r[i - 1], r[i], t1, t2, &x, &y);
        if (hit == 1) {
            append(x, y);
        } else if (hit > 1 && (hit & 2)) {
            // At the edge's start vertex: it counts when the face passes through L there.
            double cx = 0, cy = 0;
            // The chord between the vertex's two neighbours crosses L only if they lie on opposite
            // sides of it.
            const int through = Intersect(l1, l2, r[i - 2], r[i], &cx, &cy);
            if (through == 1) {
                append(x, y);
            } else if (through > 1) {
                // A neighbour lies on L itself, so the chord is taken from one vertex further
                // back. For i = 2 in a square, vertex is (-1 + 4) % 4 = 3 and before is 2.
                const int vertex = ((i - 3) % vertices + vertices) % vertices; // entry i - 2
                const int before = (vertex - 1 + vertices) % vertices;
                if (Intersect(l1, l2, r[before + 1], r[i], &cx, &cy) == 1)
                    append(x, y);
            }
        } else if (hit < -1) {
            double cx = 0, cy = 0;
            // The chord joins the points before and after this edge. If it does not cross L, the
            // next edge is skipped, and with it a crossing at its start vertex.
            if (Intersect(l1, l2, r[i - 2], r[i + 1], &cx, &cy) != 1)
                ++i;
        }
    }
    const int k = int(crossings.size());
    // The crossings so far include p1; sorting adds p2, so count is at least 2 and the indexing
    // below is within the list.
    count = SortCrossings(crossings, k, p1, p2, axis);

    auto coord = [&](const PointRecord& p) { return axis == 1 ? p.x : p.y; };
    if (s1 == 1) {
        result = 1;
    } else if (s2 == 1) {
        // The last stretch is visible and the rest follows by turns: 3 points make 2 stretches, so
        // the first is hidden (2); 4 points make 3, so the first is visible (1).
        result = (count % 2) + 1;
    } else {
        const double firstLength = std::fabs(coord(crossings[1]) - coord(crossings[0]));
        const double lastLength = std::fabs(coord(crossings[std::size_t(count) - 1]) -
                                            coord(crossings[std::size_t(count) - 2]));
        // Neither end is in front, so points inside the stretches are probed, starting from the
        // longer of the two end stretches. The first midpoint clearly inside or outside the face
        // settles all stretches, since they alternate.
        if (firstLength >= lastLength) {
            for (int j = 0; j + 1 < count && result == 0; ++j) {
                const PointRecord& u = crossings[std::size_t(j)];
                const PointRecord& v = crossings[std::size_t(j) + 1];
                const int in = inside((u.x + v.x) / 2, (u.y + v.y) / 2);
                if (in == 1)
                    result = ((j + 1) % 2) + 1;
                else if (in == -1)
                    result = (j % 2) + 1;
            }
            if (result == 0) {
                const PointRecord& u = crossings[0];
                const PointRecord& v = crossings[1];
                // All midpoints fell on the boundary, so a point a tenth of the way into the end
                // stretch is tried.
                const int in = inside((9 * u.x + v.x) / 10, (9 * u.y + v.y) / 10);
                if (in == 0)
                    return 0; // every probe on the boundary: the face hides nothing
                result = in == 1 ? 2 : 1;
            }
        } else {
            for (int j = count - 1; j >= 1 && result == 0; --j) {
                const PointRecord& u = crossings[std::size_t(j) - 1];
                const PointRecord& v = crossings[std::size_t(j)];
                const int in = inside((u.x + v.x) / 2, (u.y + v.y) / 2);
                if (in == 1)
                    result = (j % 2) + 1;
                else if (in == -1)
                    result = ((j + 1) % 2) + 1;
            }
            if (result == 0) {
                const PointRecord& u = crossings[std::size_t(count) - 1];
                const PointRecord& v = crossings[std::size_t(count) - 2];
                const int in = inside((9 * u.x + v.x) / 10, (9 * u.y + v.y) / 10);
                if (in == 0)
                    return 0;
                // Counted back from the end: with count = 3 and the last stretch hidden, the first
                // is visible and the result is (4 % 2) + 1 = 1.
                result = in == 1 ? ((count + 1) % 2) + 1 : (count % 2) + 1;
            }
        }
    }
    // With no crossing between the ends the one hidden stretch is the whole segment.
    if (result == 2 && count <= 2)
        result = -1;
    return result;
}

// Takes p1 followed by k - 1 unsorted crossings and leaves k + 1 points: p1, the crossings
// ascending along the axis, p2. Without crossings only the two ends remain.
int CTarvHide::SortCrossings(std::vector<PointRecord>& list, int k, const PointRecord& p1,
                             const PointRecord& p2, int axis)
{
    if (k <= 1) {
        list.assign({p1, p2});
        return 2;
    }
    list.resize(std::size_t(k) + 1);
    auto coord = [&](const PointRecord& p) { return axis == 1 ? p.x : p.y; };
    for (int i = 1; i < k - 1; ++i) {
        int smallest = i;
        for (int j = i + 1; j < k; ++j)
            if (coord(list[std::size_t(j)]) < coord(list[std::size_t(smallest)]))
                smallest = j;
        std::swap(list[std::size_t(i)], list[std::size_t(smallest)]);
    }
    list[0] = p1;
    list[std::size_t(k)] = p2;
    const double c1 = coord(p1);
    const double c2 = coord(p2);
    for (int i = 1; i < k; ++i) {
        PointRecord& p = list[std::size_t(i)];
        // Crossings were found in x and y only, so their depth is interpolated: from z = 10 at 0
        // to z = 30 at 100, a crossing at 25 gets z = 15. TestFace has made sure that c1 and c2
        // differ.
        p.z = p1.z + (coord(p) - c1) * (p1.z - p2.z) / (c1 - c2);
    }
    return k + 1;
}

// Removes every second stretch: parity 1 takes points 0-1, 2-3 and so on, parity 2 takes 1-2, 3-4.
// Returns 0 when no piece is left, and then a and b keep their values.
int CTarvHide::SubtractHidden(const std::vector<PointRecord>& list, int count, int axis, int parity,
                              PointRecord& a, PointRecord& b, std::vector<PointRecord>& pieces)
{
    for (int t = parity; t < count; t += 2)
        RemoveInterval(list[std::size_t(t) - 1], list[std::size_t(t)], axis, pieces);
    if (pieces.empty())
        return 0;
    a = pieces.front();
    b = pieces.back();
    return 1;
}

// Cuts the stretch from p to q out of the sorted pairs, which may shorten, split or drop pieces.
// The number of entries stays even.
void CTarvHide::RemoveInterval(PointRecord p, PointRecord q, int axis,
                               std::vector<PointRecord>& pieces)
{
    double s = Along(p, axis);
    double t = Along(q, axis);
    // The crossings run in order along TestFace's axis, which can be the opposite direction along
    // this one.
    if (t < s) {
        std::swap(p, q);
        std::swap(s, t);
    }
    const int count = int(pieces.size());
    int first = -1;
    for (int i = 0; i < count && first < 0; ++i)
        if (Along(pieces[std::size_t(i)], axis) >= s)
            first = i;
    int last = -1;
    for (int i = count - 1; i >= 0 && last < 0; --i)
        if (Along(pieces[std::size_t(i)], axis) <= t)
            last = i;
    // The stretch lies wholly beyond the last piece or before the first.
    if (first < 0 || last < 0)
        return;
    // No piece end falls within the stretch. An odd first means it lies inside one piece, which is
    // split: {0, 10} less 3 to 5 becomes {0, 3, 5, 10}. An even first means it lies in a gap.
    if (last == first - 1) {
        if (first % 2 == 1)
            pieces.insert(pieces.begin() + first, {p, q});
        return;
    }
    // An odd entry ends a piece reaching into the stretch and is pulled back to p; an even one
    // begins a piece there and must go, so first steps back to include it in the erase. The other
    // end works in mirror image: {0, 10, 20, 30} less 5 to 25 becomes {0, 5, 25, 30}.
    if (first % 2 == 1)
        pieces[std::size_t(first)] = p;
    else
        --first;
    if (last % 2 == 0)
        pieces[std::size_t(last)] = q;
    else
        ++last;
    // Entries strictly between first and last are dropped. For {0, 10} less 0 to 10, first is -1
    // and last is 2, so both go and the list is empty.
    const int gap = last - first - 1;
    if (gap > 0)
        pieces.erase(pieces.begin() + (first + 1), pieces.begin() + last);
}

void CTarvHide::DrawPiece(DeviceContext& dc, CTarvView& view, double x0, double y0, double x1,
                          double y1)
{
    (void)view;
    DCRect clip;
    // Without a usable clip box a fixed large area stands in for it.
    if (dc.GetClipBox(clip) == NULLREGION || clip.IsEmpty())
        clip = DCRect{-3000, -3000, 3000, 3000};
    // Clipping comes before the conversion to int, so far-off coordinates are cut to the area
    // first.
    if (ClipLine2D(&x0, &y0, &x1, &y1, clip.left, clip.top, clip.right, clip.bottom) == -1)
        return;
    dc.MoveTo(int(x0), int(y0));
    dc.LineTo(int(x1), int(y1));
    if (m_mirror) {
        m_mirror->MoveTo(int(x0) - m_mirrorOffset.x, int(y0) - m_mirrorOffset.y);
        m_mirror->LineTo(int(x1) - m_mirrorOffset.x, int(y1) - m_mirrorOffset.y);
    }
}

// Gives each point a bit per side it lies beyond (1 and 4 for x, 2 and 8 for y) and ANDs them. A
// nonzero result means all points are beyond the same side: codes 1 and 3 give 1. Codes 1 and 4
// give 0, which does not prove that the row enters the rectangle. An empty row gives 15.
int CTarvHide::RowOutcode(const PointRecord* points, int count, double xMin, double xMax,
                          double yMin, double yMax)
{
    int code = 15;
    for (int i = 0; i < count; ++i) {
        const PointRecord& p = points[i];
        int c = p.x < xMin ? 1 : p.x > xMax ? 4 : 0;
        c |= p.y < yMin ? 2 : p.y > yMax ? 8 : 0;
        code &= c;
        if (code == 0)
            return 0;
    }
    return code;
}
