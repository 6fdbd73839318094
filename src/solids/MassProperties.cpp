// Area, volume and centre of gravity of what the user picks, and the snap to that centre.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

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
struct P {
    double x, y, z;
};

// Twice the signed volume of the cone from the origin to the polygon, times three.
double ConeVolume6(const std::vector<P>& f)
{
    // Each triangle of the fan adds a dot (b cross c), six times the signed volume of its
    // tetrahedron with the origin. The points (1,0,0), (0,1,0), (0,0,1) give 1 for a volume of
    // 1/6. Reversing the outline flips the sign, and fewer than three points give 0.
    double v = 0;
    for (size_t i = 1; i + 1 < f.size(); ++i) {
        const P &a = f[0], &b = f[i], &c = f[i + 1];
        v += a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) +
             a.z * (b.x * c.y - b.y * c.x);
    }
    return v;
}

// The solid angle the triangle a b c spans seen from the origin (signed by its turn).
double SolidAngle(const P& a, const P& b, const P& c)
{
    const double la = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    const double lb = std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z);
    const double lc = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
    const double det = a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) +
                       a.z * (b.x * c.y - b.y * c.x);
    const double ab = a.x * b.x + a.y * b.y + a.z * b.z, bc = b.x * c.x + b.y * c.y + b.z * c.z,
                 ca = c.x * a.x + c.y * a.y + c.z * a.z;
    // atan2 takes the two parts separately because the second goes negative for wide triangles,
    // where a plain arctangent would land in the wrong half. For the three unit axis points both
    // parts are 1, so the result is 2 * pi/4 = pi/2, an eighth of the full 4 pi.
    return 2 * std::atan2(det, la * lb * lc + ab * lc + bc * la + ca * lb);
}

