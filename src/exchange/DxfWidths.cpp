// DXF polyline widths: bands and slabs beside a polyline's centre line.
#include <cmath>
#include <vector>

#include "doc/CTarvDoc.h"
#include "exchange/CTvImport.h"
#include "geometry/Kernel.h"
#include "geometry/Polygon.h"

namespace {

// Turns polylines that carry a DXF width into flat bands or solid slabs. WidenDxfPolyline looks at
// the type of the stored entity, reads its centre line or lines and has OffsetDxfPolylineSides
// work out a left and a right side for them. That method offsets the segments one by one and
// leaves the corners to JoinDxfOffsetSegments. The sides then go back to the import worker as
// planes and mesh rows, and the source entities are flagged. Results are 1 for done or nothing to
// do and 0 when the new geometry could not be added.
constexpr int kSideRoom = 201;

PointRecord Scaled(const PointRecord& p, double f)
{
    return PointRecord{p.x * f, p.y * f, p.z * f, 1.0};
}

// The centre line of an entity as stored (drawing units).
std::vector<PointRecord> ReadPoints(CTvImport& w, int32_t entity)
{
    // An index outside the document gives an empty list, so callers may ask for first + 1 or first
    // + 2 without a range check and test the size instead.
    EntityRecord record;
    std::vector<PointRecord> points;
    if (entity >= 0 && entity < w.document->GetEntityCount())
        w.document->GetEntityWithPoints(entity, record, points);
    return points;
}

// The four side lists of a base line and a top line, then the six parts of a slab.
int AddSlab(CTvImport& w, const std::vector<PointRecord>& base, const std::vector<PointRecord>& top,
            double ws, double we)
{
    const int n = int(base.size());
    // Both lines must pair up point by point. A mismatch gives 0 before anything is added, and the
    // caller then leaves its source entities unflagged.
    if (n < 2 || int(top.size()) != n || n > kSideRoom)
        return 0;
    std::vector<PointRecord> bl(static_cast<size_t>(n)), br(bl), tl(bl), tr(bl);
    OffsetDxfPolylineSides(w, base.data(), bl.data(), br.data(), n, ws, we);
    OffsetDxfPolylineSides(w, top.data(), tl.data(), tr.data(), n, ws, we);
    int ok = 1;
    auto strip = [&](const std::vector<PointRecord>& a, const std::vector<PointRecord>& b) {
        // The add call stands before "&& ok" so that it still runs after an earlier failure; the
        // other way round, one refused part would drop the rest. The header carries the number of
        // rows, 2, and the two rows must follow it directly.
        ok = w.AddImportedEntity(kImpMeshHeader, nullptr, 2, std::string()) && ok;
        ok = w.AddImportedEntity(kImpMeshRow, a.data(), n, std::string()) && ok;
        ok = w.AddImportedEntity(kImpMeshRow, b.data(), n, std::string()) && ok;
    };
    // In order: the bottom, the top, the left wall and the right wall. With the two end caps
    // below, a slab comes to 14 entities: four strips of three and two planes.
    strip(bl, br);
    strip(tl, tr);
    strip(bl, tl);
    strip(br, tr);
    for (int k : {0, n - 1}) {
        // The cap runs round the slab's end at point k and repeats its first corner to close.
        const PointRecord cap[5] = {bl[size_t(k)], br[size_t(k)], tr[size_t(k)], tl[size_t(k)],
                                    bl[size_t(k)]};
        ok = w.AddImportedEntity(kImpPlane, cap, 5, std::string()) && ok;
    }
    return ok;
}

} // namespace

