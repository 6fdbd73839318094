// The shaded renderer's set-up: targets, the view-space copy of the faces, and the shaded pass.
#include "display/CTarvShade.h"

#include <algorithm>
#include <cmath>

#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "geometry/Matrix.h"
#include "platform/EventPump.h"
#include "platform/MainWindowPort.h"
#include "platform/WindowPorts.h"
#include "store/LayersAndMarks.h"

namespace {

// Backs the preview picture inside its frame; the other targets are cleared through the view's own
// FillBackground.
constexpr ColorRef kButtonFace = 0xC0C0C0;
// An entity in state A shows in the preview only, while one in state B shows both there and in the
// ordinary picture.
constexpr std::uint8_t kPreviewStateA = 0xFE;
constexpr std::uint8_t kPreviewStateB = 0xFF;
// Beyond these a face cannot be scan-converted in pixels: it takes no part.
constexpr double kPixelLimit = 1.0e9;
constexpr double kDepthLimit = 1.0e15;

// Rows and columns are 16-bit pixel numbers; NaN never reaches an integer.
int ToPixel(double v)
{
    if (!(v == v))
        return 0;
    return int(std::clamp(v, -32768.0, 32767.0));
}

} // namespace

CTarvShade::CTarvShade(CTarvDoc* document) : m_document(document) {}

CTarvShade::~CTarvShade() = default;

// ---- render fields ----

std::int32_t CTarvShade::GetSmoothingStart(std::int32_t e) const
{
    // An index outside the copy answers -1, the same value RestoreFacesFromView leaves in a face
    // without a group.
    return e >= 0 && std::size_t(e) < m_faces.size() ? m_faces[std::size_t(e)].groupStart : -1;
}
void CTarvShade::SetSmoothingStart(std::int32_t e, std::int32_t start)
{
    if (e >= 0 && std::size_t(e) < m_faces.size())
        m_faces[std::size_t(e)].groupStart = start;
}
int CTarvShade::GetSmoothingCount(std::int32_t e) const
{
    return e >= 0 && std::size_t(e) < m_faces.size() ? m_faces[std::size_t(e)].groupCount : 0;
}
void CTarvShade::SetSmoothingCount(std::int32_t e, int count)
{
    // The field has 16 bits, so a larger count is held at 65535 instead of wrapping; 70000 would
    // otherwise come back as 4464.
    if (e >= 0 && std::size_t(e) < m_faces.size())
        m_faces[std::size_t(e)].groupCount = std::uint16_t(std::clamp(count, 0, 65535));
}
ColorRef CTarvShade::GetFaceColor(std::int32_t e) const
{
    // The answer for a bad index is 0, which is also black, so a caller cannot tell the two apart.
    return e >= 0 && std::size_t(e) < m_faces.size() ? m_faces[std::size_t(e)].shadeColor : 0;
}
void CTarvShade::SetFaceColor(std::int32_t e, ColorRef color)
{
    if (e >= 0 && std::size_t(e) < m_faces.size())
        m_faces[std::size_t(e)].shadeColor = color;
}
ColorRef CTarvShade::GetFacePaletteColor(std::int32_t e) const
{
    return e >= 0 && std::size_t(e) < m_faces.size() ? m_faces[std::size_t(e)].paletteColor : 0;
}
void CTarvShade::SetFacePaletteColor(std::int32_t e, ColorRef color)
{
    if (e >= 0 && std::size_t(e) < m_faces.size())
        m_faces[std::size_t(e)].paletteColor = color;
}
void CTarvShade::GetFaceXRange(std::int32_t e, double& lo, double& hi) const
{
    lo = hi = 0.0;
    if (e >= 0 && std::size_t(e) < m_faces.size()) {
        lo = m_faces[std::size_t(e)].xMin;
        hi = m_faces[std::size_t(e)].xMax;
    }
}
void CTarvShade::SetFaceXRange(std::int32_t e, double lo, double hi)
{
    // What the sweep has kept may rest on the old range, so it is dropped before the range
    // changes. The y setter does the same.
    ForgetSweep();
    if (e >= 0 && std::size_t(e) < m_faces.size()) {
        // Ranges are kept in single precision, so a value read back can differ slightly from the
        // one stored.
        m_faces[std::size_t(e)].xMin = float(lo);
        m_faces[std::size_t(e)].xMax = float(hi);
    }
}
void CTarvShade::GetFaceYRange(std::int32_t e, double& lo, double& hi) const
{
    lo = hi = 0.0;
    if (e >= 0 && std::size_t(e) < m_faces.size()) {
        lo = m_faces[std::size_t(e)].yMin;
        hi = m_faces[std::size_t(e)].yMax;
    }
}
void CTarvShade::SetFaceYRange(std::int32_t e, double lo, double hi)
{
    ForgetSweep();
    if (e >= 0 && std::size_t(e) < m_faces.size()) {
        m_faces[std::size_t(e)].yMin = float(lo);
        m_faces[std::size_t(e)].yMax = float(hi);
    }
}

