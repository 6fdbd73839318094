// Sweeps, spirals and extrusions: each marked profile turned about an axis or dragged along a
// path into a mesh, with caps where the profile is a face.
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "geometry/Kernel.h"
#include "modelling/CTarvCmdSave.h"
#include "modelling/ExtrusionScaleNote.h"
#include "modelling/MeshWriter.h"
#include "modelling/Resampling.h"
#include "modelling/TurnAxis.h"

namespace {

// Builds meshes from the marked profiles by turning them about an axis, with or without a rise, or
// by moving them along a path. Circular and spiral sweeps differ in their settings and share
// SweepSelection; extrusions go through BuildExtrusion, which also accepts whole meshes and scales
// the rows from a list kept by the main frame. Both loops stop at the entity count taken at the
// start, so they do not pick up what they add. For each source the new entities are stamped
// together at the end with its attributes and, for faces and meshes, a fresh solid number.
constexpr uint16_t kFace = 31;
constexpr uint16_t kHeader = 32;
constexpr uint16_t kExtrudeVary = 10152;

bool IsSweepProfile(uint16_t type)
{
    // Mesh headers are not in this list: a sweep passes over them, while an extrusion tests for
    // them separately.
    return type == 1 || type == 4 || type == 11 || type == 12 || type == 16 || type == kFace;
}

double Distance(const PointRecord& a, const PointRecord& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The entities from first on take the source's attributes and the solid number.
void StampEntities(CTarvDoc& doc, int32_t first, const EntityRecord& source, int solid, bool sweep)
{
    // Each record is read, changed and written back, so the fields not named here keep their
    // values.
    for (int32_t e = first; e < doc.GetEntityCount(); ++e) {
        EntityRecord r;
        doc.GetEntity(e, r);
        r.material = source.material;
        r.color = source.color;
        r.layer = source.layer;
        // A sweep passes on the source's group; an extrusion clears it and passes on the smooth
        // setting instead.
        if (sweep) {
            r.group = source.group;
        } else {
            r.smooth = source.smooth;
            r.group = 0;
        }
        r.solid = uint16_t(solid);
        doc.PutEntity(e, r);
    }
    // Solid 0 stands for a source that is neither face nor mesh, so there is no number to
    // register.
    if (solid != 0)
        doc.UseSolidId(solid);
}

// Entry k - 1 of the scale list is the scale of path point k; missing entries count 1.0.
float ScaleOfPathPoint(int k)
{
    CMainFrame* frame = GetMainFrame();
    if (!frame || k < 1)
        return 1.0f;
    // The index is held to both the list's own size and kExtrudeVaryFactors. Path point 0 has no
    // entry and stays at scale 1.0.
    std::span<float> table = frame->ExtrudeVaryTable();
    if (size_t(k - 1) >= table.size() || k - 1 >= kExtrudeVaryFactors)
        return 1.0f;
    return table[size_t(k - 1)];
}

// Every extrusion ends with the list all 1.0, whether it built or not.
int EndExtrusion(int result)
{
    // Each return of BuildExtrusion passes through here. A return that skipped it would leave this
    // build's scales in the list for the next extrusion.
    GetTarvApp().ResetExtrudeVaryTable(1.0f);
    return result;
}

} // namespace

// The setting is in degrees and is passed on in radians as a float. SweepSelection accepts exactly
// four points, so it builds nothing if the axis could not be completed to that count.
int CTarvCmdSave::BuildCircularExtrusion(PointRecord* points, int count)
{
    if (points == nullptr)
        return 0;
    count = CompleteTurnAxis(points, count);
    const CTarvApp& app = GetTarvApp();
    return SweepSelection(points, count, app.SelectSweepNCopy,
                          float(app.SelectSweepAngle * kPi / 180.0), 0.0);
}

// Works like the circular sweep, with the offset as the rise of the whole sweep, not of one step
// or turn.
int CTarvCmdSave::BuildSpiralExtrusion(PointRecord* points, int count)
{
    if (points == nullptr)
        return 0;
    count = CompleteTurnAxis(points, count);
    const CTarvApp& app = GetTarvApp();
    return SweepSelection(points, count, app.SelectSpiralNCopy,
                          float(app.SelectSpiralAngle * kPi / 180.0), app.SelectSpiralOffset);
}

int CTarvCmdSave::SweepSelection(const PointRecord* points, int count, int steps, float angle,
                                 double rise)
{
    // The header counts steps + 1 rows: a macro's 0 or less builds nothing.
    if (points == nullptr || count != 4 || steps < 1 || !std::isfinite(angle) ||
        !std::isfinite(rise))
        return 0;
    CTarvDoc& doc = *m_document;
    const PointRecord shift{points[1].x - points[0].x, points[1].y - points[0].y,
                            points[1].z - points[0].z, 0.0};
    const auto [axis, ref, moved, base, radius, a0] = TurnFrameOf(points);
    const double dx = moved.x - ref.x, dy = moved.y - ref.y, dz = moved.z - ref.z;
    // Angle and rise are totals shared out over the steps: 90 degrees and a rise of 6 in 3 steps
    // give 30 degrees and 2 per step.
    const double stepAngle = double(angle) / steps;
    const double stepRise = rise / steps;
    // A full turn without rise ends where it began and needs no caps. The tolerance is there
    // because the angle arrives as a float and does not equal kTwoPi exactly. The start cap is
    // also left out when ref and moved coincide.
    const bool closes = std::fabs(double(angle) - kTwoPi) <= 0.0001 && rise == 0.0;
    const bool endCap = !closes;
    const bool startCap = !closes && (dx != 0.0 || dy != 0.0 || dz != 0.0);

    const int32_t before = doc.GetEntityCount();
    std::vector<PointRecord> profile, framed, row;
    for (int32_t e = 0; e < before; ++e) {
        const uint16_t type = doc.GetEntityType(e);
        if ((doc.GetEntityFlags(e) & 1) == 0 || !IsSweepProfile(type))
            continue;
        EntityRecord source;
        doc.GetEntity(e, source);
        const int solid = type == kFace ? doc.NewSolidId() : 0;
        // Taken before the start cap is added, so that StampEntities covers the caps as well as
        // the mesh.
        const int32_t first = doc.GetEntityCount();
        ReadCurvePoints(doc, m_view, e, profile, false);
        if (profile.empty())
            continue;
        const int n = int(profile.size());
        // framed keeps the unturned profile in the axis frame, and each step is computed from it,
        // so rounding does not build up. row holds the points being written out.
        framed = profile;
        for (PointRecord& p : framed)
            RotateToPlane(p, axis);
        row = profile;
        for (PointRecord& p : row) {
            p.x += shift.x;
            p.y += shift.y;
            p.z += shift.z;
        }
        // row still holds the shifted profile here, so the start cap matches the mesh's first row.
        if (type == kFace && startCap && !Add(kFace, row.data(), n))
            return 0;
        MeshWriter mesh(doc);
        if (!mesh.AddRow(row.data(), n))
            return 0;
        for (int k = 1; k <= steps; ++k) {
            // phi is how far the profile itself has turned about ref; a is where ref has got to on
            // the circle about base. The sums below turn each point by phi and then carry it along
            // with ref, while z gains stepRise per step.
            const double phi = k * stepAngle;
            const double a = a0 + phi;
            const double c = std::cos(phi), s = std::sin(phi);
            const double tx = base.x + radius * std::cos(a) - ref.x;
            const double ty = base.y + radius * std::sin(a) - ref.y;
            const double tz = dz + k * stepRise;
            for (int i = 0; i < n; ++i) {
                const PointRecord& q = framed[size_t(i)];
                const double qx = q.x - ref.x, qy = q.y - ref.y;
                PointRecord& p = row[size_t(i)];
                p.x = ref.x + qx * c - qy * s + tx;
                p.y = ref.y + qx * s + qy * c + ty;
                p.z = q.z + tz;
                p.w = q.w;
                RotateFromPlane(p, axis);
            }
            if (!mesh.AddRow(row.data(), n))
                return 0;
        }
        if (!mesh.FinishSweep())
            return 0;
        // After the loop row holds the last step's points, so the end cap matches the mesh's last
        // row.
        if (type == kFace && endCap && !Add(kFace, row.data(), n))
            return 0;
        StampEntities(doc, first, source, solid, true);
    }
    return 1;
}

int CTarvCmdSave::ExtrudeProfile(MeshWriter& mesh, uint16_t id, const PointRecord* path, int count,
                                 const PointRecord* row, int rowCount, double length)
{
    // The caller has already added the first row; this adds the rows for path points 1 onwards.
    // length must be the total over the same path, since l is measured against it.
    std::vector<PointRecord> out(static_cast<size_t>(rowCount));
    double s = 1.0, l = 0.0;
    for (int k = 1; k < count; ++k) {
        const double segment = Distance(path[k - 1], path[k]);
        l += segment;
        const double previous = s;
        // For kExtrudeVary the entry is the scale at the point itself. Otherwise the scale is
        // blended by distance from 1.0 at the start: with entry 0.5 at 4 of 10 units it is 0.5 *
        // 0.4 + 0.6 = 0.8. A path of length 0 keeps 1.0, which avoids the division.
        if (id == kExtrudeVary)
            s = ScaleOfPathPoint(k);
        else if (length > 0.0)
            s = ScaleOfPathPoint(k) * l / length + (length - l) / length;
        // A segment of length 0 adds no row unless the scale changes there.
        if (segment == 0.0 && (id != kExtrudeVary || s == previous))
            continue;
        for (int i = 0; i < rowCount; ++i) {
            const PointRecord& q = row[i];
            // The profile is scaled about path[0] and then shifted by the way from path[0] to
            // path[k]; it is not turned to follow the path. With path[0] at 0, path[k].x at 10 and
            // scale 0.5, x = 2 becomes 1 + 10 = 11.
            out[size_t(i)] =
                PointRecord{path[0].x + s * (q.x - path[0].x) + (path[k].x - path[0].x),
                            path[0].y + s * (q.y - path[0].y) + (path[k].y - path[0].y),
                            path[0].z + s * (q.z - path[0].z) + (path[k].z - path[0].z), q.w};
        }
        if (!mesh.AddRow(out.data(), rowCount))
            return 0;
    }
    return 1;
}

int CTarvCmdSave::BuildExtrusion(uint16_t id, const PointRecord* path, int count)
{
    // Path point k takes entry k - 1: the recorder writes the entries this build used.
    NoteExtrusionScales(id == kExtrudeVary ? count - 1 : 1);
    if (path == nullptr || count < 2)
        return EndExtrusion(0);
    CTarvDoc& doc = *m_document;
    // The total length is needed before any row is built, because the blended scale divides by it.
    double length = 0.0;
    for (int k = 1; k < count; ++k)
        length += Distance(path[k - 1], path[k]);
    // The end face uses the last path point's entry. At the end of a path longer than 0 the
    // blended scale reaches that same value, so face and last row meet.
    const double lastScale = ScaleOfPathPoint(count - 1);
    auto scaled = [&](std::vector<PointRecord>& pts) {
        // Changes the points in place, so they must be read afresh from the source before each
        // call.
        for (PointRecord& q : pts) {
            q.x = path[0].x + lastScale * (q.x - path[0].x) + (path[count - 1].x - path[0].x);
            q.y = path[0].y + lastScale * (q.y - path[0].y) + (path[count - 1].y - path[0].y);
            q.z = path[0].z + lastScale * (q.z - path[0].z) + (path[count - 1].z - path[0].z);
        }
    };
    // One side mesh: the points as the first row, then the rows along the path.
    auto extrude = [&](const std::vector<PointRecord>& pts) {
        MeshWriter mesh(doc);
        return !pts.empty() && mesh.AddRow(pts.data(), int(pts.size())) &&
               ExtrudeProfile(mesh, id, path, count, pts.data(), int(pts.size()), length);
    };

    const int32_t before = doc.GetEntityCount();
    std::vector<PointRecord> pts, side;
    for (int32_t e = 0; e < before; ++e) {
        const uint16_t type = doc.GetEntityType(e);
        if ((doc.GetEntityFlags(e) & 1) == 0 || !(IsSweepProfile(type) || type == kHeader))
            continue;
        EntityRecord source;
        doc.GetEntity(e, source);
        const bool body = type == kFace || type == kHeader;
        const int solid = body ? doc.NewSolidId() : 0;
        const int32_t first = doc.GetEntityCount();
        // At scale 0 the end shrinks to a single point and gets no face.
        const bool endFace = body && lastScale != 0.0f;
        if (type == kHeader) {
            int members = source.pointCount;
            // A header may count more rows than follow it. With 10 entities, a header at 7 and a
            // count of 5, just the rows at 8 and 9 are used.
            if (members > before - 1 - e)
                members = before - 1 - e;
            if (members < 1)
                continue;
            int c = 0;
            doc.GetEntityPointList(e + 1, pts, c);
            // The column count comes from the first row and is saved here because c is overwritten
            // by each later read.
            const int columns = c;
            doc.GetEntityPointList(e + members, side, c);
            std::vector<PointRecord> firstColumn, lastColumn;
            doc.GetMeshColumnPoints(e, 0, firstColumn, c);
            doc.GetMeshColumnPoints(e, columns > 0 ? columns - 1 : 0, lastColumn, c);
            // Both columns are brought to one point per row in use, so they agree with the count
            // held down above.
            firstColumn.resize(size_t(members));
            lastColumn.resize(size_t(members));
            // The mesh's outline becomes four side meshes: first row, first column, last row and
            // last column.
            if (!extrude(pts) || !extrude(firstColumn) || !extrude(side) || !extrude(lastColumn))
                return EndExtrusion(0);
            if (endFace) {
                // The end of an extruded mesh is a moved and scaled copy of all its rows in use,
                // under a header of its own.
                if (!Add(kHeader, nullptr, members))
                    return EndExtrusion(0);
                for (int m = 1; m <= members; ++m) {
                    doc.GetEntityPointList(e + m, pts, c);
                    scaled(pts);
                    if (!Add(33, pts.data(), c))
                        return EndExtrusion(0);
                }
            }
        } else {
            ReadCurvePoints(doc, m_view, e, pts, false);
            if (pts.empty())
                continue;
            if (!extrude(pts))
                return EndExtrusion(0);
            if (endFace) {
                int c = 0;
                // The points are read again because the end face is made from the entity's own
                // point list, not from the curve points used for the sides.
                doc.GetEntityPointList(e, pts, c);
                scaled(pts);
                if (!Add(kFace, pts.data(), c))
                    return EndExtrusion(0);
            }
        }
        StampEntities(doc, first, source, solid, false);
    }
    return EndExtrusion(1);
}
