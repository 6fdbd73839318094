// Area, volume and centre of gravity of what the user picks, and the snap to that centre.
#include <cmath>
#include <cstdio>

#include "commands/CommandDialogs.h"
#include "commands/Snaps.h"
#include "display/Conics.h"
#include "display/Tessellation.h"
#include "doc/CTarvDoc.h"
#include "solids/CTarvSolid.h"

namespace {
constexpr int kMassPickMask = 61; // lines, curves, circles, faces and meshes

std::string Format3(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", v); // the program runs in the C locale
    return buf;
}
} // namespace

void CTarvSolid::PolygonAreaCentroid(double& area, double& cx, double& cy) const
{
    const CoordSet& s = set[1];
    const int n = std::min(pointCount, 255);
    area = cx = cy = 0.0;
    for (int i = 2; i + 1 <= n - 1; ++i) {
        const double x1 = s.x[1], y1 = s.y[1];
        const double xi = s.x[size_t(i)], yi = s.y[size_t(i)];
        const double xj = s.x[size_t(i + 1)], yj = s.y[size_t(i + 1)];
        const double a = ((xi - x1) * (yj - y1) - (yi - y1) * (xj - x1)) / 2;
        area += a;
        cx += a * (x1 + xi + xj) / 3;
        cy += a * (y1 + yi + yj) / 3;
    }
    if (area == 0.0) {
        cx = cy = 0.0;
        return;
    }
    cx /= area;
    cy /= area;
}

void CTarvSolid::SolidAreaVolume(uint16_t command, double& s, int16_t solid, double& v, double m[3])
{
    PlaneRotation rot;
    if (pointCount < 4 || !ComputeFacePlane(rot, 1))
        return;
    CoordSet& c = set[1];
    std::vector<PointRecord> world;
    for (int i = 1; i <= pointCount; ++i) {
        world.push_back({c.x[size_t(i)], c.y[size_t(i)], c.z[size_t(i)], 1.0});
        RotateToPlaneXYZ(&c.x[size_t(i)], &c.y[size_t(i)], &c.z[size_t(i)], rot.cosY, rot.sinY,
                         rot.cosX, rot.sinX);
    }
    const double h = c.z[1];
    double area = 0, cx = 0, cy = 0;
    PolygonAreaCentroid(area, cx, cy);
    s += std::fabs(area);
    if (command == 10307)
        return;
    double centre[3] = {cx, cy, h};
    RotateFromPlane(centre, rot.cosY, rot.sinY, rot.cosX, rot.sinX);
    if (command == 0) {
        m[0] = centre[0], m[1] = centre[1], m[2] = centre[2];
        return;
    }
    double ix = 0, iy = 0;
    int found = 0;
    FindClearInteriorPoint(ix, iy, found);
    if (found != 1)
        return;
    double origin[3] = {0.0, 0.0, 0.0};
    RotateToPlane(origin, rot.cosY, rot.sinY, rot.cosX, rot.sinX);
    const double h0 = origin[2];
    if (h - h0 == 0.0 || area == 0.0)
        return;
    double w = std::fabs((h - h0) * area / 3);
    // A step off the face toward the origin: inside the solid, the origin sees the face's
    // inner side and its pyramid counts; outside, it is taken away.
    double p[3] = {ix, iy, h + (h0 < h ? -0.1 : 0.1)};
    RotateFromPlane(p, rot.cosY, rot.sinY, rot.cosX, rot.sinX);
    const int r = ParityOfRays(p, solid, doc->GetEntityCount());
    if (r == kSolidNoResult)
        return;
    if (r == 0)
        w = -w;
    for (int k = 0; k < 3; ++k)
        m[k] += 0.75 * w * centre[k];
    v += w;
}

void CTarvSolid::AddMeshMass(uint16_t command, int32_t header, int16_t solid, double& s,
                             double& v, double m[3])
{
    const int rows = doc->GetEntityPointCount(header);
    const int32_t last = std::min<int32_t>(header + rows, doc->GetEntityCount() - 1);
    for (int32_t row = header + 1; row < last; ++row)
        for (int k = 0; k + 1 < doc->GetEntityPointCount(row); ++k) {
            LoadMeshCell(set[1], pointCount, row, k);
            if (pointCount > 3)
                SolidAreaVolume(command, s, solid, v, m);
        }
}