CTarvShade::Span CTarvShade::GetSpan(int i) const
{
    // The index is not checked: it must lie below m_spanCount, the number of spans gathered for
    // the current row. The result is a copy and survives the next row.
    const std::size_t k = std::size_t(i);
    return {m_spanStart[k], m_spanEnd[k],  m_spanStartDepth[k], m_spanEndDepth[k],
            m_spanFaces[k], m_spanRows[k], m_spanCells[k]};
}

void CTarvShade::SetBounds(int left, int right, int top, int bottom)
{
    // All four bounds are inclusive, as the width taken in FinishColorMode shows. The buffers are
    // seen to after the new bounds are in place.
    m_left = left;
    m_right = right;
    m_top = top;
    m_bottom = bottom;
    EnsureBuffers();
}

// ---- the faces in view space ----

bool CTarvShade::TakesPart(std::int32_t e) const
{
    // The part flag is set in ProjectFacesToView, and only after all of a face's points were
    // projected, so a true answer there means complete geometry.
    return e >= 0 && std::size_t(e) < m_faces.size() && m_faces[std::size_t(e)].part != 0;
}

const PointRecord* CTarvShade::FacePoints(std::int32_t e) const
{
    // The caller must pass a valid index. The pointer leads into m_points, so it is good only
    // until points are added or the copy is dropped.
    const FaceWork& f = m_faces[std::size_t(e)];
    return f.first >= 0 ? m_points.data() + f.first : nullptr;
}

int CTarvShade::MeshRows(std::int32_t header) const
{
    const std::int32_t count = std::int32_t(m_faces.size());
    const int rows = m_document->GetEntityPointCount(header);
    // The rows follow their header directly, so a count reaching past the last entity is cut. With
    // 10 entities, a header at 7 claiming 5 rows gets min(5, 10 - 1 - 7) = 2.
    return std::max(0, std::min<int>(rows, count - 1 - header));
}

// Needs room for five points in out. An ordinary cell gives n = 5, one with two neighbouring
// corners in the same place gives 4, and a cell that does not exist gives 0.
void CTarvShade::MeshCell(std::int32_t row, int k, PointRecord* out, int& n) const
{
    // The store's cell rule on the worker's copy: corners k, k + 1 of the row and k + 1, k
    // of the next one, repeated corners dropped, closed.
    n = 0;
    if (row < 0 || std::size_t(row) + 1 >= m_faces.size() || k < 0)
        return;
    const FaceWork& a = m_faces[std::size_t(row)];
    const FaceWork& b = m_faces[std::size_t(row) + 1];
    // Rows may differ in length, so the cell must fit in both; otherwise the lookups below would
    // run into another row's points.
    if (a.first < 0 || b.first < 0 || k + 1 >= a.count || k + 1 >= b.count)
        return;
    const PointRecord corners[4] = {
        m_points[std::size_t(a.first + k)], m_points[std::size_t(a.first + k + 1)],
        m_points[std::size_t(b.first + k + 1)], m_points[std::size_t(b.first + k)]};
    for (const PointRecord& c : corners) {
        if (n > 0 && c.x == out[n - 1].x && c.y == out[n - 1].y && c.z == out[n - 1].z)
            continue;
        out[n++] = c;
    }
    out[n++] = out[0];
}

int CTarvShade::FacePolygon(std::int32_t face, std::int32_t row, int cell, PointRecord* out) const
{
    if (!TakesPart(face))
        return 0;
    // A polygon brings its own points and ignores row and cell. They are cut at kPolygonRoom,
    // which is therefore the room a caller must provide.
    if (m_faces[std::size_t(face)].type == 31) {
        const int n = std::min(m_faces[std::size_t(face)].count, kPolygonRoom);
        std::copy_n(FacePoints(face), n, out);
        return n;
    }
    int n = 0;
    MeshCell(row, cell, out, n);
    return n;
}

bool CTarvShade::ProjectOne(const CTarvView& view, const PointRecord& world, PointRecord& out) const
{
    if (view.projection == 0) {
        // A point on the eye plane has no picture: the face it belongs to takes no part.
        Vector4 q;
        MatrixApply(view.forward, Vector4{world.x, world.y, world.z, 1.0}, q);
        if (q.w == 0.0 || !std::isfinite(q.w))
            return false;
    }
    double v[3];
    view.WorldToView(world, v);
    // Finiteness is tested before the limits because NaN fails every comparison and would slip
    // through them.
    if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2]))
        return false;
    if (std::fabs(v[0]) > kPixelLimit || std::fabs(v[1]) > kPixelLimit ||
        std::fabs(v[2]) > kDepthLimit)
        return false;
    out = PointRecord{v[0], v[1], v[2], 1.0};
    return true;
}