// Per face, +1 or -1 as its outline runs outward round the closed surface the faces make;
// empty when they make none (an edge not used by exactly two faces running it oppositely once
// turned). Vertices within a hair are one; a vertex lying on another face's edge cuts it.
// Shells inside others (the walls of a hollow) run inward.
std::vector<int> OutwardOrientation(const std::vector<std::vector<P>>& faces)
{
    constexpr double kHair = 1e-6;
    std::vector<int> none;
    std::map<std::array<long long, 3>, std::vector<int>> grid;
    std::vector<P> verts;
    // floor, not a bare cast, because a cast rounds toward zero and would make the cell around 0
    // twice as wide as the others.
    auto cellOf = [](double v) { return (long long)std::floor(v / kHair); };
    auto vertexOf = [&](const P& p) {
        const long long i = cellOf(p.x), j = cellOf(p.y), k = cellOf(p.z);
        // Cells are one hair wide, so a point within a hair may sit in a neighbouring cell; all 27
        // are searched. The first point seen stands for those welded to it later.
        for (long long a = i - 1; a <= i + 1; ++a)
            for (long long b = j - 1; b <= j + 1; ++b)
                for (long long c = k - 1; c <= k + 1; ++c) {
                    const auto it = grid.find({a, b, c});
                    if (it == grid.end())
                        continue;
                    for (int v : it->second) {
                        const P& q = verts[size_t(v)];
                        if (std::fabs(q.x - p.x) < kHair && std::fabs(q.y - p.y) < kHair &&
                            std::fabs(q.z - p.z) < kHair)
                            return v;
                    }
                }
        verts.push_back(p);
        grid[{i, j, k}].push_back(int(verts.size() - 1));
        return int(verts.size() - 1);
    };
    std::vector<std::vector<int>> ids(faces.size());
    for (size_t f = 0; f < faces.size(); ++f)
        for (const P& p : faces[f]) {
            const int v = vertexOf(p);
            // Points welded to their predecessor are dropped. The last vertex may still equal the
            // first, which the edge loop below skips as u == w.
            if (ids[f].empty() || ids[f].back() != v)
                ids[f].push_back(v);
        }
    // Edges cut at the vertices lying on them, found through cubes of about an edge's size.
    double total = 0;
    size_t count = 0;
    for (size_t f = 0; f < faces.size(); ++f)
        for (size_t i = 0; i < ids[f].size(); ++i) {
            const P &a = verts[size_t(ids[f][i])],
                    &b = verts[size_t(ids[f][(i + 1) % ids[f].size()])];
            total += std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                               (a.z - b.z) * (a.z - b.z));
            ++count;
        }
    if (count == 0)
        return none;
    // The mean edge length keeps the number of cubes per edge and of vertices per cube low. The
    // floor of 1e-3 prevents a division by zero when all edges have collapsed.
    const double h = std::max(total / double(count), 1e-3);
    std::map<std::array<long long, 3>, std::vector<int>> coarse;
    auto cube = [h](double v) { return (long long)std::floor(v / h); };
    for (size_t v = 0; v < verts.size(); ++v)
        coarse[{cube(verts[v].x), cube(verts[v].y), cube(verts[v].z)}].push_back(int(v));
    // Keyed by the two vertex numbers in rising order, so both faces along a piece meet under one
    // key; the direction is 1 when the face runs from the lower number to the higher.
    std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> pieces; // face, direction
    std::vector<std::pair<double, int>> on;
    for (size_t f = 0; f < faces.size(); ++f) {
        const std::vector<int>& c = ids[f];
        if (c.size() < 3)
            continue;
        for (size_t i = 0; i < c.size(); ++i) {
            const int u = c[i], w = c[(i + 1) % c.size()];
            if (u == w)
                continue;
            const P &a = verts[size_t(u)], &b = verts[size_t(w)];
            const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
            // Never zero here: two different vertices lie at least a hair apart on some axis, or
            // they would have been welded.
            const double l2 = dx * dx + dy * dy + dz * dz;
            on.assign({{0.0, u}, {1.0, w}});
            // The edge's box is widened by a hair so that a vertex lying on the edge but just
            // across a cube border is still found.
            for (long long x = cube(std::min(a.x, b.x) - kHair);
                 x <= cube(std::max(a.x, b.x) + kHair); ++x)
                for (long long y = cube(std::min(a.y, b.y) - kHair);
                     y <= cube(std::max(a.y, b.y) + kHair); ++y)
                    for (long long z = cube(std::min(a.z, b.z) - kHair);
                         z <= cube(std::max(a.z, b.z) + kHair); ++z) {
                        const auto it = coarse.find({x, y, z});
                        if (it == coarse.end())
                            continue;
                        for (int v : it->second) {
                            if (v == u || v == w)
                                continue;
                            const P& q = verts[size_t(v)];
                            const double t =
                                ((q.x - a.x) * dx + (q.y - a.y) * dy + (q.z - a.z) * dz) / l2;
                            // The ends are in the list already, so just the vertices strictly
                            // between them may cut the edge.
                            if (t <= 0 || t >= 1)
                                continue;
                            const double ex = a.x + t * dx - q.x, ey = a.y + t * dy - q.y,
                                         ez = a.z + t * dz - q.z;
                            if (std::sqrt(ex * ex + ey * ey + ez * ez) < kHair)
                                on.push_back({t, v});
                        }
                    }
            // Sorted by position along the edge, neighbours in the list bound one piece. An edge
            // from 7 to 3 with vertex 5 on it gives {5,7} and {3,5}, both with direction -1.
            std::sort(on.begin(), on.end());
            for (size_t k = 1; k < on.size(); ++k) {
                const int p = on[k - 1].second, q = on[k].second;
                if (p != q)
                    pieces[{std::min(p, q), std::max(p, q)}].push_back({int(f), p < q ? 1 : -1});
            }
        }
    }
    std::vector<std::vector<std::pair<int, bool>>> next(faces.size());
    for (const auto& [key, users] : pieces) {
        // One user means a gap in the surface and three or more mean a branching one; neither has
        // a definite outside. The two users may be the same face, as when an outline runs along a
        // slit and back.
        if (users.size() != 2)
            return none;
        // Neighbours with matching outward sides run their common piece in opposite directions, so
        // running it the same way means that one of them must be turned.
        const bool same = users[0].second == users[1].second;
        next[size_t(users[0].first)].push_back({users[1].first, same});
        next[size_t(users[1].first)].push_back({users[0].first, same});
    }
    // Turn each shell's faces to agree; a shell that cannot agree (one-sided) makes none.
    std::vector<int> sign(faces.size(), 0), shell(faces.size(), -1);
    std::vector<double> volume;
    // Each face not yet reached seeds a new shell with sign 1, an arbitrary choice that the
    // shell's volume corrects later. Collapsed faces are passed over and keep sign 0 and shell -1.
    for (size_t s = 0; s < faces.size(); ++s) {
        if (sign[s] != 0 || ids[s].size() < 3)
            continue;
        const int id = int(volume.size());
        volume.push_back(0);
        std::vector<size_t> stack{s};
        sign[s] = 1;
        shell[s] = id;
        while (!stack.empty()) {
            const size_t f = stack.back();
            stack.pop_back();
            // Sums six times the shell's volume with the signs chosen so far. For a closed surface
            // the sum does not depend on where the origin lies, and just its sign is used below.
            volume.back() += sign[f] * ConeVolume6(faces[f]);
            for (auto [g, same] : next[f]) {
                const int want = same ? -sign[f] : sign[f];
                if (sign[size_t(g)] == 0) {
                    sign[size_t(g)] = want;
                    shell[size_t(g)] = id;
                    stack.push_back(size_t(g));
                } else if (sign[size_t(g)] != want) {
                    return none;
                }
            }
        }
    }
    // Each shell outward on its own, then turned in where it lies inside an odd number of
    // others (seen by the solid angle the other shell spans round one of its points).
    std::vector<int> flip(volume.size(), 1);
    // A negative sum means the seed's choice made the whole shell run inward, so the whole shell
    // is turned.
    for (size_t k = 0; k < volume.size(); ++k)
        flip[k] = volume[k] < 0 ? -1 : 1;
    std::vector<int> depth(volume.size(), 0);
    if (volume.size() > 1)
        for (size_t k = 0; k < volume.size(); ++k) {
            size_t first = 0;
            // Ends for each k, because the face that seeded shell k carries its number.
            while (shell[first] != int(k))
                ++first;
            // One point stands for the whole shell, which holds as long as shells do not cross
            // each other.
            const P o = faces[first][0];
            for (size_t other = 0; other < volume.size(); ++other) {
                if (other == k)
                    continue;
                double angle = 0;
                for (size_t f = 0; f < faces.size(); ++f) {
                    if (shell[f] != int(other))
                        continue;
                    const auto& q = faces[f];
                    for (size_t i = 1; i + 1 < q.size(); ++i)
                        angle += sign[f] * flip[other] *
                                 SolidAngle({q[0].x - o.x, q[0].y - o.y, q[0].z - o.z},
                                            {q[i].x - o.x, q[i].y - o.y, q[i].z - o.z},
                                            {q[i + 1].x - o.x, q[i + 1].y - o.y, q[i + 1].z - o.z});
                }
                // A closed shell spans 4 pi round a point inside it and 0 round one outside, so 2
                // pi is the midpoint and leaves ample room for rounding.
                if (std::fabs(angle) > 2 * M_PI)
                    ++depth[k];
            }
        }
    // A box in a box has depth 1 and runs inward, so its volume is subtracted; a third box inside
    // that has depth 2 and adds again.
    for (size_t f = 0; f < faces.size(); ++f)
        if (shell[f] >= 0)
            sign[f] *= flip[size_t(shell[f])] * (depth[size_t(shell[f])] % 2 ? -1 : 1);
    return sign;
}

} // namespace

