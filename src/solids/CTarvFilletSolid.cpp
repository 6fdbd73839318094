// The fillet worker on solids: rounding a corner where faces meet and an edge between two faces.
#include <algorithm>
#include <cmath>
#include <string>

#include "commands/Feedback.h"
#include "commands/Snaps.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "modelling/CTarvCmdSave.h"
#include "solids/CTarvFillet.h"

namespace {

constexpr uint16_t kFace = 31;
constexpr uint16_t kMesh = 32;
constexpr uint16_t kDisabled = 0x80;
constexpr uint8_t kRemoveFlags = 0x81;
constexpr double kSamePoint = 0.0001;
constexpr int kStepsPerHalfTurn = 18;
constexpr int kMostFacePoints = 255;

struct V3 {
    double x, y, z;
};
V3 operator+(V3 a, V3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator-(V3 a, V3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator*(V3 a, double s)
{
    return {a.x * s, a.y * s, a.z * s};
}
double Dot(V3 a, V3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
double Len(V3 a)
{
    return std::sqrt(Dot(a, a));
}
V3 Of(const PointRecord& p)
{
    return {p.x, p.y, p.z};
}
PointRecord Rec(V3 p)
{
    return {p.x, p.y, p.z, 1.0};
}

bool SamePoint(const PointRecord& a, const PointRecord& b)
{
    return std::fabs(a.x - b.x) <= kSamePoint && std::fabs(a.y - b.y) <= kSamePoint &&
           std::fabs(a.z - b.z) <= kSamePoint;
}

// The fillet of radius r in the corner at k between the edges toward a and b: its points from
// the tangent point on k-a to the one on k-b. False when the corner is flat or folded, or a
// tangent point lies beyond its edge. Steps 0: 18 per half turn.
bool CornerArc(V3 k, V3 a, V3 b, double r, std::vector<PointRecord>& out, int fixedSteps = 0)
{
    const double la = Len(a - k), lb = Len(b - k);
    if (!(r > 0.0) || la <= 0.0 || lb <= 0.0)
        return false;
    const V3 u1 = (a - k) * (1.0 / la), u2 = (b - k) * (1.0 / lb);
    const double theta = std::acos(std::clamp(Dot(u1, u2), -1.0, 1.0));
    if (theta < 1e-6 || M_PI - theta < 1e-6)
        return false;
    const double t = r / std::tan(theta / 2);
    if (t >= la - 1e-9 || t >= lb - 1e-9)
        return false;
    V3 bis = u1 + u2;
    bis = bis * (1.0 / Len(bis));
    const V3 centre = k + bis * (r / std::sin(theta / 2));
    const V3 va = k + u1 * t - centre, vb = k + u2 * t - centre;
    const double phi = M_PI - theta;
    const int steps =
        fixedSteps > 0 ? fixedSteps
                       : std::max(1, int(std::ceil(phi / (M_PI / kStepsPerHalfTurn) - 1e-9)));
    out.clear();
    for (int i = 0; i <= steps; ++i) {
        const double s = double(i) / steps;
        const double wa = std::sin((1 - s) * phi) / std::sin(phi);
        const double wb = std::sin(s * phi) / std::sin(phi);
        out.push_back(Rec(centre + va * wa + vb * wb));
    }
    out.front() = Rec(k + u1 * t);
    out.back() = Rec(k + u2 * t);
    return true;
}

std::vector<PointRecord> PointsOf(const CTarvDoc& doc, int32_t e)
{
    std::vector<PointRecord> pts;
    int n = 0;
    doc.GetEntityPointList(e, pts, n);
    pts.resize(size_t(std::max(n, 0)));
    return pts;
}

// The vertex of a face (from 0, without the closing point) at the point, else -1.
int VertexAt(const std::vector<PointRecord>& face, const PointRecord& p)
{
    for (size_t i = 0; i + 1 < face.size(); ++i)
        if (SamePoint(face[i], p))
            return int(i);
    return -1;
}

// How many entities below the first added stay once the disabled ones are removed: where
// what the command added then begins.
int32_t KeptBelow(const CTarvDoc& doc, int32_t entities)
{
    int32_t kept = 0;
    for (int32_t e = 0; e < entities; ++e)
        kept += doc.GetEntityType(e) < 128 ? 1 : 0;
    return kept;
}

} // namespace

int CTarvFillet::GiveBack(int32_t entities, int32_t points, const std::vector<int32_t>& disabled)
{
    m_doc.SetEntityCount(entities);
    m_doc.SetPointCount(points);
    for (int32_t e : disabled)
        if (e >= 0 && e < entities)
            m_doc.SetEntityType(e, uint16_t(m_doc.GetEntityType(e) & 0x7F));
    return 0;
}

void CTarvFillet::RemoveDisabled(const std::vector<int32_t>& temporaries)
{
    for (int32_t e : temporaries)
        m_doc.SetEntityFlags(e, kRemoveFlags);
    for (int32_t e = 0; e < m_doc.GetEntityCount(); ++e)
        if (m_doc.GetEntityType(e) > 128) {
            DrawOrEraseEntity(m_doc, e, 1, 1, 0);
            m_doc.SetEntityType(e, uint16_t(m_doc.GetEntityType(e) & 0x7F));
            m_doc.SetEntityFlags(e, kRemoveFlags);
        }
    m_doc.RemoveFlaggedEntities(kRemoveFlags, 1);
}

int CTarvFillet::PatchThrough(const std::vector<int32_t>& curves, int along, int across)
{
    CTarvApp& app = GetTarvApp();
    const int16_t saved[2] = {app.PatchNPlane[0], app.PatchNPlane[1]};
    app.PatchNPlane[0] = int16_t(along);
    app.PatchNPlane[1] = int16_t(across);
    const int32_t first = m_doc.GetEntityCount();
    const int ok = CTarvCmdSave(m_doc, m_view)
                       .MeshThroughCurves(4, int(curves.size()), nullptr, curves.data());
    app.PatchNPlane[0] = saved[0];
    app.PatchNPlane[1] = saved[1];
    if (!ok)
        return 0;
    for (int32_t e = first; e < m_doc.GetEntityCount(); ++e) {
        EntityRecord r;
        m_doc.GetEntity(e, r);
        r.color = m_attributes.color;
        r.layer = m_attributes.layer;
        r.solid = m_attributes.solid;
        r.material = m_attributes.material;
        r.group = m_attributes.group;
        r.smooth = m_attributes.smooth;
        m_doc.PutEntity(e, r);
        m_doc.SetEntityUndoLevel(e, 0);
    }
    return 1;
}

int CTarvFillet::ChamferOrFillet(uint16_t id, int32_t* pair, int& count, double size, int flags)
{
    if (!(flags & 4) || id != 10326 || pair == nullptr)
        return 0;
    const int32_t face = pair[0];
    if (face < 0 || face >= m_doc.GetEntityCount() || m_doc.GetEntityType(face) != kFace)
        return 0;
    EntityRecord rec;
    std::vector<PointRecord> pts;
    m_doc.GetEntityWithPoints(face, rec, pts);
    const int n = int(pts.size()) - 1; // without the closing point
    const int corner = count - 1;
    if (n < 3 || corner < 0 || corner >= n)
        return 0;
    std::vector<PointRecord> arc;
    if (!CornerArc(Of(pts[size_t(corner)]), Of(pts[size_t((corner + n - 1) % n)]),
                   Of(pts[size_t((corner + 1) % n)]), size, arc, m_arcSteps))
        return 0;
    std::vector<PointRecord> outline;
    for (int i = 0; i < n; ++i) {
        if (i == corner)
            outline.insert(outline.end(), arc.begin(), arc.end());
        else
            outline.push_back(pts[size_t(i)]);
    }
    outline.push_back(outline.front());
    if (int(outline.size()) > kMostFacePoints)
        return 0;
    const int32_t entities = m_doc.GetEntityCount();
    const int32_t points = m_doc.GetPointCount();
    const EntityRecord worker = m_attributes;
    m_attributes = rec;
    const int ok = AddFromPoints(kFace, outline);
    m_attributes = worker;
    if (!ok || !AddFromPoints(1, arc))
        return GiveBack(entities, points, {});
    DrawOrEraseEntity(m_doc, face, 1, 1, 0);
    m_doc.SetEntityType(face, uint16_t(kFace | kDisabled));
    DrawOrEraseEntity(m_doc, entities, 0, 1, 0);
    pair[0] = m_doc.GetEntityCount() - 1;
    count = 0;
    return 1;
}

int CTarvFillet::FilletCorner(const PointRecord* points, int count)
{
    if (points == nullptr || count < 1)
        return 0;
    // The corner is snapped as the user sees it, to a vertex of the drawing: the entered point
    // itself, still on the command level, would always be nearest.
    PointRecord corner = points[0];
    if (m_view != nullptr)
        SnapToEndPoint(*m_view, corner, false);
    CTarvApp& app = GetTarvApp();
    const int16_t inViewPlane = app.PickInViewPlane;
    app.PickInViewPlane = 0;
    const int32_t entities = m_doc.GetEntityCount();
    const int32_t pointsBefore = m_doc.GetPointCount();
    std::vector<int32_t> disabled, curves;
    auto finish = [&](int result) {
        if (!result)
            GiveBack(entities, pointsBefore, disabled);
        app.PickInViewPlane = inViewPlane;
        return result;
    };
    // Mesh cells at the corner are taken out as faces first, one at a time.
    for (int guard = 0; guard < 64; ++guard) {
        int32_t row = -1;
        int column = -1;
        for (int32_t e = 0; e < m_doc.GetEntityCount() && row < 0; ++e)
            if (m_doc.GetEntityType(e) == 33) {
                const std::vector<PointRecord> pts = PointsOf(m_doc, e);
                for (size_t k = 0; k < pts.size() && row < 0; ++k)
                    if (SamePoint(pts[k], corner))
                        row = e, column = int(k);
            }
        if (row < 0)
            break;
        int32_t header = row - 1;
        while (header >= 0 && m_doc.GetEntityType(header) == 33)
            --header;
        int32_t at = -1;
        for (const auto& [dr, dc] : {std::pair{0, 0}, {0, -1}, {-1, 0}, {-1, -1}}) {
            int32_t cell = row + dr;
            if (at < 0 && column + dc >= 0 && cell > header)
                at = MeshCellToFaceAt(cell, column + dc);
        }
        if (at < 0)
            return finish(0);
        // The old mesh comes back should the rounding fail.
        for (int32_t e = std::max(header, 0); e < entities; ++e)
            if (m_doc.GetEntityType(e) > 128 &&
                std::find(disabled.begin(), disabled.end(), e) == disabled.end())
                disabled.push_back(e);
    }
    // The faces meeting at the corner, each rounded in its own plane.
    std::vector<std::pair<int32_t, int>> faces;
    for (int32_t e = 0; e < m_doc.GetEntityCount(); ++e)
        if (m_doc.GetEntityType(e) == kFace) {
            const int v = VertexAt(PointsOf(m_doc, e), corner);
            if (v >= 0)
                faces.push_back({e, v});
        }
    if (faces.size() < 3 || faces.size() > 4)
        return finish(0);
    const int segments = app.FilletCornerNFace;
    if (segments < 1 || segments + 1 >= 200)
        return finish(0);
    m_doc.GetEntity(faces.front().first, m_attributes);
    m_radius = app.FilletCornerRadius;
    // Each fillet has as many steps as the patch has cells along it, so they share points.
    m_arcSteps = segments + 1;
    for (const auto& [face, vertex] : faces) {
        int32_t pair[2] = {face, face};
        int n = vertex + 1;
        if (!ChamferOrFillet(10326, pair, n, m_radius, curves.empty() ? 5 : 6))
            return finish(0);
        disabled.push_back(face);
        curves.push_back(pair[0]);
    }
    if (!PatchThrough(curves, segments + 1, segments + 1))
        return finish(0);
    const int32_t kept = KeptBelow(m_doc, entities);
    RemoveDisabled(curves);
    for (int32_t e = kept; e < m_doc.GetEntityCount(); ++e)
        DrawOrEraseEntity(m_doc, e, 0, 1, 0);
    return finish(1);
}

int CTarvFillet::FilletEdge(const PointRecord* points, int count)
{
    if (points == nullptr || count < 1)
        return 0;
    CTarvApp& app = GetTarvApp();
    const int16_t inViewPlane = app.PickInViewPlane;
    app.PickInViewPlane = 0;
    const int32_t entities = m_doc.GetEntityCount();
    const int32_t pointsBefore = m_doc.GetPointCount();
    std::vector<int32_t> disabled, temporaries;
    auto finish = [&](int result) {
        if (!result)
            GiveBack(entities, pointsBefore, disabled);
        app.PickInViewPlane = inViewPlane;
        return result;
    };
    const double r1 = app.FilletEdgeRadius[0], r2 = app.FilletEdgeRadius[1];
    const int segments = app.FilletEdgeNFace;
    if (segments < 1 || segments >= 200)
        return finish(0);

    // The edge under the point, from ka to kb: a face's picked segment or a mesh cell's edge.
    PointRecord probe[3] = {points[0], points[0], points[0]};
    int32_t a = -1;
    int16_t seg = 0, code = 0;
    if (!PickNearestSegment(m_view, m_doc, probe, a, seg, code, kPickPlanes | kPickMeshes, 0.0,
                            nullptr, -1) ||
        a < 0 || a >= entities)
        return finish(0);
    PointRecord ka{}, kb{};
    const uint16_t picked = m_doc.GetEntityType(a);
    if (picked == kFace) {
        const std::vector<PointRecord> f = PointsOf(m_doc, a);
        const int n = int(f.size()) - 1;
        if (n < 3)
            return finish(0);
        const int o = std::clamp(int(seg) + 1, 1, n);
        ka = f[size_t(o - 1)], kb = f[size_t(o % n)];
    } else if (picked != kMesh || !NearestCellEdge(a, points[0], ka, kb)) {
        return finish(0);
    }
    // A mesh cell along the edge, taken out as a face: -1 when none, -2 when that failed.
    auto cellAlong = [&] {
        return CellToFaceWhere(
            [&](const PointRecord* cell, int n) {
                for (int i = 0; i + 1 < n; ++i)
                    if ((SamePoint(cell[i], ka) && SamePoint(cell[i + 1], kb)) ||
                        (SamePoint(cell[i], kb) && SamePoint(cell[i + 1], ka)))
                        return true;
                return false;
            },
            disabled);
    };
    // Face A (a face picked, else a cell along the edge) and the other face B along it.
    if (picked != kFace && (a = cellAlong()) < 0)
        return finish(0);
    int32_t b = -1;
    std::vector<PointRecord> pb;
    for (int32_t e = 0; e < m_doc.GetEntityCount() && b < 0; ++e) {
        if (e == a || m_doc.GetEntityType(e) != kFace)
            continue;
        pb = PointsOf(m_doc, e);
        if (VertexAt(pb, ka) >= 0 && VertexAt(pb, kb) >= 0)
            b = e;
    }
    if (b < 0) {
        if ((b = cellAlong()) < 0)
            return finish(0);
        pb = PointsOf(m_doc, b);
    }
    const std::vector<PointRecord> pa = PointsOf(m_doc, a);
    const int na = int(pa.size()) - 1, nb = int(pb.size()) - 1;
    if (na < 3 || nb < 3)
        return finish(0);
    EntityRecord ra, rb;
    m_doc.GetEntity(a, ra);
    m_doc.GetEntity(b, rb);
    m_attributes = ra;
    if (ra.solid != rb.solid)
        m_attributes.solid = 0;

    // The first end is the one nearer to the point (on a tie, kb).
    const V3 p = Of(points[0]);
    const bool kbFirst = Len(Of(kb) - p) <= Len(Of(ka) - p);
    const PointRecord k[2] = {kbFirst ? kb : ka, kbFirst ? ka : kb};
    const double radius[2] = {r1, r2};
    // At each end the rails of A and B leave the old corner; the fillet joins them.
    auto rail = [](const std::vector<PointRecord>& f, int n, int v, const PointRecord& other) {
        const PointRecord& next = f[size_t((v + 1) % n)];
        return SamePoint(next, other) ? f[size_t((v + n - 1) % n)] : next;
    };
    std::vector<PointRecord> arcs[2];
    int va[2], vb[2];
    for (int end = 0; end < 2; ++end) {
        va[end] = VertexAt(pa, k[end]);
        vb[end] = VertexAt(pb, k[end]);
        if (va[end] < 0 || vb[end] < 0)
            return finish(0);
        const PointRecord railA = rail(pa, na, va[end], k[1 - end]);
        const PointRecord railB = rail(pb, nb, vb[end], k[1 - end]);
        // As many steps as the surface has across, so the end faces share its points.
        if (!CornerArc(Of(k[end]), Of(railA), Of(railB), radius[end], arcs[end], segments))
            return finish(0);
    }

    // A and B along the edge, their old corners moved to the tangent points.
    auto moved = [&](std::vector<PointRecord> f, int n, const int v[2], bool onA) {
        for (int end = 0; end < 2; ++end)
            f[size_t(v[end])] = onA ? arcs[end].front() : arcs[end].back();
        f[size_t(n)] = f.front();
        return f;
    };
    const EntityRecord worker = m_attributes;
    auto addFace = [&](const EntityRecord& rec, const std::vector<PointRecord>& f) {
        m_attributes = rec;
        m_attributes.solid = worker.solid;
        const int ok = AddFromPoints(kFace, f);
        m_attributes = worker;
        return ok;
    };
    if (!addFace(ra, moved(pa, na, va, true)) || !addFace(rb, moved(pb, nb, vb, false)))
        return finish(0);
    const int32_t copies = m_doc.GetEntityCount() - 2;
    disabled.push_back(a);
    disabled.push_back(b);

    // The faces at the ends, whose edges at the old corner run toward the fillet's tangent
    // points: their corner follows the fillet. Without one that end stays open.
    for (int end = 0; end < 2; ++end) {
        const V3 toA = Of(arcs[end].front()) - Of(k[end]);
        const V3 toB = Of(arcs[end].back()) - Of(k[end]);
        auto along = [&](const PointRecord& q, V3 to) {
            const V3 d = Of(q) - Of(k[end]);
            return Len(d) > 0 && Dot(d, to) / (Len(d) * Len(to)) > 0.99985;
        };
        // 1 when the edge before the corner runs toward A's tangent point, -1 when toward B's.
        auto turn = [&](const PointRecord* f, int n, int v) {
            const PointRecord &before = f[(v + n - 1) % n], &after = f[(v + 1) % n];
            return along(before, toA) && along(after, toB)   ? 1
                   : along(before, toB) && along(after, toA) ? -1
                                                             : 0;
        };
        auto endFace = [&](const PointRecord* f, int closed) {
            const std::vector<PointRecord> list(f, f + closed);
            const int v = VertexAt(list, k[end]);
            return v >= 0 && turn(f, closed - 1, v) != 0;
        };
        int32_t face = -1;
        for (int32_t e = 0; e < m_doc.GetEntityCount() && face < 0; ++e) {
            if (e == a || e == b || e >= copies || m_doc.GetEntityType(e) != kFace)
                continue;
            const std::vector<PointRecord> f = PointsOf(m_doc, e);
            if (f.size() >= 4 && endFace(f.data(), int(f.size())))
                face = e;
        }
        if (face < 0 && (face = CellToFaceWhere(endFace, disabled)) == -2)
            return finish(0);
        if (face < 0)
            continue;
        const std::vector<PointRecord> f = PointsOf(m_doc, face);
        const int n = int(f.size()) - 1;
        const int v = VertexAt(f, k[end]);
        const bool forward = turn(f.data(), n, v) > 0;
        std::vector<PointRecord> outline;
        for (int i = 0; i < n; ++i) {
            if (i != v)
                outline.push_back(f[size_t(i)]);
            else if (forward)
                outline.insert(outline.end(), arcs[end].begin(), arcs[end].end());
            else
                outline.insert(outline.end(), arcs[end].rbegin(), arcs[end].rend());
        }
        outline.push_back(outline.front());
        EntityRecord rec;
        m_doc.GetEntity(face, rec);
        m_attributes = rec;
        const int ok = int(outline.size()) <= kMostFacePoints && AddFromPoints(kFace, outline);
        m_attributes = worker;
        if (!ok)
            return finish(0);
        disabled.push_back(face);
    }
    for (int32_t e : disabled)
        m_doc.SetEntityType(e, uint16_t(m_doc.GetEntityType(e) | kDisabled));

    // The surface between the two fillets, from side line A over F1 and F2 to side line B.
    const std::vector<PointRecord> lines[4] = {{arcs[0].front(), arcs[1].front()}, arcs[0],
                                               arcs[1], {arcs[0].back(), arcs[1].back()}};
    for (const auto& l : lines) {
        if (!AddFromPoints(1, l))
            return finish(0);
        temporaries.push_back(m_doc.GetEntityCount() - 1);
    }
    if (!PatchThrough(temporaries, 1, segments))
        return finish(0);
    const int32_t kept = KeptBelow(m_doc, entities);
    RemoveDisabled(temporaries);
    for (int32_t e = kept; e < m_doc.GetEntityCount(); ++e)
        DrawOrEraseEntity(m_doc, e, 0, 1, 0);
    return finish(1);
}