void CTarvShade::ProjectFacesToView(CTarvView& view, double& top, double& bottom, double* left,
                                    double* right)
{
    // The extremes start inverted, so a document with no usable face returns top greater than
    // bottom. RenderShaded recognises an empty picture by that.
    top = 1e300;
    bottom = -1e300;
    if (left)
        *left = 1e300;
    if (right)
        *right = -1e300;
    CTarvDoc& doc = *m_document;
    const std::int32_t count = doc.GetEntityCount();
    m_faces.assign(std::size_t(std::max(count, 0)), FaceWork{});
    m_points.clear();
    m_marks.assign(m_faces.size(), 0);
    m_projected = true;
    m_parallel = view.projection != 0;
    // A fresh copy of the faces: nothing cached from an earlier one may answer for it.
    m_cacheCount = 0;
    m_ringMixed = false;
    m_nextCacheSlot = 0;
    ForgetNormals();
    std::vector<PointRecord> world;
    EntityRecord record;

    auto visible = [&](std::int32_t e) {
        if (!(doc.GetLayerFlags(doc.GetEntityLayer(e)) & kLayerVisible))
            return false;
        const std::uint8_t state = doc.GetEntityFlags(e);
        if (m_preview)
            return state == kPreviewStateA || state == kPreviewStateB;
        return state != kPreviewStateA; // a deleted entity waits for undo unseen
    };
    // Copies one entity's points into view space; false when one cannot be projected.
    auto project = [&](std::int32_t e, double& lo, double& hi, double& xlo, double& xhi) {
        doc.GetEntityWithPoints(e, record, world);
        FaceWork& f = m_faces[std::size_t(e)];
        f.type = record.type;
        f.first = std::int32_t(m_points.size());
        // The smaller of the two counts is used, so neither the record nor the point list can be
        // overrun.
        f.count = int(std::min<std::size_t>(world.size(), std::size_t(record.pointCount)));
        lo = xlo = 1e300;
        hi = xhi = -1e300;
        for (int i = 0; i < f.count; ++i) {
            PointRecord p;
            if (!ProjectOne(view, world[std::size_t(i)], p)) {
                // The points already added for this entity are taken back, so a failed face leaves
                // nothing behind in the shared array. The -1 makes FacePoints answer null.
                m_points.resize(std::size_t(f.first));
                f.first = -1;
                f.count = 0;
                return false;
            }
            m_points.push_back(p);
            lo = std::min(lo, p.y);
            hi = std::max(hi, p.y);
            xlo = std::min(xlo, p.x);
            xhi = std::max(xhi, p.x);
        }
        return f.count > 0;
    };

    for (std::int32_t e = 0; e < count; ++e) {
        const std::uint16_t type = doc.GetEntityType(e);
        // Rows of type 33 are handled only through their header. If a mesh is refused, the loop
        // still walks over its rows, and this test passes them by.
        if (type != 31 && type != 32)
            continue;
        if (!visible(e))
            continue;
        double lo, hi, xlo, xhi;
        if (type == 31) {
            if (!project(e, lo, hi, xlo, xhi) || m_faces[std::size_t(e)].count < 2)
                continue;
            FaceWork& f = m_faces[std::size_t(e)];
            f.part = 1;
            SetFaceYRange(e, lo, hi);
            SetFaceXRange(e, xlo, xhi);
        } else {
            m_faces[std::size_t(e)].type = 32;
            const int rows = MeshRows(e);
            double mlo = 1e300, mhi = -1e300, mxlo = 1e300, mxhi = -1e300;
            // A cell lies between two rows, so a mesh with fewer than two has nothing to shade.
            bool ok = rows >= 2;
            for (int r = 1; ok && r <= rows; ++r) {
                const std::int32_t row = e + r;
                // One bad row refuses the whole mesh. The part flags wait until the loop is
                // through, so no mesh can take part with some rows missing.
                ok = doc.GetEntityType(row) == 33 && project(row, lo, hi, xlo, xhi);
                if (!ok)
                    break;
                SetFaceYRange(row, lo, hi);
                SetFaceXRange(row, xlo, xhi);
                mlo = std::min(mlo, lo);
                mhi = std::max(mhi, hi);
                mxlo = std::min(mxlo, xlo);
                mxhi = std::max(mxhi, xhi);
            }
            if (!ok)
                continue;
            for (int r = 1; r <= rows; ++r) {
                m_faces[std::size_t(e + r)].part = 1;
                m_faces[std::size_t(e + r)].type = 33;
            }
            m_faces[std::size_t(e)].part = 1;
            // The header carries the range of all its rows together, so the whole mesh can be
            // judged by one entry.
            SetFaceYRange(e, mlo, mhi);
            SetFaceXRange(e, mxlo, mxhi);
            lo = mlo;
            hi = mhi;
            xlo = mxlo;
            xhi = mxhi;
            // Steps over the rows just handled; the loop's own increment then lands on the entity
            // after them.
            e += rows;
        }
        top = std::min(top, lo);
        bottom = std::max(bottom, hi);
        if (left)
            *left = std::min(*left, xlo);
        if (right)
            *right = std::max(*right, xhi);
    }
    // Comes last because it reads the part flags and the finished point array.
    BuildCellRanges();
}