void CTarvSolid::AddEntityMass(uint16_t command, int32_t entity, int16_t solid, double& s,
                               double& v, double m[3])
{
    const uint16_t type = doc->GetEntityType(entity);
    if (type == 32) {
        AddMeshMass(command, entity, solid, s, v, m);
        return;
    }
    // The entity's drawn points: curves and circles read whole, as they are drawn.
    EntityRecord r;
    std::vector<PointRecord> pts;
    doc->GetEntityWithPoints(entity, r, pts);
    if (type == 4)
        TessellateCurve(pts, nullptr);
    else if (type == 11)
        TessellateBezier(view, pts);
    else if (type == 12)
        TessellateBCurve(view, pts);
    else if (type == 16)
        TessellateArc(pts, kArcStepsPerHalfTurn);
    if (!pts.empty() && (pts.front().x != pts.back().x || pts.front().y != pts.back().y ||
                         pts.front().z != pts.back().z))
        pts.push_back(pts.front());
    const int n = std::min<int>(int(pts.size()), 255);
    for (int i = 0; i < n; ++i) {
        set[1].x[size_t(i + 1)] = pts[size_t(i)].x;
        set[1].y[size_t(i + 1)] = pts[size_t(i)].y;
        set[1].z[size_t(i + 1)] = pts[size_t(i)].z;
    }
    pointCount = n;
    SolidAreaVolume(command, s, solid, v, m);
}

double CTarvSolid::EntityArea(int32_t entity)
{
    if (abort || entity < 0 || entity >= doc->GetEntityCount())
        return 0.0;
    state = 0;
    double s = 0, v = 0, m[3] = {0, 0, 0};
    AddEntityMass(10307, entity, 0, s, v, m);
    const double u = doc->GetUnitsFactor() != 0.0 ? doc->GetUnitsFactor() : 1.0;
    return s / (u * u);
}

int CTarvSolid::MassPropertiesCommand(uint16_t id, PointRecord& point, int count)
{
    if (abort || count < 1)
        return 0;
    int32_t picked = -1;
    if (!PickNearestSegment(*doc, point, kMassPickMask, picked) || picked < 0 ||
        picked >= doc->GetEntityCount())
        return 0;
    const int16_t solid = SolidOf(picked);
    if (id == 10308 && solid == 0)
        return 0;
    state = 0;
    double s = 0, v = 0, m[3] = {0, 0, 0};
    const uint16_t command = id == 10307 ? 10307 : (solid == 0 ? 0 : id);
    if (solid != 0 && id != 10307) {
        for (int32_t e = 0; e < doc->GetEntityCount(); ++e) {
            if (SolidOf(e) != solid)
                continue;
            const uint16_t t = doc->GetEntityType(e);
            if (t == 31) {
                LoadFacePoints(e, set[1], pointCount);
                SolidAreaVolume(command, s, solid, v, m);
            } else if (t == 32) {
                AddMeshMass(command, e, solid, s, v, m);
            }
        }
    } else {
        AddEntityMass(command, picked, solid, s, v, m);
    }
    if (v != 0.0) {
        for (double& k : m)
            k /= v;
        v = std::fabs(v);
    }
    if (id == 10315) {
        // A solid whose volume sums to 0, or a loose entity without area (a line), has no
        // centre of gravity: the point stays.
        if ((solid != 0 && v == 0.0) || (solid == 0 && s == 0.0))
            return 0;
        point.x = m[0], point.y = m[1], point.z = m[2];
        return 1;
    }
    const double u = doc->GetUnitsFactor() != 0.0 ? doc->GetUnitsFactor() : 1.0;
    CAreaVolumeDlg dialog(id);
    dialog.area = Format3(double(float(s)) / (u * u));
    dialog.volume = v != 0.0 ? Format3(double(float(v)) / (u * u * u)) : std::string();
    dialog.DoModal();
    return 1;
}

int CTarvSolid::SnapCentreOfGravity(PointRecord& point)
{
    return MassPropertiesCommand(10315, point, 1);
}