// Reads x and y of the first set, which holds points from index 1 with the first one repeated at
// the end. The area is signed by the turn of the outline, so triangles outside a concave outline
// cancel out.
void CTarvSolid::PolygonAreaCentroid(double& area, double& cx, double& cy) const
{
    const CoordSet& s = set[1];
    const int n = std::min(pointCount, 255);
    area = cx = cy = 0.0;
    // Fans from point 1 and stops before the closing point: a square has pointCount 5, and i = 2
    // and 3 give its two triangles.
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
    // Dividing by the signed area gives the right centre for either turn, as the weighted sums
    // carry the same sign.
    cx /= area;
    cy /= area;
}

// Adds the face in the first set to the running sums: s takes area, v signed volume and m volume
// times centre, so the caller must divide m by v at the end. Command 10307 stops after the area,
// and command 0 puts the face's own centre in m and leaves v alone. The set is rotated in place,
// so it must be loaded afresh before each call.
void CTarvSolid::SolidAreaVolume(uint16_t command, double& s, int16_t solid, double& v, double m[3],
                                 int outward)
{
    PlaneRotation rot;
    // Four points are the least, a triangle and its closing point. A face without a plane adds
    // nothing, not even area.
    if (pointCount < 4 || !ComputeFacePlane(rot, 1))
        return;
    CoordSet& c = set[1];
    std::vector<PointRecord> world;
    for (int i = 1; i <= pointCount; ++i) {
        // The unrotated point is saved first, because the next statement overwrites it and the
        // cone needs real positions.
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
    if (outward != 0) {
        // The cone from the origin, its sign from the way the outline runs round the surface.
        std::vector<P> f;
        for (const PointRecord& q : world)
            f.push_back({q.x, q.y, q.z});
        if (f.size() > 1)
            f.pop_back(); // the closing point
        const double w = outward * ConeVolume6(f) / 6;
        // The centre of gravity of a cone lies three quarters of the way from its tip to the
        // centre of its base. The tip is the origin, so 0.75 * centre is that point, weighted by
        // w.
        for (int k = 0; k < 3; ++k)
            m[k] += 0.75 * w * centre[k];
        v += w;
        return;
    }
    double ix = 0, iy = 0;
    int found = 0;
    FindClearInteriorPoint(ix, iy, found);
    if (found != 1)
        return;
    // The origin goes through the same rotation as the face, so h - h0 is its distance from the
    // face's plane. At 0 the pyramid is flat and there is nothing to add.
    double origin[3] = {0.0, 0.0, 0.0};
    RotateToPlane(origin, rot.cosY, rot.sinY, rot.cosX, rot.sinX);
    const double h0 = origin[2];
    if (h - h0 == 0.0 || area == 0.0)
        return;
    // An area of 6 at a distance of 4 gives 8. The absolute value drops the turn of the outline,
    // since the ray decides the sign in this branch.
    double w = std::fabs((h - h0) * area / 3);
    // A step off the face toward the origin: inside the solid, the origin sees the face's
    // inner side and its pyramid counts; outside, it is taken away.
    double p[3] = {ix, iy, h + (h0 < h ? -0.1 : 0.1)};
    RotateFromPlane(p, rot.cosY, rot.sinY, rot.cosX, rot.sinX);
    const int r = ParityOfRays(p, solid, doc->GetEntityCount());
    // Without an answer the sign is unknown, so the face is left out of v and m, though its area
    // is already in s.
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
    ForEachMeshCell(header, [&] { SolidAreaVolume(command, s, solid, v, m); });
}

void CTarvSolid::ForEachMeshCell(int32_t header, const std::function<void()>& use)
{
    const int rows = doc->GetEntityPointCount(header);
    // The rows follow the header, and each pass pairs a row with the next one. A header at 10 with
    // 4 rows gives strips for 11, 12 and 13; the second bound keeps row + 1 within the document.
    const int32_t last = std::min<int32_t>(header + rows, doc->GetEntityCount() - 1);
    for (int32_t row = header + 1; row < last; ++row)
        for (int k = 0; k + 1 < doc->GetEntityPointCount(row); ++k) {
            LoadMeshCell(set[1], pointCount, row, k);
            if (pointCount > 3)
                use();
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
    // The area code expects the first point repeated at the end, so an open outline is closed
    // here. A line then has three points, below the least of four, and yields no area.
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
    // Lengths are divided by the factor, so areas by its square: with a factor of 10, 500 becomes
    // 5. A factor of 0 counts as 1.
    const double u = doc->GetUnitsFactor() != 0.0 ? doc->GetUnitsFactor() : 1.0;
    return s / (u * u);
}

// Command 10307 measures just the picked entity, 10308 needs a solid, and 10315 moves the point to
// the centre without a dialog. Returns 1 when it delivered a result and 0 otherwise.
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
    // A loose entity has no volume, so any command but the area one becomes 0, which asks for the
    // centre of its outline.
    const uint16_t command = id == 10307 ? 10307 : (solid == 0 ? 0 : id);
    // Each face and mesh cell of the solid, loaded into the first set.
    auto eachFace = [&](const std::function<void()>& use) {
        for (int32_t e = 0; e < doc->GetEntityCount(); ++e) {
            if (SolidOf(e) != solid)
                continue;
            const uint16_t t = doc->GetEntityType(e);
            if (t == 31) {
                LoadFacePoints(e, set[1], pointCount);
                if (pointCount >= 4)
                    use();
            } else if (t == 32) {
                ForEachMeshCell(e, use);
            }
        }
    };
    if (solid != 0 && id != 10307) {
        // A closed surface tells each face which way is out; without one, each face asks a ray.
        std::vector<std::vector<P>> faces;
        eachFace([&] {
            std::vector<P> f;
            // Stops before the closing point, which would otherwise count as one more corner.
            for (int i = 1; i < pointCount; ++i)
                f.push_back({set[1].x[size_t(i)], set[1].y[size_t(i)], set[1].z[size_t(i)]});
            faces.push_back(std::move(f));
        });
        const std::vector<int> outward = OutwardOrientation(faces);
        size_t next = 0;
        eachFace([&] {
            const int o = next < outward.size() ? outward[next] : 0;
            ++next;
            // With an orientation at hand, a collapsed face's 0 is passed as 1, because 0 would
            // send it to the ray test; its cone is practically empty either way.
            SolidAreaVolume(command, s, solid, v, m, outward.empty() ? 0 : (o == 0 ? 1 : o));
        });
    } else {
        AddEntityMass(command, picked, solid, s, v, m);
    }
    if (v != 0.0) {
        // Must come before the absolute value: a negative v goes with equally negated moments, and
        // the quotient is right only while both keep their signs. With command 0, v is 0 and m is
        // already the centre.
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
    // Passing through float rounds to about seven significant digits before the units are applied.
    dialog.area = Format3(double(float(s)) / (u * u));
    // A zero volume shows as an empty field, as for a plain area measurement.
    dialog.volume = v != 0.0 ? Format3(double(float(v)) / (u * u * u)) : std::string();
    dialog.DoModal();
    return 1;
}

// The point is both the place to pick at and, when 1 is returned, the place that receives the
// centre.
int CTarvSolid::SnapCentreOfGravity(PointRecord& point)
{
    return MassPropertiesCommand(10315, point, 1);
}