void CTarvShade::BuildCellRanges()
{
    ForgetSweep();
    m_cellRanges.clear();
    for (std::size_t e = 0; e + 1 < m_faces.size(); ++e) {
        FaceWork& a = m_faces[e];
        const FaceWork& b = m_faces[e + 1];
        // A row gets cells only if the next entity is a row too. The last row of a mesh is
        // followed by something else, so strips never join two meshes.
        if (!a.part || a.type != 33 || !b.part || b.type != 33 || a.first < 0 || b.first < 0)
            continue;
        // Cell k of this row is found at cellFirst + k, so the entries of one row must stay
        // together and in order.
        a.cellFirst = std::int32_t(m_cellRanges.size());
        for (int k = 0; k + 1 < a.count; ++k) {
            // The range starts inverted. A cell missing from a shorter next row keeps it so and
            // holds no scan row, yet is still stored so that later indices do not shift.
            CellRange c{1e300, -1e300, 1e300, -1e300, {2.0, 0.0, 0.0}, false, 0.0};
            if (k + 1 < b.count)
                for (const PointRecord* p :
                     {&m_points[std::size_t(a.first + k)], &m_points[std::size_t(a.first + k + 1)],
                      &m_points[std::size_t(b.first + k)],
                      &m_points[std::size_t(b.first + k + 1)]}) {
                    c.yMin = std::min(c.yMin, p->y);
                    c.yMax = std::max(c.yMax, p->y);
                    c.xMin = std::min(c.xMin, p->x);
                    c.xMax = std::max(c.xMax, p->x);
                }
            m_cellRanges.push_back(c);
        }
    }
    // With perspective the rays are not parallel, and the reasoning in MarkBackCells does not
    // hold.
    if (!m_parallel)
        return;
    for (std::int32_t e = 0; e < std::int32_t(m_faces.size()); ++e)
        if (m_faces[std::size_t(e)].part && m_faces[std::size_t(e)].type == 32) {
            MarkBackCells(e);
            e += MeshRows(e);
        }
}

