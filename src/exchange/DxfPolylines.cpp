// DXF polylines: straight runs, bulge arcs, thickness, polygon meshes and polyface meshes.
#include <cmath>
#include <vector>

#include "doc/CTarvDoc.h"
#include "exchange/CTvImport.h"
#include "geometry/Kernel.h"
#include "modelling/CircleCompletion.h"

namespace {

// Points collected before a straight run is flushed. The arrays hold one more, for the point that
// closes the polyline.
constexpr int kRunRoom = 200;

bool SamePoint(const PointRecord& a, const PointRecord& b)
{
    // Compares exactly, without tolerance; w plays no part.
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool IsDefaultExtrusion(const double e[3])
{
    // An exact test, so callers normalize the direction first; otherwise (0,0,2) would count as a
    // special extrusion.
    return e[0] == 0.0 && e[1] == 0.0 && e[2] == 1.0;
}

// The VERTEX groups of meshes: coordinates, flags, face numbers, layer and colour. The layer
// of a vertex keeps the colour its POLYLINE header set.
struct MeshVertex {
    PointRecord p{0.0, 0.0, 0.0, 1.0};
    // Tells a z of 0 in the file from a missing one, which takes the elevation instead.
    bool zGiven = false;
    bool hasX = false;
    int flags = 0;
    // Corner numbers of a polyface face, counted from 1; 0 means that the corner isn't used.
    int faces[4] = {0, 0, 0, 0};
    double bulge = 0.0;
    bool bulged = false;
};

// Reads one VERTEX up to the next entity. Returns 0 when a number can't be read or the reading of
// the groups fails, and callers then stop. headerColor is a copy, so a colour of the vertex's own
// doesn't reach the next vertex.
int ReadVertexGroups(CTvImport& w, MeshVertex& v, uint32_t headerColor)
{
    auto group = [&](int code) {
        if (code == 8) {
            SetDxfLayer(w);
            // Puts the colour back after the layer is set, so that the layer's own colour doesn't
            // replace the header's.
            w.currentColor = headerColor;
        } else if (code == 70 || (code >= 71 && code <= 74)) {
            int n = 0;
            if (!DxfInteger(w, -32767, 32767, n))
                return false;
            if (code == 70)
                v.flags = n;
            else
                v.faces[code - 71] = n < 0 ? -n : n;
        } else if (code == 10 || code == 20 || code == 30 || code == 38 || code == 39 ||
                   code == 42 || code == 62 || code == 210 || code == 220 || code == 230) {
            double x = 0.0;
            if (!DxfNumber(w, x))
                return false;
            SetDxfEntityValue(w, code, x);
            switch (code) {
            case 10:
                v.p.x = x;
                v.hasX = true;
                break;
            case 20:
                v.p.y = x;
                break;
            case 30:
                v.p.z = x;
                v.zGiven = true;
                break;
            case 42:
                // A smaller bulge counts as straight, since its arc would have a huge radius and
                // hardly leave the chord.
                if (std::fabs(x) > 1e-5) {
                    v.bulge = x;
                    v.bulged = true;
                }
                break;
            case 62:
                // A later layer group in the same vertex then restores this colour and not the
                // header's.
                headerColor = w.currentColor;
                break;
            }
        }
        return true;
    };
    // A vertex refused part way is dropped by every caller, whatever its z.
    const bool read = ReadDxfEntityGroups(w, group);
    // Done after all groups are read, so the order of z and elevation in the file doesn't matter.
    if (!v.zGiven)
        v.p.z = w.elevation;
    return read ? 1 : 0;
}

bool AtVertex(const CTvImport& w)
{
    return w.groupCode == 0 && DxfValueIs(w, "VERTEX");
}

// Passes over the groups up to and including SEQEND's (the next entity stays current).
void SkipToSeqEnd(CTvImport& w)
{
    while (w.groupCode >= 0) {
        if (w.groupCode == 0 && DxfValueIs(w, "SEQEND")) {
            ReadDxfGroup(w);
            return;
        }
        // Another entity before any SEQEND ends the skipping and is left current, so it isn't
        // lost. A negative group code ends the loop too.
        if (w.groupCode == 0 && !AtVertex(w))
            return;
        ReadDxfGroup(w);
    }
}

} // namespace

// Reads the POLYLINE header and passes the vertices to the reader its flags call for: 16 for a
// polygon mesh, 64 for a polyface mesh, otherwise lines and arcs. Returns 0 to stop the import.
int ReadDxfPolyline(CTvImport& w)
{
    // Cleared first, because a header without group 70 would otherwise keep the flags of the
    // polyline before it.
    w.polylineFlags = 0;
    int m = 0, n = 0;
    auto group = [&](int code) {
        if (code == 8) {
            SetDxfLayer(w);
        } else if (code == 70 || code == 71 || code == 72) {
            int v = 0;
            if (!DxfInteger(w, -32768, 32767, v))
                return false;
            if (code == 70)
                w.polylineFlags = int16_t(v);
            else
                (code == 71 ? m : n) = v;
        } else if (code == 10 || code == 20 || code == 30 || code == 38 || code == 39 ||
                   code == 40 || code == 41 || code == 62 || code == 210 || code == 220 ||
                   code == 230) {
            double v = 0.0;
            if (!DxfNumber(w, v))
                return false;
            SetDxfEntityValue(w, code, v);
            switch (code) {
            case 10:
            case 20:
            case 30:
                w.polylinePoint[(code - 10) / 10] = v;
                // Codes 10, 20 and 30 give the indices 0, 1 and 2.
                break;
            case 40:
                w.startWidth = v;
                break;
            case 41:
                w.endWidth = v;
                break;
            }
        }
        return true;
    };
    if (!ReadDxfEntityGroups(w, group))
        return 0;
    if ((w.polylineFlags & 16) != 0)
        return ReadDxfPolygonMesh(w, m, n);
    if ((w.polylineFlags & 64) != 0)
        return ReadDxfPolyfaceMesh(w);
    return ReadDxfPolylineVertices(w);
}

// Turns a run of points into entities: a polyline without thickness, a plane or a two-row mesh
// with it, widened afterwards if widths are set. With an extrusion other than the default the
// points in run are changed in place, so a caller that goes on from the last point must have saved
// it. The normalized extrusion stays in w.
int FlushDxfPolylineRun(CTvImport& w, PointRecord* run, int count, const double extrusion[3],
                        double thickness)
{
    // A single point makes nothing and counts as success; this happens when the first vertex
    // already starts an arc.
    if (count <= 1)
        return 1;
    // Copied before w.extrusion is written, because the argument may be that same array.
    double e[3] = {extrusion[0], extrusion[1], extrusion[2]};
    NormalizeVector(e, e);
    w.extrusion[0] = e[0];
    w.extrusion[1] = e[1];
    w.extrusion[2] = e[2];
    if (!IsDefaultExtrusion(e)) {
        Matrix4 m;
        DxfArbitraryAxis(e, m);
        for (int i = 0; i < count; ++i) {
            double p[3] = {run[i].x, run[i].y, run[i].z};
            CTvImport::TransformPoint(m, p, p);
            run[i] = PointRecord{p[0], p[1], p[2], 1.0};
        }
    }
    // Marks where the new entities begin, so that WidenDxfPolyline knows which ones to work on.
    const int32_t first = w.document->GetEntityCount();
    if (thickness == 0.0) {
        if (!AddDxfEntity(w, kImpPolyline, run, count))
            return 0;
    } else {
        const double t[3] = {thickness * e[0], thickness * e[1], thickness * e[2]};
        auto moved = [&](const PointRecord& p) {
            return PointRecord{p.x + t[0], p.y + t[1], p.z + t[2], 1.0};
        };
        // One segment becomes a closed rectangle. From (0,0,0) to (4,0,0) with thickness 3 along Z
        // the corners are (0,0,0), (4,0,0), (4,0,3), (0,0,3) and the first again.
        if (count == 2) {
            const PointRecord band[5] = {run[0], run[1], moved(run[1]), moved(run[0]), run[0]};
            if (!AddDxfEntity(w, kImpPlane, band, 5))
                return 0;
        } else {
            // Holds as many points as the caller's run may have, so count must not pass kRunRoom +
            // 1. The mesh header has to come directly before its two rows.
            PointRecord top[kRunRoom + 1];
            for (int i = 0; i < count; ++i)
                top[i] = moved(run[i]);
            if (!AddDxfEntity(w, kImpMeshHeader, nullptr, 2) ||
                !AddDxfEntity(w, kImpMeshRow, run, count) ||
                !AddDxfEntity(w, kImpMeshRow, top, count))
                return 0;
        }
    }
    if (w.startWidth != 0.0 || w.endWidth != 0.0)
        return WidenDxfPolyline(w, first, w.startWidth, w.endWidth);
    return 1;
}

// Adds the arc between two vertices. Bulge is the tangent of a quarter of the arc's angle,
// positive for counter-clockwise. An arc without width, thickness or extrusion becomes a circle
// entity, any other a run of short lines.
int AddDxfBulgeArc(CTvImport& w, const PointRecord& s, const PointRecord& e, double bulge)
{
    double dx = 0.0, dy = 0.0, chord = 0.0;
    Delta2D(s.x, s.y, e.x, e.y, &dx, &dy, &chord);
    // Coinciding vertices make no arc (its radius 0 would cut the widths to 0).
    if (!(chord > 1e-12))
        return 1;
    // Half the arc's angle. From (0,0) to (2,0) with bulge 0.41421 it is 45 degrees, its tangent
    // is 1, so d is 1 and the centre (1,1). Above a bulge of 1 the tangent turns negative and the
    // centre moves to the other side of the chord.
    const double half = 2.0 * std::atan(bulge);
    const double tanHalf = std::tan(half);
    const double d = std::fabs(tanHalf) < 1e-300 ? 0.0 : (chord / 2.0) / tanHalf;
    const double qx = (s.x + e.x) / 2.0;
    const double qy = (s.y + e.y) / 2.0;
    const PointRecord centre{qx - dy / chord * d, qy + dx / chord * d, s.z, 1.0};
    // Clockwise arcs swap their ends, so that from here on the arc runs counter-clockwise. Both
    // ends take the z of s, which keeps the arc level.
    PointRecord from = bulge >= 0.0 ? s : e;
    PointRecord to = bulge >= 0.0 ? e : s;
    from.z = to.z = s.z;
    double rx = 0.0, ry = 0.0, r = 0.0;
    Delta2D(centre.x, centre.y, to.x, to.y, &rx, &ry, &r);
    const bool plain = w.thickness == 0.0 && w.startWidth == 0.0 && w.endWidth == 0.0;
    double ext[3] = {w.extrusion[0], w.extrusion[1], w.extrusion[2]};
    NormalizeVector(ext, ext);
    if (plain && IsDefaultExtrusion(ext)) {
        PointRecord p[4] = {centre, from, to, PointRecord{}};
        int count = 3;
        // If the arc can't be completed, its points are set again and the fourth is placed at one
        // radius to the right and above the centre.
        if (!CompleteArcCentreStartEnd(p, &count)) {
            p[0] = centre;
            p[1] = from;
            p[2] = to;
            p[3] = PointRecord{centre.x + r, centre.y + r, centre.z, 1.0};
        }
        return AddDxfEntity(w, kImpCircle, p, 4);
    }
    // Widths, thickness or an extrusion: the arc as a run of its tessellation.
    double a0 = 0.0, a1 = 0.0;
    AngleOfVector2D(from.x - centre.x, from.y - centre.y, &a0);
    AngleOfVector2D(to.x - centre.x, to.y - centre.y, &a1);
    // The tessellation must not give more than these 32 points, and run below has the same size.
    double xs[32], ys[32];
    int n = 0;
    TessellateEllipseArc(centre.x, centre.y, a0, a1, r, r, 0.0, xs, ys, n, w);
    // At 1.8 times the radius half the width is 0.9 of it, so the inner edge of the band keeps a
    // small radius: with r = 10 the width ends at 18 and the inner edge at 1. The cut is made in
    // w, where FlushDxfPolylineRun reads the widths.
    if (w.startWidth > 1.8 * r)
        w.startWidth = 1.8 * r;
    if (w.endWidth > 1.8 * r)
        w.endWidth = 1.8 * r;
    PointRecord run[32];
    for (int i = 0; i < n; ++i)
        run[i] = PointRecord{xs[i], ys[i], s.z, 1.0};
    const double saved[3] = {w.extrusion[0], w.extrusion[1], w.extrusion[2]};
    return FlushDxfPolylineRun(w, run, n, saved, w.thickness);
}

// Splits the vertices into straight runs and arcs. For A, B with a bulge, C and D it flushes A-B
// as a run, adds the arc B-C and flushes C-D. Each pass first deals with the points collected so
// far and then reads the next vertex, so the end of the polyline is handled in the same place.
int ReadDxfPolylineVertices(CTvImport& w)
{
    PointRecord run[kRunRoom + 1];
    int count = 0;
    // State of the run: 0 is straight, 1 means the vertex just read starts an arc, 2 that an arc
    // waits for its end vertex, 3 that this end vertex has a bulge of its own.
    int q = 0;
    double pending = 0.0, lastBulge = 0.0;
    bool closed = false, haveVertex = false;
    PointRecord first{};
    const uint32_t headerColor = w.currentColor;
    for (;;) {
        if (w.PumpAndCheckCancel())
            return 0;
        const bool atVertex = AtVertex(w);
        // SEQEND, the end of the file or another entity ends the polyline.
        const bool atEnd = !atVertex;
        // Nothing is due while the run is straight, another vertex follows and there is room left.
        if (haveVertex && count > 0 && !(q == 0 && atVertex && count < kRunRoom)) {
            // Saved before the flush, which may transform run into world coordinates; the next
            // piece has to start from the untransformed point.
            const PointRecord last = run[count - 1];
            bool done = false;
            if (q == 1 || (q == 0 && atEnd)) {
                // Closes a straight end within the same run. At 200 points this uses the spare
                // place in the array.
                if (q == 0 && atEnd && closed && !SamePoint(last, first))
                    run[count++] = first;
                pending = lastBulge;
                if (!FlushDxfPolylineRun(w, run, count, w.extrusion, w.thickness))
                    return 0;
                if (atEnd && q == 0)
                    done = true;
                else
                    q = 2;
            } else if (q >= 2) {
                // run[0] is the vertex with the bulge and last the end of its arc. In state 3 the
                // end's own bulge becomes the pending one, as the next arc starts there.
                if (!AddDxfBulgeArc(w, run[0], last, pending))
                    return 0;
                if (q == 2) {
                    q = 0;
                } else {
                    q = 2;
                    pending = lastBulge;
                }
            } else {
                // Reached when a straight run is full: it is flushed, and the next one starts at
                // its last point, so the line has no gap.
                if (!FlushDxfPolylineRun(w, run, count, w.extrusion, w.thickness))
                    return 0;
            }
            if (done)
                break;
            run[0] = last;
            count = 1;
            // The closing piece belongs to the last vertex: an arc if its bulge is still pending,
            // otherwise a line of two points.
            if (atEnd && closed && !SamePoint(last, first)) {
                if (q > 0) {
                    if (!AddDxfBulgeArc(w, last, first, pending))
                        return 0;
                } else {
                    run[1] = first;
                    if (!FlushDxfPolylineRun(w, run, 2, w.extrusion, w.thickness))
                        return 0;
                }
            }
        }
        if (atEnd)
            break;
        MeshVertex v;
        if (!ReadVertexGroups(w, v, headerColor))
            return 0;
        haveVertex = true;
        if (v.bulged) {
            ++q;
            lastBulge = v.bulge;
        }
        // Control points of a spline frame and vertices without an x are not part of the drawn
        // line.
        if ((v.flags & 16) != 0 || !v.hasX || count >= kRunRoom)
            continue;
        run[count++] = v.p;
        // Keeps the first stored point for closing, as run[0] is overwritten by later pieces.
        if ((w.polylineFlags & 1) != 0 && !closed && count == 1) {
            closed = true;
            first = v.p;
        }
    }
    if (w.groupCode == 0 && DxfValueIs(w, "SEQEND"))
        ReadDxfGroup(w);
    return w.damagedLine == 0 ? 1 : 0;
}

// Builds a mesh header and its rows from m times n vertices. A mesh closed in N repeats the first
// point of each row, one closed in M repeats the first row: 4 by 3, closed both ways, makes 5 rows
// of 4 points.
int ReadDxfPolygonMesh(CTvImport& w, int m, int n)
{
    const bool closedM = (w.polylineFlags & 1) != 0;
    const bool closedN = (w.polylineFlags & 32) != 0;
    const int rowPoints = n + (closedN ? 1 : 0);
    const int members = m + (closedM ? 1 : 0);
    // Rows beyond the store's 255 points, or counts below 1, cannot be made.
    if (m < 1 || n < 1 || rowPoints > kMaxEntityPoints || members > kMaxEntityPoints) {
        ++w.skipped["POLYLINE (Netz)"];
        SkipToSeqEnd(w);
        return w.damagedLine == 0 ? 1 : 0;
    }
    const uint32_t headerColor = w.currentColor;
    // An import that stops inside the mesh takes the header and its rows back: a header
    // without all its rows would draw whatever entities come next as its rows.
    const int32_t entitiesBefore = w.document->GetEntityCount();
    const int32_t pointsBefore = w.document->GetPointCount();
    auto stop = [&] {
        w.document->SetEntityCount(entitiesBefore);
        w.document->SetPointCount(pointsBefore);
        return 0;
    };
    // Written first, because the rows must follow their header. The number of rows is provisional
    // and is set again at the end.
    if (!AddDxfEntity(w, kImpMeshHeader, nullptr, members))
        return stop();
    const int32_t header = w.document->GetEntityCount() - 1;
    int32_t firstRow = -1;
    int rows = 0;
    std::vector<PointRecord> row;
    row.reserve(size_t(rowPoints));
    while (AtVertex(w)) {
        if (w.PumpAndCheckCancel())
            return stop();
        MeshVertex v;
        if (!ReadVertexGroups(w, v, headerColor))
            return stop();
        // Surplus vertices are still read, so that the file position moves on, but not stored.
        if (rows >= m)
            continue;
        row.push_back(v.p);
        // A row is added once it is full; an unfinished one at the end of the file data is
        // dropped.
        if (int(row.size()) == n) {
            if (closedN)
                row.push_back(row.front());
            if (!AddDxfEntity(w, kImpMeshRow, row.data(), int(row.size())))
                return stop();
            if (firstRow < 0)
                firstRow = w.document->GetEntityCount() - 1;
            ++rows;
            row.clear();
        }
    }
    // The copied row already holds the closing point of N, so none is added here. It has to come
    // last, after all the rows read.
    if (closedM && firstRow >= 0) {
        EntityRecord record;
        std::vector<PointRecord> points;
        w.document->GetEntityWithPoints(firstRow, record, points);
        // Read back in drawing units: added as they are.
        if (!w.AddImportedEntity(kImpMeshRow, points.data(), int(points.size()), std::string()))
            return stop();
        ++rows;
    }
    // The header counts the rows the file really gave.
    w.document->SetEntityPointCount(header, rows);
    if (rows == 0)
        w.document->SetEntityFlags(header, 8);
    SkipToSeqEnd(w);
    return w.damagedLine == 0 ? 1 : 0;
}

// Reads the vertex positions and the faces that refer to them by number, and adds each face as a
// plane of its own. A face can use only positions that came before it.
int ReadDxfPolyfaceMesh(CTvImport& w)
{
    std::vector<PointRecord> vertices;
    const uint32_t headerColor = w.currentColor;
    while (AtVertex(w)) {
        if (w.PumpAndCheckCancel())
            return 0;
        MeshVertex v;
        if (!ReadVertexGroups(w, v, headerColor))
            return 0;
        // Tested before 128, because position vertices carry both bits while face records have 128
        // alone.
        if ((v.flags & 64) != 0) {
            // Face numbers are read up to 32767, so no face could refer to further positions.
            if (vertices.size() < 32767)
                vertices.push_back(v.p);
            continue;
        }
        if ((v.flags & 128) == 0)
            continue;
        const int known = int(vertices.size());
        // Without a fourth number the face is a triangle. The numbers 1, -2, 3 arrive as 1, 2, 3
        // and pick the vertices 0, 1 and 2.
        const int corners = v.faces[3] >= 1 ? 4 : 3;
        bool valid = true;
        PointRecord face[5];
        for (int k = 0; k < corners; ++k) {
            const int number = v.faces[k];
            if (number < 1 || number > known) {
                valid = false;
                break;
            }
            face[k] = vertices[size_t(number - 1)];
        }
        // A face with a missing or unknown corner is counted as skipped, and the reading goes on
        // with the next one.
        if (!valid) {
            ++w.skipped["VERTEX (Fl\xE4"
                        "che)"];
            continue;
        }
        if (!AddDxfEntity(w, kImpPlane, face, corners))
            return 0;
    }
    SkipToSeqEnd(w);
    return w.damagedLine == 0 ? 1 : 0;
}