int WidenDxfPolyline(CTvImport& w, int32_t first, double startWidth, double endWidth)
{
    if (first < 0 || first >= w.document->GetEntityCount())
        return 1;
    // The centre lines are stored in drawing units: so are the widths.
    const double ws = startWidth * w.unitFactor;
    const double we = endWidth * w.unitFactor;
    // The type decides the shape: a polyline becomes a band, while a plane or a mesh, which
    // already has height, becomes a slab.
    const uint16_t type = w.document->GetEntityType(first);
    if (type == kImpPolyline) {
        const std::vector<PointRecord> centre = ReadPoints(w, first);
        const int n = int(centre.size());
        if (n < 2 || n > kSideRoom)
            return 1;
        std::vector<PointRecord> left(static_cast<size_t>(n)), right(left);
        OffsetDxfPolylineSides(w, centre.data(), left.data(), right.data(), n, ws, we);
        if (n == 2) {
            w.document->SetEntityFlags(first, 0x10);
            // Out along the left side and back along the right, so that the outline does not cross
            // itself.
            const PointRecord band[5] = {left[0], left[1], right[1], right[0], left[0]};
            return w.AddImportedEntity(kImpPlane, band, 5, std::string());
        }
        int ok = w.AddImportedEntity(kImpMeshHeader, nullptr, 2, std::string());
        ok = w.AddImportedEntity(kImpMeshRow, left.data(), n, std::string()) && ok;
        ok = w.AddImportedEntity(kImpMeshRow, right.data(), n, std::string()) && ok;
        if (ok)
            w.document->SetEntityFlags(first, 0x10);
        return ok;
    }
    if (type == kImpPlane) {
        const std::vector<PointRecord> p = ReadPoints(w, first);
        if (p.size() < 4)
            return 1;
        // The plane's corners run round its outline, so the top edge is taken as p[3], p[2] to run
        // the same way as the base p[0], p[1].
        const int ok = AddSlab(w, {p[0], p[1]}, {p[3], p[2]}, ws, we);
        if (ok)
            w.document->SetEntityFlags(first, 0x10);
        return ok;
    }
    if (type == kImpMeshHeader) {
        // The two rows are expected right behind their header. If one is missing its list is empty
        // and AddSlab returns 0.
        const std::vector<PointRecord> base = ReadPoints(w, first + 1);
        const std::vector<PointRecord> top = ReadPoints(w, first + 2);
        const int ok = AddSlab(w, base, top, ws, we);
        if (ok) {
            w.document->SetEntityFlags(first, 0x10);
            w.document->SetEntityFlags(first + 1, 0x10);
            w.document->SetEntityFlags(first + 2, 0x10);
        }
        return ok;
    }
    return 1;
}