void CTarvShade::MarkBackCells(std::int32_t header)
{
    // Seen along parallel rays, a closed surface is first met where it is entered, so the
    // cells turned away from the eye always lie behind cells of the same mesh. They are left
    // out of the scan, which then has about half the spans to sort. Only a mesh that surely
    // closes (every row a ring, its ends poles or the same ring) and encloses a body counts;
    // only cells whose every corner turns the same way, beyond rounding, are marked.
    //
    // Where neighbouring facing cells compute their common edge's crossing a rounding apart,
    // a turned-away cell can fill the gap with a sliver; the next span then paints over its
    // pixel. That leaves the picture as it was unless painting a pixel has a lasting effect:
    // error diffusion carries it on (SkipsBackCells), roughening draws the next random number.
    std::uint8_t material[11];
    MaterialBytes(header, material);
    if (material[5] == 2 && material[4] != 0)
        return;
    // The method is a chain of tests, and failing one returns with no cell marked. Only the
    // closing loop writes the back flags, so a doubtful mesh is simply scanned in full.
    const int rows = MeshRows(header);
    if (rows < 3)
        return;
    const FaceWork& first = m_faces[std::size_t(header + 1)];
    // Each ring repeats its first point at the end, so four columns mean three different points,
    // the fewest that go round a body.
    const int columns = first.count;
    if (columns < 4 || first.cellFirst < 0)
        return;
    double box[6] = {1e300, -1e300, 1e300, -1e300, 1e300, -1e300};
    for (int r = 1; r <= rows; ++r) {
        const FaceWork& w = m_faces[std::size_t(header + r)];
        // The last row has no strip below it and therefore no cells, so its cellFirst is not asked
        // for.
        if (w.count != columns || w.first < 0 || (r < rows && w.cellFirst < 0))
            return;
        for (int k = 0; k < columns; ++k) {
            const PointRecord& p = m_points[std::size_t(w.first + k)];
            box[0] = std::min(box[0], p.x);
            box[1] = std::max(box[1], p.x);
            box[2] = std::min(box[2], p.y);
            box[3] = std::max(box[3], p.y);
            box[4] = std::min(box[4], p.z);
            box[5] = std::max(box[5], p.z);
        }
    }
    const double size[3] = {box[1] - box[0], box[3] - box[2], box[5] - box[4]};
    // Written as a negated test so that NaN sizes fail it as well.
    if (!(size[0] > 1.0 && size[1] > 1.0 && size[2] > 0.0) ||
        !std::isfinite(size[0] * size[1] * size[2]))
        return;
    auto at = [&](int r, int k) -> const PointRecord& {
        return m_points[std::size_t(m_faces[std::size_t(header + r)].first + k)];
    };
    // Points closer than a millionth of the mesh's size in every coordinate are one point.
    auto same = [&](const PointRecord& a, const PointRecord& b) {
        return std::fabs(a.x - b.x) <= 1e-6 * size[0] && std::fabs(a.y - b.y) <= 1e-6 * size[1] &&
               std::fabs(a.z - b.z) <= 1e-6 * size[2];
    };
    for (int r = 1; r <= rows; ++r)
        if (!same(at(r, 0), at(r, columns - 1)))
            return;
    // Two ways of closing are accepted: both end rows shrink to a point, as on a globe, or the
    // last row lies on the first, as on a ring.
    bool poles = true, ring = true;
    for (int k = 1; k < columns; ++k) {
        poles = poles && same(at(1, k), at(1, 0)) && same(at(rows, k), at(rows, 0));
        ring = ring && same(at(1, k), at(rows, k));
    }
    if (!poles && !ring)
        return;
    // The enclosed volume's sign says which turn of a cell's corners faces outwards.
    double volume = 0.0;
    auto triple = [](const PointRecord& a, const PointRecord& b, const PointRecord& c) {
        return a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) +
               a.z * (b.x * c.y - b.y * c.x);
    };
    // Measuring from a corner of the mesh keeps the numbers small. The volume of a closed surface
    // does not depend on the origin, but large coordinates would lose digits when the products
    // cancel.
    const PointRecord o = at(1, 0);
    auto rel = [&o](const PointRecord& p) { return PointRecord{p.x - o.x, p.y - o.y, p.z - o.z, 1.0}; };
    for (int r = 1; r < rows; ++r)
        for (int k = 0; k + 1 < columns; ++k) {
            const PointRecord c[4] = {rel(at(r, k)), rel(at(r, k + 1)), rel(at(r + 1, k + 1)),
                                      rel(at(r + 1, k))};
            // Each cell is split into two triangles. A triple product is six times the volume of a
            // tetrahedron with its tip at o, which the division by 6 settles.
            volume += triple(c[0], c[1], c[2]) + triple(c[0], c[2], c[3]);
        }
    volume /= 6.0;
    const double boxVolume = size[0] * size[1] * size[2];
    // A sphere fills about 52 percent of its box and passes easily. Below 5 percent the sign of
    // the volume is not relied on.
    if (!(std::fabs(volume) >= 0.05 * boxVolume))
        return; // flat or turned inside out on itself: no safe side
    const double outward = volume > 0.0 ? 1.0 : -1.0;
    // The limit grows with the mesh's picture: at 200 by 100 pixels it is 0.00002. Smaller turns
    // count as rounding.
    const double least = 1e-9 * size[0] * size[1];
    // How squarely each cell turns away: the least over its corners of the normal's share
    // along the view (0 or less: it faces the eye somewhere, or has no turn to measure).
    const int cells = columns - 1, strips = rows - 1;
    std::vector<double> away(std::size_t(cells) * std::size_t(strips), 0.0);
    PointRecord cell[6];
    for (int r = 1; r <= strips; ++r)
        for (int k = 0; k < cells; ++k) {
            int n = 0;
            MeshCell(header + r, k, cell, n);
            // MeshCell repeats the first point at the end, so one is taken off. What is left is 3
            // or 4 for a cell with an area.
            const int corners = n - 1;
            if (corners < 3)
                continue;
            double share = 1.0;
            // The loop ends at the first corner that does not turn away, since one such corner is
            // enough to keep the cell in the scan.
            for (int i = 0; share > 0.0 && i < corners; ++i) {
                const PointRecord& a = cell[i];
                const PointRecord& b = cell[(i + 1) % corners];
                const PointRecord& c = cell[(i + 2) % corners];
                const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
                const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
                const double turn = outward * (ux * vy - uy * vx);
                const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz;
                // The root is the full length of the corner's normal and turn its part along the
                // view, so their ratio is a cosine: 1 for a cell squarely turned away, about 0.71
                // at 45 degrees.
                const double length = std::sqrt(nx * nx + ny * ny + turn * turn);
                share = turn > least ? std::min(share, turn / length) : 0.0;
            }
            away[std::size_t(r - 1) * std::size_t(cells) + std::size_t(k)] = share;
        }
    // A cell is left out only inside a region turned away: a cell next to an outline may
    // reach past the facing cells by the scan's rounding and show a pixel, so it is kept,
    // and so is every cell near edge-on (its neighbours then lie near an outline too).
    constexpr double kWellAway = 0.05;
    // The first and last strips are left out because they lack a neighbour on one side. A mesh of
    // three rows has two strips and so gets no cell marked.
    for (int r = 2; r < strips; ++r)
        for (int k = 0; k < cells; ++k) {
            bool deep = true;
            for (int dr = -1; deep && dr <= 1; ++dr)
                for (int dk = -1; deep && dk <= 1; ++dk) {
                    // Columns run round the ring, so the neighbour before cell 0 of 12 is cell 11.
                    const int kk = (k + dk + cells) % cells;
                    deep = away[std::size_t(r - 1 + dr) * std::size_t(cells) + std::size_t(kk)] >=
                           kWellAway;
                }
            m_cellRanges[std::size_t(m_faces[std::size_t(header + r)].cellFirst + k)].back = deep;
        }
}

