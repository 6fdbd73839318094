// Meshes through picked curves (Connect, ConnectC, ConnectS) and over three or four boundary
// curves (Patch), with the Connect commands' worker.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "commands/CommandEngine.h"
#include "commands/Feedback.h"
#include "commands/Snaps.h"
#include "display/Tessellation.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "modelling/CTarvCmdSave.h"
#include "modelling/MeshWriter.h"
#include "modelling/Resampling.h"

namespace {

constexpr uint16_t kConnectC = 10200;
constexpr uint16_t kConnectS = 10201;
// Type of the resampled curves that Connect keeps in the store while it works; they are removed
// again before it reports success.
constexpr uint16_t kTemporary = 255;
constexpr uint16_t kRow = 33;
constexpr uint16_t kConnectMask = 0x1D; // lines, curves, circles and arcs, faces
// Differs from kConnectMask only in lacking bit 0x10, so a face cannot be picked as a Patch
// boundary.
constexpr uint16_t kPatchMask = 0x0D;   // lines, curves, circles and arcs
constexpr double kPickTolerance = 5.0;
// Rows and boundaries hold 200 points.
constexpr int kMostListPoints = 200;
constexpr int kMostPicks = 200;

double Distance(const PointRecord& a, const PointRecord& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Decides two things in Connect: these types start at their point nearest the pick and are
// resampled as open polylines, while other types start at the picked segment and are resampled as
// closed ones.
bool IsCurveType(uint16_t type)
{
    return type == 4 || type == 11 || type == 12 || type == 16;
}

// Returns 0 when nothing lies within the tolerance. The single position fills all three probe
// points, and both outputs are reset before the search.
int PickCurve(CTarvView* view, CTarvDoc& doc, const PointRecord& at, uint16_t mask, int32_t& entity,
              int16_t& segment)
{
    PointRecord probe[3] = {at, at, at};
    int16_t code = 0;
    entity = -1;
    segment = 0;
    return PickNearestSegment(view, doc, probe, entity, segment, code, mask, kPickTolerance,
                              nullptr, -1);
}

// The displacement of the path from its chord at the fraction f of its length between the
// path points at the two picks. Without a path point at the first pick it stays 0.
PointRecord PathOffset(const std::vector<PointRecord>& path, const PointRecord& from,
                       const PointRecord& to, double f)
{
    PointRecord o{0.0, 0.0, 0.0, 0.0};
    const int n = int(path.size());
    int s = -1;
    // Picks are matched to path points by position, within 0.01; the first match wins.
    for (int i = 0; i < n; ++i)
        if (Distance(path[size_t(i)], from) < 0.01) {
            s = i;
            break;
        }
    if (s < 0)
        return o;
    // If the second pick is not found on the path, the path's last point stands in for it. The
    // search starts behind s, so the stretch never runs backwards.
    int e = n - 1;
    for (int i = s + 1; i < n; ++i)
        if (Distance(path[size_t(i)], to) < 0.01) {
            e = i;
            break;
        }
    double lp = 0.0;
    for (int r = s; r < e; ++r)
        lp += Distance(path[size_t(r)], path[size_t(r + 1)]);
    const PointRecord& as = path[size_t(s)];
    const PointRecord c{path[size_t(e)].x - as.x, path[size_t(e)].y - as.y,
                        path[size_t(e)].z - as.z, 0.0};
    const double sc = f * lp;
    double acc = 0.0;
    for (int r = s; r < e; ++r) {
        const PointRecord& a = path[size_t(r)];
        const PointRecord& b = path[size_t(r + 1)];
        const double len = Distance(a, b);
        // The strict comparison means len and lp are above zero whenever the divisions below run;
        // a stretch without length leaves the offset at 0.
        if (acc + len > sc) {
            const double u = (sc - acc) / len;
            // Position on the path minus the position at the same fraction of the chord. Path
            // (0,0), (3,4), (6,0) with f = 0.5: lp is 10 and sc 5, the second leg is taken with u
            // = 0, and the offset is (3,4) - (3,0) = (0,4).
            o.x = (a.x - as.x) + u * (b.x - a.x) - c.x * sc / lp;
            o.y = (a.y - as.y) + u * (b.y - a.y) - c.y * sc / lp;
            o.z = (a.z - as.z) + u * (b.z - a.z) - c.z * sc / lp;
            break;
        }
        acc += len;
    }
    return o;
}

std::vector<PointRecord> EntityPoints(const CTarvDoc& doc, int32_t e)
{
    std::vector<PointRecord> out;
    int n = 0;
    doc.GetEntityPointList(e, out, n);
    // The list is cut or grown to the reported count, with a negative count taken as empty, so
    // callers can rely on size().
    out.resize(size_t(n > 0 ? n : 0));
    return out;
}

} // namespace

int RunConnectCommand(CTarvDoc& doc, uint16_t id, uint32_t, PointRecord* points, int count)
{
    return CTarvCmdSave(doc, ActiveViewOf(doc)).ConnectCurves(count, points, id);
}

// The worker only appends to the store until just before it returns 1. Cutting both counts back
// therefore drops its temporaries and any half-written mesh without touching older entities.
int CTarvCmdSave::ConnectCurves(int count, PointRecord* points, uint16_t id)
{
    // The dispatcher of these commands keeps what a failed step added: give it back here.
    CTarvDoc& doc = *m_document;
    const int32_t entities = doc.GetEntityCount();
    const int32_t pointsBefore = doc.GetPointCount();
    const int result = ConnectCurvesInStore(count, points, id);
    if (result != 1) {
        doc.SetEntityCount(entities);
        doc.SetPointCount(pointsBefore);
    }
    return result == 1 ? 1 : 0;
}

// Finds a curve at each pick, resamples every curve to m points in a temporary entity, then writes
// those as mesh rows with b blended rows between neighbours. Three curves with nSurf = 10 and b =
// 2 give 3 + 2 * 2 = 7 rows of 11 points.
int CTarvCmdSave::ConnectCurvesInStore(int count, PointRecord* points, uint16_t id)
{
    const CTarvApp& app = GetTarvApp();
    const int nSurf = app.ConnectNSurf;
    const int b = app.ConnectNBreak;
    // A playing macro's values arrive unchecked: resampling divides by m - 1, rows hold 200
    // points, and a negative break count would announce fewer rows than follow.
    if (points == nullptr || count < 2 || count > kMostPicks || nSurf < 1 ||
        nSurf >= kMostListPoints || b < 0)
        return 0;
    CTarvDoc& doc = *m_document;
    // nSurf counts intervals, so the highest accepted value, 199, fills a row of exactly 200
    // points.
    const int m = nSurf + 1;
    std::vector<PointRecord> picks(points, points + count);
    // The path is a separate copy because tessellation replaces its points, while picks must stay
    // as entered for the search. With only two picks it stays a straight line, and PathOffset then
    // yields 0.
    std::vector<PointRecord> path(points, points + count);
    if (id == kConnectC && count > 2)
        TessellateCurve(path, nullptr);
    const int32_t first = doc.GetEntityCount();

    std::vector<int32_t> entities;
    std::vector<int16_t> segments;
    std::vector<PointRecord> q;
    for (int i = 0; i < count; ++i) {
        int32_t entity = -1;
        int16_t segment = 0;
        if (!PickCurve(m_view, doc, picks[size_t(i)], kConnectMask, entity, segment)) {
            // Plain Connect needs a curve at every pick. ConnectC and ConnectS may miss at an
            // inner pick: for ConnectC that point still bends the path, for ConnectS it simply
            // drops out. The first and last picks must always hit.
            if (id != kConnectC && id != kConnectS)
                return 0;
            if (i == 0 || i == count - 1)
                return 0;
            continue;
        }
        // The three lists grow together, so index i means the same curve in each of them; after a
        // missed pick it no longer matches the index in picks.
        entities.push_back(entity);
        segments.push_back(segment);
        q.push_back(picks[size_t(i)]);
    }
    const int n = int(entities.size());
    if (n < 2)
        return 0;

    std::vector<PointRecord> curve, aligned, resampled(static_cast<size_t>(m));
    // These live outside the loop and go into every AlignCurvePair call, so the curves have to be
    // handled in pick order and the values must not be reset between them.
    double rx = 0.0, ry = 0.0, rz = 0.0;
    std::vector<int32_t> temporaries;
    for (int i = 0; i < n; ++i) {
        const uint16_t type = ReadCurvePoints(doc, m_view, entities[size_t(i)], curve, true);
        if (curve.empty())
            return 0;
        int start = 0;
        if (IsCurveType(type)) {
            // A negative best means no distance has been taken yet. On equal distances the earlier
            // point stays, and an exact hit ends the search.
            double best = -1.0;
            for (size_t k = 0; k < curve.size(); ++k) {
                const double d = Distance(curve[k], q[size_t(i)]);
                if (best < 0.0 || d < best) {
                    best = d;
                    start = int(k);
                }
                if (d == 0.0)
                    break;
            }
        } else {
            start = segments[size_t(i)];
        }
        aligned.assign(curve.size(), PointRecord{});
        int alignedCount = 0;
        if (!AlignCurvePair(curve.data(), int(curve.size()), aligned.data(), alignedCount, i, start,
                            rx, ry, rz))
            return 0;
        int out = 0;
        // Either way the result has m points, which is what lets point j of one curve be joined to
        // point j of the next.
        const int ok =
            IsCurveType(type)
                ? ResamplePolyline(aligned.data(), alignedCount, resampled.data(), m, out)
                : ResampleClosedPolyline(aligned.data(), alignedCount, resampled.data(), m, out);
        if (!ok || doc.AddEntityWithPoints(kTemporary, resampled.data(), m, std::string()) != 1)
            return 0;
        // A new entity is the last one in the store. The index stays valid because nothing is
        // removed until all rows are written.
        temporaries.push_back(doc.GetEntityCount() - 1);
    }

    // Every temporary is already stored before the first row is added, so no foreign entity can
    // come between a mesh header and its rows.
    MeshWriter mesh(doc);
    std::vector<PointRecord> current, previous, row(static_cast<size_t>(m));
    std::vector<std::vector<PointRecord>> strandPaths;
    if (id == kConnectS && b > 0) {
        // One path per point index, through that point of every picked curve.
        strandPaths.assign(static_cast<size_t>(m), {});
        for (int j = 0; j < m; ++j) {
            std::vector<PointRecord>& strand = strandPaths[size_t(j)];
            for (int p = 0; p < n; ++p) {
                PointRecord pt;
                // Strand j collects point j of each temporary in pick order, so it runs across the
                // curves rather than along one.
                doc.GetEntityPoint(temporaries[size_t(p)], j, pt);
                strand.push_back(pt);
            }
            int more = 0;
            TessellateCurve(strand, &more);
        }
    }
    for (int i = 0; i < n; ++i) {
        current = EntityPoints(doc, temporaries[size_t(i)]);
        // Blending below indexes current, previous and row up to m, so a curve read back with
        // another count ends the command.
        if (int(current.size()) != m)
            return 0;
        if (i > 0 && b > 0) {
            std::vector<PointRecord> before;
            if (id == kConnectS)
                before = EntityPoints(doc, temporaries[size_t(i - 1)]);
            for (int k = 0; k < b; ++k) {
                // Weight of the current curve against the previous one. With b = 3, f is 0.25, 0.5
                // and 0.75; it never reaches 0 or 1, so the curves' own rows are not doubled.
                const double f = double(k + 1) / (b + 1), t = 1.0 - f;
                PointRecord o{0.0, 0.0, 0.0, 0.0};
                // ConnectC shifts the whole row by one offset, ConnectS works out an offset for
                // each point, and plain Connect keeps zero, which gives straight blends.
                if (id == kConnectC)
                    o = PathOffset(path, q[size_t(i - 1)], q[size_t(i)], f);
                for (int j = 0; j < m; ++j) {
                    if (id == kConnectS)
                        o = PathOffset(strandPaths[size_t(j)], before[size_t(j)],
                                       current[size_t(j)], f);
                    const PointRecord& c = current[size_t(j)];
                    const PointRecord& r = previous[size_t(j)];
                    // With f = 0.25, a previous x of 0 and a current x of 8 give 2, plus the
                    // offset.
                    row[size_t(j)] = PointRecord{f * c.x + t * r.x + o.x, f * c.y + t * r.y + o.y,
                                                 f * c.z + t * r.z + o.z, 1.0};
                }
                // Every inserted row blends from the previous curve's row, not the last row.
                if (!mesh.AddRow(row.data(), m))
                    return 0;
            }
        }
        // The curve's own row follows the rows blended towards it, so the rows reach the writer in
        // order along the mesh.
        if (!mesh.AddRow(current.data(), m))
            return 0;
        previous = current;
    }

    for (int32_t e : temporaries) {
        DrawOrEraseEntity(doc, e, 1, 0, 0);
        // Only flagged here; the removal itself waits for the call below.
        doc.SetEntityFlags(e, 0x81);
    }
    // Of the entities added since first, this leaves the mesh headers to be drawn.
    for (int32_t e = first; e < doc.GetEntityCount(); ++e)
        if (doc.GetEntityType(e) != kRow && doc.GetEntityType(e) != kTemporary)
            DrawEntityInAllViews(doc, e, 0);
    // Removal comes last because both loops above address entities by index, and removing some of
    // them can shift the others.
    doc.RemoveFlaggedEntities(0x81, 1);
    return 1;
}

// Builds a Patch mesh. Bit 4 of flags says that the curves come as entity indices; otherwise they
// are searched at the picks. The curves are sorted into sides by their shared ends, then each row
// spans from left to right with a shape blended between bottom and top.
int CTarvCmdSave::MeshThroughCurves(int flags, int count, const PointRecord* picks,
                                    const int32_t* entities)
{
    const CTarvApp& app = GetTarvApp();
    const int along = app.PatchNPlane[0], across = app.PatchNPlane[1];
    // Patch divides by U - 1 and V - 1; rows and boundaries hold 200 points.
    if (count < 3 || count > 4 || along < 1 || across < 1 || along >= kMostListPoints ||
        across >= kMostListPoints)
        return 0;
    if ((flags & 4) ? entities == nullptr : picks == nullptr)
        return 0;
    CTarvDoc& doc = *m_document;
    // The settings count intervals: 10 along and 5 across give 6 rows of 11 points.
    const int u = along + 1, v = across + 1;
    int32_t curves[4] = {-1, -1, -1, -1};
    for (int k = 0; k < count; ++k) {
        if (flags & 4) {
            curves[k] = entities[k];
            if (curves[k] < 0 || curves[k] >= doc.GetEntityCount())
                return 0;
        } else {
            int16_t segment = 0;
            if (!PickCurve(m_view, doc, picks[k], kPatchMask, curves[k], segment))
                return 0;
        }
    }

    // Slots other than 1, 2, 4 and 8 stay empty.
    std::vector<PointRecord> sides[9]; // indexed by the side bits 1, 2, 4, 8
    std::vector<PointRecord> pts;
    PointRecord start, end;
    for (int k = 0; k < count; ++k) {
        ReadCurvePoints(doc, m_view, curves[k], pts, false);
        if (pts.empty())
            return 0;
        int side = 4;
        bool reversed = false;
        // The first curve is the bottom and fixes both reference ends. A curve touching its start
        // becomes the left side, one touching its end the right, and one touching neither the top.
        if (k == 0) {
            side = 1;
            start = pts.front();
            end = pts.back();
        } else if (Distance(pts.front(), start) <= 0.1) {
            side = 8;
        } else if (Distance(pts.back(), start) <= 0.1) {
            // Left and right have to run away from the bottom, so a curve that arrives at the
            // shared corner with its last point is turned round.
            side = 8;
            reversed = true;
        } else if (Distance(pts.front(), end) <= 0.1) {
            side = 2;
        } else if (Distance(pts.back(), end) <= 0.1) {
            side = 2;
            reversed = true;
        }
        if (reversed)
            std::reverse(pts.begin(), pts.end());
        // Left and right supply one point per row, bottom and top one point per column.
        const int want = side == 8 || side == 2 ? v : u;
        std::vector<PointRecord> boundary(static_cast<size_t>(want));
        int out = 0;
        if (!ResamplePolyline(pts.data(), int(pts.size()), boundary.data(), want, out))
            return 0;
        sides[side] = std::move(boundary);
    }
    std::vector<PointRecord>& bottom = sides[1];
    std::vector<PointRecord>& right = sides[2];
    std::vector<PointRecord>& top = sides[4];
    std::vector<PointRecord>& left = sides[8];
    // This also catches two curves falling on the same side: the later replaces the earlier, which
    // leaves another slot empty. Three curves must form bottom, left and right.
    if (bottom.empty() || right.empty() || left.empty() || (count == 4 && top.empty()))
        return 0;
    // The top has to run from left to right like the bottom, so its first point should be the one
    // nearer the left side's upper end.
    if (count == 4 && Distance(top.back(), left.back()) < Distance(top.front(), left.back()))
        std::reverse(top.begin(), top.end());

    // Both shapes from the origin to (0, 0, 1); a curve ending where it starts has no chord.
    auto normalise = [](std::vector<PointRecord>& list) {
        const PointRecord a = list.front(), z = list.back();
        const double chord = Distance(a, z);
        // Written as a negation so that a chord that is not a number is refused too.
        if (!(chord > 0.0))
            return false;
        PlaneRotation rot;
        PlaneRotationFromSegment(a, z, &rot);
        PointRecord origin = a;
        // The start point takes the same rotation as the list, so subtracting it afterwards puts
        // the first point exactly at the origin.
        RotateToPlane(origin, rot);
        for (PointRecord& p : list) {
            RotateToPlane(p, rot);
            // Dividing by the chord makes the shape independent of size: a bulge of 2 on a chord
            // of 10 becomes 0.2.
            p = PointRecord{(p.x - origin.x) / chord, (p.y - origin.y) / chord,
                            (p.z - origin.z) / chord, 1.0};
        }
        return true;
    };
    if (!normalise(bottom))
        return 0;
    if (count == 4) {
        if (!normalise(top))
            return 0;
    } else {
        top.assign(size_t(u), PointRecord{});
        // Three curves have no top, so a straight one is used: with u = 5 its z values are 0,
        // 0.25, 0.5, 0.75 and 1. The bottom's bulge thus fades out towards the upper rows.
        for (int i = 0; i < u; ++i)
            top[size_t(i)] = PointRecord{0.0, 0.0, double(i) / (u - 1), 1.0};
    }

    MeshWriter mesh(doc);
    std::vector<PointRecord> row(static_cast<size_t>(u));
    for (int r = 0; r < v; ++r) {
        const PointRecord p = left[size_t(r)], q = right[size_t(r)];
        // The row's own chord gives the scale that normalise took out.
        const double lr = Distance(p, q);
        PlaneRotation rot;
        PlaneRotationFromSegment(p, q, &rot);
        const double t = double(r) / (v - 1);
        // Both ends are copied from the boundaries rather than computed, so the mesh edge meets
        // those curves exactly.
        row[0] = p;
        row[size_t(u - 1)] = q;
        for (int j = 1; j < u - 1; ++j) {
            const PointRecord& bj = bottom[size_t(j)];
            const PointRecord& tj = top[size_t(j)];
            // With t = 0.25, a bottom bulge of 0.2, a straight top and lr = 10, the point stands
            // 0.75 * 0.2 * 10 = 1.5 off the chord.
            PointRecord d{((1.0 - t) * bj.x + t * tj.x) * lr, ((1.0 - t) * bj.y + t * tj.y) * lr,
                          ((1.0 - t) * bj.z + t * tj.z) * lr, 1.0};
            // Where left and right meet, lr is 0 and d is already zero. There is no direction to
            // rotate to, and the whole row falls on p.
            if (lr > 0.0)
                RotateFromPlane(d, rot);
            row[size_t(j)] = PointRecord{p.x + d.x, p.y + d.y, p.z + d.z, 1.0};
        }
        if (!mesh.AddRow(row.data(), u))
            return 0;
    }
    return 1;
}