// Fills left and right, which need room for n points like c. The half width changes evenly with
// the distance run: for widths 2 to 6 over segments of length 3 and 1 it goes from 1 to 2.5 to 3.
// The total length is therefore summed before any side is placed.
int OffsetDxfPolylineSides(CTvImport& w, const PointRecord* c, PointRecord* left,
                           PointRecord* right, int n, double ws, double we)
{
    if (n < 2)
        return 1;
    // The extrusion in drawing space (z turned to the drawing's hand).
    const double ext[3] = {w.extrusion[0], w.extrusion[1], w.extrusion[2] * w.zSign};
    double total = 0.0;
    std::vector<double> lengths(size_t(n - 1));
    for (int i = 0; i + 1 < n; ++i) {
        double dx = 0.0, dy = 0.0, dz = 0.0, l = 0.0;
        DeltaPoints3D(c[i], c[i + 1], &dx, &dy, &dz, &l);
        lengths[size_t(i)] = l;
        total += l;
    }
    const bool closed = c[0].x == c[n - 1].x && c[0].y == c[n - 1].y && c[0].z == c[n - 1].z;
    // Two points for a segment: its start at 2 * i and its end at 2 * i + 1. Neighbouring segments
    // have separate points at a shared corner until they are joined.
    std::vector<PointRecord> sl(size_t(2 * (n - 1))), sr(size_t(2 * (n - 1)));
    double h = ws / 2.0;
    for (int i = 0; i + 1 < n; ++i) {
        // A line of length 0 grows by nothing.
        const double inc = total > 0.0 ? lengths[size_t(i)] / total * (we / 2.0 - ws / 2.0) : 0.0;
        PointRecord a = c[i], b = c[i + 1];
        // The plane through the segment and the extrusion stands upright on the polyline, so a
        // shift off that plane is a shift sideways. A segment that runs along the extrusion, or
        // has no length, spans no such plane.
        const PointRecord third{b.x + 100.0 * ext[0], b.y + 100.0 * ext[1], b.z + 100.0 * ext[2],
                                1.0};
        const PointRecord plane[3] = {Scaled(a, 100.0), Scaled(b, 100.0), Scaled(third, 100.0)};
        PlaneRotation rot;
        PointRecord side[4] = {a, b, a, b};
        // A segment without a side plane keeps its own points as sides.
        if (PlaneOfPoints(plane, 3, &rot, 0)) {
            PointRecord seg[2] = {a, b};
            RotatePointsToPlane(seg, 2, rot, 1, 0.0);
            side[0] = seg[0];
            side[1] = seg[1];
            side[2] = seg[0];
            side[3] = seg[1];
            // In the rotated frame z measures the distance from the plane: plus is the left side,
            // minus the right.
            side[0].z += h;
            side[1].z += h + inc;
            side[2].z -= h;
            side[3].z -= h + inc;
            RotatePointsFromPlane(side, 4, rot, 1, 0.0);
        }
        sl[size_t(2 * i)] = side[0];
        sl[size_t(2 * i + 1)] = side[1];
        sr[size_t(2 * i)] = side[2];
        sr[size_t(2 * i + 1)] = side[3];
        h += inc;
    }
    left[0] = sl[0];
    right[0] = sr[0];
    left[n - 1] = sl[size_t(2 * (n - 2) + 1)];
    right[n - 1] = sr[size_t(2 * (n - 2) + 1)];
    // A single segment has no corner, and must not reach the closing join, which would join it to
    // itself if both points were equal.
    if (n == 2)
        return 1;
    for (int i = 1; i + 1 < n; ++i) {
        JoinDxfOffsetSegments(w, sl[size_t(2 * (i - 1))], sl[size_t(2 * (i - 1) + 1)],
                              sl[size_t(2 * i)], sl[size_t(2 * i + 1)], left[i]);
        JoinDxfOffsetSegments(w, sr[size_t(2 * (i - 1))], sr[size_t(2 * (i - 1) + 1)],
                              sr[size_t(2 * i)], sr[size_t(2 * i + 1)], right[i]);
    }
    // The last segment is joined to the first, and both ends of the list take that corner so that
    // the sides close as the centre line does.
    if (closed) {
        const size_t last = size_t(2 * (n - 2));
        JoinDxfOffsetSegments(w, sl[last], sl[last + 1], sl[0], sl[1], left[0]);
        JoinDxfOffsetSegments(w, sr[last], sr[last + 1], sr[0], sr[1], right[0]);
        left[n - 1] = left[0];
        right[n - 1] = right[0];
    }
    return 1;
}

// Finds the corner where two neighbouring side segments meet. For half width 1 round a right angle
// at (10, 0), the inner sides (0, 1)-(10, 1) and (9, 0)-(9, 10) meet at (9, 1).
void JoinDxfOffsetSegments(CTvImport&, const PointRecord& a0, const PointRecord& a1,
                           const PointRecord& b0, const PointRecord& b1, PointRecord& out)
{
    const PointRecord scaled[4] = {Scaled(a0, 100.0), Scaled(a1, 100.0), Scaled(b0, 100.0),
                                   Scaled(b1, 100.0)};
    PlaneRotation rot;
    if (!PlaneOfPoints(scaled, 4, &rot, 0)) {
        // Segments in one straight line span no plane. The half width at the end of one is that at
        // the start of the next, so the end point already fits.
        out = a1;
        return;
    }
    PointRecord p[4] = {a0, a1, b0, b1};
    RotatePointsToPlane(p, 4, rot, 1, 0.0);
    double x = 0.0, y = 0.0;
    const int hit = IntersectSegments2D(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x,
                                        p[3].y, &x, &y, 1);
    // Without an intersection the joint stays at the first segment's end; with one, it still keeps
    // that point's depth in the plane frame.
    PointRecord joint = p[1];
    if (hit >= 0) {
        joint.x = x;
        joint.y = y;
    }
    RotatePointsFromPlane(&joint, 1, rot, 1, 0.0);
    out = joint;
}