void CTarvShade::RestoreFacesFromView(CTarvView& view)
{
    (void)view; // the store never held view space: dropping the copy restores it exactly
    // The entries stay in place but lose their points and groups, so FacePoints answers null from
    // now on. Shading again needs a new ProjectFacesToView.
    for (FaceWork& f : m_faces) {
        f.groupStart = -1;
        f.groupCount = 0;
        f.first = -1;
        f.count = 0;
    }
    m_points.clear();
    m_cellRanges.clear();
    ForgetSweep();
    ForgetNormals();
    m_projected = false;
}

// ---- the passes ----

bool CTarvShade::PumpEvents(CTarvView& view)
{
    if (ViewWindow* window = view.GetWindow())
        window->ScreenChanged();
    // Handlers run inside this call and may change the view, so surfaces remembered from before
    // must be compared again afterwards.
    GetEventPump().PumpPendingEvents();
    // A window resized meanwhile has a new surface: the old one is gone, the pass stops and
    // the paint that follows draws the window afresh. A rebuilt bitmap is not written.
    if (m_memory && view.GetOffscreenBitmap() != m_memory)
        m_memory = nullptr;
    // When the caller supplied the target, or the preview is drawn, m_screenTarget is null and a
    // changed screen surface does not stop the pass.
    return !(m_screenTarget && view.GetScreenDC() != m_screenTarget);
}

bool CTarvShade::PumpAndCheckCancel(CTarvView& view, bool pump)
{
    // The pacer keeps pumping from happening on each row. A false pump skips events altogether,
    // but the abort flag is still looked at.
    if (pump && m_pacer.Due() && !PumpEvents(view))
        return true;
    return m_frame && m_frame->m_abort != 0;
}

void CTarvShade::FillRun(DeviceContext& dc, int x0, int x1, int row, ColorRef color, bool fine)
{
    // x1 is inclusive while the rectangle's right edge is not, so columns 3 to 6 become 3 to 7.
    // The same holds for the row.
    const DCRect r{x0, row, x1 + 1, row + 1};
    const DCBrush brush{false, color};
    dc.FillRect(r, brush);
    // The bitmap starts at the clip rectangle's corner, so with an offset of 100, column 130 on
    // the target is column 30 in the bitmap.
    if (m_memory)
        m_memory->FillRect(
            DCRect{r.left - m_offX, r.top - m_offY, r.right - m_offX, r.bottom - m_offY}, brush);
    // The preview's second surface takes only runs from fine shading; quick rows pass false.
    if (fine && m_mirror)
        m_mirror->FillRect(r, brush);
}

void CTarvShade::SetOutlinePixel(DeviceContext& dc, int x, int y, ColorRef color)
{
    // Writes the target and the kept bitmap alike, but unlike FillRun it never touches the
    // preview's mirror.
    dc.SetPixel(x, y, color);
    if (m_memory)
        m_memory->SetPixel(x - m_offX, y - m_offY, color);
}

void CTarvShade::ReleasePassState()
{
    ForgetSweep();
    ForgetNormals();
    m_crossPos.clear();
    m_crossDepth.clear();
    m_spanStart.clear();
    m_spanEnd.clear();
    m_spanStartDepth.clear();
    m_spanEndDepth.clear();
    m_spanCells.clear();
    m_spanRows.clear();
    m_spanFaces.clear();
    m_errors.clear();
    m_hasErrorRows = false;
    // The vectors are empty now, so the capacities must go to zero with them; a stale value would
    // promise room that is no longer there.
    m_spanCapacity = 0;
    m_crossingCapacity = 0;
    m_spanCount = 0;
}

int CTarvShade::Render(DeviceContext* dc, CTarvView* view, const double* window)
{
    if (!m_document || m_document->GetEntityCount() == 0)
        return 0;
    CTarvDoc& doc = *m_document;
    CTarvApp& app = GetTarvApp();
    m_frame = GetMainFrame();
    // The same seed for each pass makes roughening and dithering come out alike when a picture is
    // drawn again.
    m_random.Seed(1);

    // The capacities must agree with the sizes given to the arrays here, as they are kept
    // separately.
    m_crossingCapacity = 80;
    m_crossPos.assign(80, 0.0);
    m_crossDepth.assign(80, 0.0);
    m_spanCapacity = 400;
    m_spanCount = 0;
    for (std::vector<double>* v : {&m_spanStart, &m_spanEnd, &m_spanStartDepth, &m_spanEndDepth})
        v->assign(400, 0.0);
    m_spanCells.assign(400, 0);
    m_spanRows.assign(400, 0);
    m_spanFaces.assign(400, 0);

    if (!view)
        view = CTarvDoc::GetActiveView();
    if (!view) {
        ReleasePassState();
        return 0;
    }
    m_view = view;
    m_preview = view->preview != 0;
    m_screenTarget = nullptr;
    if (!dc) {
        dc = m_preview ? view->previewTarget : view->GetScreenDC();
        // Only the view's own screen surface is remembered, because it is the one PumpEvents
        // watches for being replaced.
        if (!m_preview)
            m_screenTarget = dc;
    }
    if (!dc) {
        ReleasePassState();
        return 0;
    }
    m_onPrinter = dc->IsPrinter();
    m_memory = nullptr;
    m_mirror = nullptr;
    m_offX = m_offY = 0;
    if (doc.IsPaletteCreated() && !m_preview) {
        dc->SelectPalette(doc.GetPalette());
        dc->RealizePalette();
    }

    const DCSize client = view->GetClientSize();
    const DCRect clientRect{0, 0, client.cx, client.cy};
    const bool keepsBitmap = !m_onPrinter && view->bitmapDisplay && !m_preview;
    double whole[4];
    // A given window redraws part of the picture. It reuses an existing bitmap and shifts into it,
    // whereas a full pass further down builds a fresh one.
    if (window) {
        const DCRect w{ToPixel(window[0]), ToPixel(window[1]), ToPixel(window[2]),
                       ToPixel(window[3])};
        if (!m_onPrinter)
            view->FillBackground(*dc, w);
        if (keepsBitmap && view->HasOffscreenBitmap()) {
            m_memory = view->BeginBitmapMirror();
            DCRect r;
            // The clip rectangle says which part of the client area the bitmap holds. Its corner
            // becomes the offset that FillRun and SetOutlinePixel subtract.
            view->GetClipRect(&r);
            m_offX = r.left;
            m_offY = r.top;
            if (m_memory) {
                if (doc.IsPaletteCreated())
                    m_memory->SelectPalette(doc.GetPalette());
                view->FillBackground(*m_memory, DCRect{w.left - m_offX, w.top - m_offY,
                                                       w.right - m_offX, w.bottom - m_offY});
            }
        }
    } else if (m_preview) {
        const DCRect p = view->previewRect;
        dc->FillRect(DCRect{p.left + 3, p.top + 4, p.right - 4, p.bottom - 5},
                     DCBrush{false, kButtonFace});
    } else {
        view->FillBackground(*dc, clientRect);
    }
    if (keepsBitmap && !window) {
        // The picture stays in a fresh bitmap of the client size until the view is
        // regenerated; the other views' stale bitmaps go as a paint would drop them.
        if (doc.bitmapState == 1)
            for (CTarvView* other : doc.GetViews())
                if (other && other != view)
                    other->DiscardOffscreenBitmap();
        doc.bitmapState = 0;
        m_memory = view->AttachOffscreenBitmap(
            GetDeviceContextFactory().CreateRasterDC(client.cx, client.cy));
        view->SetClipRect(clientRect);
        if (m_memory) {
            if (doc.IsPaletteCreated())
                m_memory->SelectPalette(doc.GetPalette());
            view->FillBackground(*m_memory, clientRect);
        }
    }
    // Without a window the whole area is used. The pointer then leads to the local array, which
    // lives until the pass is over.
    if (!window) {
        const DCRect r = m_preview ? view->previewRect : clientRect;
        CTarvView::RectToDoubleRect(r, whole);
        window = whole;
    }
    if (m_preview)
        m_mirror = app.GetPreviewDrawingDC();

    // Paired with the call after the pass. An early return added between the two would leave the
    // toolboxes disabled.
    if (m_frame)
        m_frame->EnableToolboxes(0);
    const std::uint16_t running = doc.GetRunningCommand();
    const int result = (running == 10020 || running == 10295)
                           ? RenderHiddenSurface(*dc, *view, window)
                           : RenderShaded(*dc, *view, window);
    ReleasePassState();
    if (m_frame)
        m_frame->EnableToolboxes(1);
    // If PumpEvents dropped the bitmap during the pass, m_memory is null by now and there is no
    // mirror left to end.
    if (m_memory)
        view->EndBitmapMirror();
    m_screenTarget = nullptr;
    if (ViewWindow* w = view->GetWindow(); w && !m_preview)
        w->ScreenChanged();
    // These pointers belong to one pass only. Clearing them keeps a later call from writing to a
    // surface that has gone.
    m_memory = nullptr;
    m_mirror = nullptr;
    return result;
}

int CTarvShade::RenderShaded(DeviceContext& dc, CTarvView& view, const double* window)
{
    CTarvDoc& doc = *m_document;
    CTarvApp& app = GetTarvApp();
    m_view = &view;
    m_onPrinter = dc.IsPrinter();
    // Set before ChooseColorMode, whose palette ramps divide by it.
    m_shadowDivisor = m_onPrinter ? 10 : 12;
    // The worker's copy of the faces; the store's points are never touched.
    double faceTop, faceBottom;
    ProjectFacesToView(view, faceTop, faceBottom, nullptr, nullptr);
    // Up to this point nothing but the copy of the faces has been set up, so a failure only has to
    // drop that. Later exits go through finish.
    if (!PrepareLights()) {
        RestoreFacesFromView(view);
        return 0;
    }
    if (!PrepareFaceColors()) {
        RestoreFacesFromView(view);
        return 0;
    }
    // Counts the faces' palette colours, so it follows PrepareFaceColors. It also clears
    // m_printingOutput, which is why the printer flag is set after it.
    ChooseColorMode(dc);
    if (m_onPrinter)
        m_printingOutput = 1;
    const bool printing = m_onPrinter || app.PrintingBusy;
    if (!printing && m_frame)
        m_frame->BeginProgressStatus();
    MainWindowPort& mainWindow = GetMainWindowPort();
    mainWindow.EnableMainWindow(false);

    // From here on the main window is disabled and the progress display may be open, so each way
    // out has to call this. Its printing test must match the one used to begin the progress
    // display.
    auto finish = [&]() {
        RestoreFacesFromView(view);
        mainWindow.EnableMainWindow(true);
        if (!app.PrintingBusy && !m_onPrinter && m_frame)
            m_frame->EndProgressStatus();
    };
    if (doc.shadingQuality && !BuildSmoothingGroups(dc)) {
        finish();
        return 0;
    }
    m_smoothingAngle = app.ShadingAngle;
    m_textureOrigin = app.ShadingPoint;
    BuildShadowTable();
    m_cacheCount = 0;
    m_ringMixed = false;
    m_nextCacheSlot = 0;
    ForgetNormals();

    const bool anyFace = faceTop <= faceBottom;
    // Faces wholly above or below the window need no rows. The window holds left, top, right and
    // bottom in that order.
    if (anyFace && faceTop < window[3] && faceBottom > window[1]) {
        // Only rows that both the window and the faces reach are walked: a window from 0 to 600
        // and faces from 120.4 to 480.9 give rows 120 to 480.
        const int first = ToPixel(std::max(window[1], faceTop));
        const int last = ToPixel(std::min(window[3], faceBottom));
        m_lastCacheSlot = 79;
        m_left = ToPixel(window[0]);
        m_right = ToPixel(window[2]);
        m_top = first;
        m_bottom = last;
        // Must follow the four bounds, since the error rows are sized from left and right, and
        // must precede the first row, which uses the final mode.
        FinishColorMode(dc);
        const std::uint16_t running = doc.GetRunningCommand();
        const bool pump = !m_onPrinter && !m_preview;
        for (int y = first; y <= last; ++y) {
            // A cancelled pass keeps the rows already painted and still ends through finish with a
            // result of 1.
            if (PumpAndCheckCancel(view, pump))
                break;
            if (m_frame) {
                if (m_onPrinter)
                    m_frame->ShowProgressPercent(y - first, last - first, 10, 90);
                else
                    m_frame->ShowProgressBar(y - first, last - first, 10, 90);
            }
            // Has to run before the row's first pixel, because it makes the errors left by the row
            // above the current ones.
            if (m_hasErrorRows)
                StartErrorRow(y);
            if (running == 10014 || running == 10296)
                ShadeRowQuick(dc, view, double(y));
            else if (running == 10013 || running == 10297)
                ShadeRowFine(dc, view, double(y));
        }
    }
    finish();
    return 1;
}
