// The IGES entity conversion: each entry's parameters into points, referenced entries first.
#include <algorithm>
#include <cmath>

#include "exchange/CTvImport.h"
#include "exchange/IgesImport.h"

namespace {

// Turns the parameters of IGES entries into items made of points, converting a referenced curve
// before the entry that uses it. ConvertIgesEntries first flags the entries to leave out, then
// gathers references and walks them depth first, calling the converter once an entry's references
// are done. A converted entry keeps its result in its own item list, where later entries fetch it
// as a curve and mark the supplier as consumed. An entry that fails to convert loses its items and
// is counted in the file record. A last pass ties the members of subfigures to their definitions.
constexpr double kPi = 3.14159265358979323846;
constexpr int kMaxMeshPoints = 255;

PointRecord Pt(double x, double y, double z)
{
    PointRecord p;
    p.x = x;
    p.y = y;
    p.z = z;
    return p;
}

bool IsCurveType(uint16_t t)
{
    return t == kImpPolyline || t == 4 || t == kImpCircle || t == 2 || t == 5 ||
           t == kImpEllipseArc;
}

// A count from a parameter, clamped to what an int holds.
long CountOf(double v)
{
    // Written as a negated test so that NaN also gives 0. Positive values round to the nearest
    // count: 2.6 gives long(3.1) = 3.
    if (!(v > 0.0))
        return 0;
    return v > 1e9 ? long(1e9) : long(v + 0.5);
}

// Parameters from..from + n - 1 exist.
bool Fits(const IgesEntry& e, long from, long n)
{
    // Parameter k sits at params[k - 1]. Number 1 is the entity type, so the first value of an
    // IGES entity is P(2). With n = 0 the parameters before `from` must still exist.
    return from >= 1 && n >= 0 && from + n - 1 <= long(e.params.size());
}

// The references an entry's conversion reads, as parameter numbers; false when a count in
// them does not fit the entry.
bool ReferenceParameters(const IgesEntry& e, std::vector<long>& out)
{
    out.clear();
    switch (e.Type()) {
    case 102: {
        const long n = CountOf(e.P(2));
        if (!Fits(e, 3, n))
            return false;
        for (long i = 0; i < n; ++i)
            out.push_back(3 + i);
        return true;
    }
    case 108:
        // 0 means a plane without a boundary curve; listing it would count as an unresolved
        // reference and skip the entry.
        if (e.P(6) != 0.0)
            out.push_back(6);
        return true;
    case 118:
    case 120:
        out.push_back(2);
        out.push_back(3);
        return true;
    case 122:
    case 408:
    case 412:
        out.push_back(2);
        return true;
    case 308: {
        const long n = CountOf(e.P(4));
        if (!Fits(e, 5, n))
            return false;
        for (long i = 0; i < n; ++i)
            out.push_back(5 + i);
        return true;
    }
    default:
        return true;
    }
}

} // namespace

double EvaluateIgesCubic(const double c[4], double u)
{
    return c[0] + u * (c[1] + u * (c[2] + u * c[3]));
}

// The powers of u run fastest: c[4 * j + i] belongs to u^i v^j, so c[6] is the factor of u^2 v.
double EvaluateIgesBicubic(const double c[16], double u, double v)
{
    double sum = 0.0;
    double vp = 1.0;
    for (int j = 0; j < 4; ++j, vp *= v) {
        double up = 1.0;
        for (int i = 0; i < 4; ++i, up *= u)
            sum += c[4 * j + i] * up * vp;
    }
    return sum;
}

// Points run counter-clockwise from start to end; items of other types, or with too few points,
// are copied unchanged. A circle carries centre, start and end. Type 5 has its end at index 1 and
// its start at 2, as the conversion of entity 104 writes them.
void TessellateIgesArc(const IgesItem& arc, std::vector<PointRecord>& out)
{
    out.clear();
    const std::vector<PointRecord>& p = arc.points;
    double cx = 0, cy = 0, rx = 0, ry = 0, a0 = 0, a1 = 0, z = 0;
    if ((arc.type == kImpCircle || arc.type == 2 || arc.type == kImpEllipseArc) && p.size() >= 3) {
        cx = p[0].x, cy = p[0].y, z = p[0].z;
        rx = ry = std::hypot(p[1].x - cx, p[1].y - cy);
        a0 = std::atan2(p[1].y - cy, p[1].x - cx);
        a1 = std::atan2(p[2].y - cy, p[2].x - cx);
        if (p[1].x == p[2].x && p[1].y == p[2].y)
            a1 = a0;
    } else if (arc.type == 5 && p.size() >= 5) {
        z = p[0].z;
        rx = p[4].x, ry = p[3].y;
        // Entity 104 leaves a half-axis at 0 when its coefficient is not positive; such an arc
        // becomes the chord from start to end.
        if (rx == 0.0 || ry == 0.0) {
            out = {p[2], p[1]};
            return;
        }
        // Dividing by the half-axes gives the ellipse's parameter angle, not the geometric one:
        // with rx = 4 and ry = 2, the point (2.83, 1.41) is at 45 degrees, not 27.
        a0 = std::atan2(p[2].y / ry, p[2].x / rx);
        a1 = std::atan2(p[1].y / ry, p[1].x / rx);
    } else {
        out = p;
        return;
    }
    double sweep = a1 - a0;
    // An end angle below the start means the arc crosses the 180 degree cut of atan2. From 170 to
    // -170 degrees, the difference of -340 becomes 20.
    while (sweep <= 0.0)
        sweep += 2 * kPi;
    if (a0 == a1)
        sweep = 2 * kPi;
    // Twelve chords per half turn, 15 degrees each: a quarter turn gives 6 chords and 7 points, a
    // full turn 24 and 25. The negated test below sends a NaN to 2 chords.
    const double steps = std::floor(sweep / kPi * 12.0 + 0.5);
    const int n = !(steps >= 2.0) ? 2 : (steps > 24.0 ? 24 : int(steps));
    for (int i = 0; i <= n; ++i) {
        const double t = a0 + sweep * i / n;
        out.push_back(Pt(cx + rx * std::cos(t), cy + ry * std::sin(t), z));
    }
}

namespace {

// e and the results of Ref are raw pointers into file.entries, so that vector must not grow while
// conversions run. ConvertIgesEntries sets e before calling Convert.
struct Converter {
    IgesFile& file;
    IgesEntry* e = nullptr;

    IgesEntry* Ref(double pointer)
    {
        const int i = IgesEntryIndex(file, pointer);
        return i < 0 ? nullptr : &file.entries[size_t(i)];
    }

    // The curve an entry made, as points (arcs as chords); marks it used up. Without a
    // matrix pointer to hand it back, the curve's own matrix is applied to the points.
    bool CurvePoints(double pointer, std::vector<PointRecord>& out, int* matrix = nullptr)
    {
        // Cleared before anything can fail, so that a false return leaves an empty list; the
        // composite curve relies on this and ignores the result.
        out.clear();
        IgesEntry* r = Ref(pointer);
        if (!r)
            return false;
        for (auto it = r->items.rbegin(); it != r->items.rend(); ++it)
            if (IsCurveType(it->type) && !it->points.empty()) {
                TessellateIgesArc(*it, out);
                r->consumed = true;
                if (matrix) {
                    *matrix = r->MatrixPointer();
                } else if (IgesEntry* m = Ref(r->MatrixPointer()); m && m->Type() == 124) {
                    Matrix4 t;
                    GetIgesMatrix(*m, t);
                    for (PointRecord& p : out)
                        TransformIgesPoint(t, p, p);
                }
                return true;
            }
        return false;
    }

    // The reference holds until the next item is added, because the vector may then move its
    // contents.
    IgesItem& Own(uint16_t type)
    {
        e->items.emplace_back();
        e->items.back().type = type;
        return e->items.back();
    }

    void IgesCompositeCurve()
    {
        // ReferenceParameters has already checked that this many members exist, so the count is
        // bounded before it sizes the list below.
        const long n = CountOf(e->P(2));
        std::vector<PointRecord> run;
        // Ends agree within 1e-9 of the model's size: 16-digit reals differ in their last digits.
        double size = 0.0;
        std::vector<std::vector<PointRecord>> parts(static_cast<size_t>(n));
        // Each member comes with its own matrix applied, before the composite's.
        for (long i = 0; i < n; ++i) {
            CurvePoints(e->P(3 + int(i)), parts[size_t(i)]);
            for (const PointRecord& p : parts[size_t(i)])
                size = std::max({size, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
        }
        const double tol = 1e-9 * std::max(size, 1.0);
        auto same = [tol](const PointRecord& a, const PointRecord& b) {
            return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol &&
                   std::fabs(a.z - b.z) <= tol;
        };
        auto flush = [&] {
            if (!run.empty())
                Own(kImpPolyline).points = run;
            run.clear();
        };
        for (long i = 0; i < n; ++i) {
            std::vector<PointRecord>& pts = parts[size_t(i)];
            if (pts.empty())
                continue;
            if (!run.empty()) {
                // The shared point is kept once. A member drawn against the run is added in
                // reverse: to the run (0,0) (1,0), a member (2,0) (1,0) adds (2,0). Joining is
                // tried at the run's last point; a member that does not meet it starts a new
                // polyline.
                if (same(pts.front(), run.back())) {
                    run.insert(run.end(), pts.begin() + 1, pts.end());
                    continue;
                }
                if (same(pts.back(), run.back())) {
                    run.insert(run.end(), pts.rbegin() + 1, pts.rend());
                    continue;
                }
            }
            flush();
            run = pts;
        }
        flush();
    }

    // Writes one header item followed by its rows. The count goes into the header before the first
    // row is added, since adding items can invalidate that reference. The point lists are moved
    // out, so callers must be done with them.
    void MeshRows(std::vector<std::vector<PointRecord>>& rows)
    {
        IgesItem& header = Own(kImpMeshHeader);
        header.members = int(rows.size());
        for (std::vector<PointRecord>& r : rows) {
            IgesItem& row = Own(kImpMeshRow);
            row.points = std::move(r);
        }
    }

    bool IgesSplineSurface()
    {
        const long m = CountOf(e->P(4)), n = CountOf(e->P(5));
        if (m < 1 || n < 1 || m + 1 > kMaxMeshPoints || n + 1 > kMaxMeshPoints)
            return false;
        // Breakpoints in u, then in v, then the coefficients: with m = 2 and n = 3, u takes
        // parameters 6 to 8, v takes 9 to 12, and the coefficients start at 13.
        const long tu = 6, tv = tu + m + 1, coef = tv + n + 1;
        if (!Fits(*e, coef, 48 * m * n))
            return false;
        auto patch = [&](long i, long j, int axis) {
            // A patch has 48 coefficients, 16 per axis, and j runs fastest among the patches.
            return &e->params[size_t(coef - 1 + 48 * (i * n + j) + 16 * axis)];
        };
        std::vector<std::vector<PointRecord>> rows(size_t(m + 1));
        for (long i = 0; i <= m; ++i)
            for (long j = 0; j <= n; ++j) {
                // The mesh has one more row and column than there are patches, so the last ones
                // use the far edge of the neighbouring patch: with m = 2, row 2 is patch 1 at u =
                // P(8) - P(7).
                const long pi = std::min(i, m - 1), pj = std::min(j, n - 1);
                const double u = i == m ? e->P(int(tu + m)) - e->P(int(tu + m - 1)) : 0.0;
                const double v = j == n ? e->P(int(tv + n)) - e->P(int(tv + n - 1)) : 0.0;
                rows[size_t(i)].push_back(Pt(EvaluateIgesBicubic(patch(pi, pj, 0), u, v),
                                             EvaluateIgesBicubic(patch(pi, pj, 1), u, v),
                                             EvaluateIgesBicubic(patch(pi, pj, 2), u, v)));
            }
        MeshRows(rows);
        return true;
    }

    bool IgesSplineCurve()
    {
        const long n = CountOf(e->P(5));
        const long coef = 6 + n + 1;
        // The breakpoints are checked first, which bounds n before it is multiplied by 12.
        if (n < 1 || !Fits(*e, 6, n + 1) || !Fits(*e, coef, 12 * n))
            return false;
        IgesItem& it = Own(4);
        for (long s = 0; s < n; ++s) {
            const double* c = &e->params[size_t(coef - 1 + 12 * s)];
            it.points.push_back(Pt(c[0], c[4], c[8]));
        }
        const double* c = &e->params[size_t(coef - 1 + 12 * (n - 1))];
        // n segments give n + 1 points: their starts, which are the constant terms, and the end of
        // the last one. With n = 2 its length is P(8) - P(7).
        const double u = e->P(int(6 + n)) - e->P(int(5 + n));
        it.points.push_back(
            Pt(EvaluateIgesCubic(c, u), EvaluateIgesCubic(c + 4, u), EvaluateIgesCubic(c + 8, u)));
        return true;
    }

    // Turns a generating curve about an axis line into a mesh. Both curves are moved by their own
    // matrices before the axis is measured, since its base point and direction must be those of
    // the moved line.
    bool Revolution()
    {
        std::vector<PointRecord> axis, gen;
        int axisMatrix = 0, genMatrix = 0;
        if (!CurvePoints(e->P(2), axis, &axisMatrix) || !CurvePoints(e->P(3), gen, &genMatrix) ||
            axis.size() < 2)
            return false;
        Matrix4 m;
        if (IgesEntry* r = Ref(axisMatrix); r && r->Type() == 124) {
            GetIgesMatrix(*r, m);
            for (PointRecord& p : axis)
                TransformIgesPoint(m, p, p);
        }
        if (IgesEntry* r = Ref(genMatrix); r && r->Type() == 124) {
            GetIgesMatrix(*r, m);
            for (PointRecord& p : gen)
                TransformIgesPoint(m, p, p);
        }
        const PointRecord a = axis[0];
        double d[3] = {axis[1].x - a.x, axis[1].y - a.y, axis[1].z - a.z};
        const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        if (!(len > 0.0) || gen.size() > size_t(kMaxMeshPoints))
            return false;
        for (double& c : d)
            c /= len;
        const double start = e->P(4);
        // The sweep is held to one turn.
        const double sweep = std::clamp(e->P(5) - start, -2 * kPi, 2 * kPi);
        // Steps of about 15 degrees, at least 2: a quarter turn gives floor(6.5) = 6 steps and 7
        // positions. A negative sweep keeps its sense in the angles, not in the count.
        const double s = std::floor(sweep / kPi * 12.0 + 0.5);
        const int steps = std::max(2, int(std::fabs(s)));
        const int c = steps + 1;
        // Rodrigues' rotation about the line through a along d, which must have length 1. With a
        // at the origin and d along z, (1, 0, 0) turned by 90 degrees gives (0, 1, 0).
        auto turn = [&](const PointRecord& p, double t) {
            const double v[3] = {p.x - a.x, p.y - a.y, p.z - a.z};
            const double ct = std::cos(t), st = std::sin(t);
            const double dot = d[0] * v[0] + d[1] * v[1] + d[2] * v[2];
            const double cr[3] = {d[1] * v[2] - d[2] * v[1], d[2] * v[0] - d[0] * v[2],
                                  d[0] * v[1] - d[1] * v[0]};
            PointRecord o;
            o.x = a.x + v[0] * ct + cr[0] * st + d[0] * dot * (1 - ct);
            o.y = a.y + v[1] * ct + cr[1] * st + d[1] * dot * (1 - ct);
            o.z = a.z + v[2] * ct + cr[2] * st + d[2] * dot * (1 - ct);
            return o;
        };
        std::vector<std::vector<PointRecord>> rows;
        // A two-point curve gives two rows running with the sweep, other curves one row per angle.
        // A quarter turn makes 2 rows of 7, or 7 rows of 5 from a 5-point curve.
        if (gen.size() == 2) {
            rows.resize(2);
            for (int k = 0; k < c; ++k)
                for (int g = 0; g < 2; ++g)
                    rows[size_t(g)].push_back(turn(gen[size_t(g)], start + sweep * k / steps));
        } else {
            rows.resize(size_t(c));
            for (int k = 0; k < c; ++k)
                for (const PointRecord& p : gen)
                    rows[size_t(k)].push_back(turn(p, start + sweep * k / steps));
        }
        MeshRows(rows);
        return true;
    }

    bool Note()
    {
        const long ns = CountOf(e->P(2));
        if (!Fits(*e, 3, 12 * ns))
            return false;
        for (long h = 1; h <= ns; ++h) {
            // A string takes 12 parameters: the first block starts at 3, the second at 15.
            const int b = int(12 * h - 9);
            const double width = e->P(b + 1), height = e->P(b + 2);
            double slant = e->P(b + 4);
            const double a = e->P(b + 5);
            // The slant is measured from the baseline, 90 degrees being upright. A value near 0 is
            // taken as upright, which also keeps the tangent below from growing without bound.
            if (std::fabs(slant) < 0.01)
                slant = kPi / 2;
            const PointRecord p0 = Pt(e->P(b + 8), e->P(b + 9), e->P(b + 10));
            const double v = height * std::tan(kPi / 2 - slant);
            const double ca = std::cos(a), sa = std::sin(a);
            IgesItem& it = Own(kImpText);
            // Origin, end of the baseline, and top of the left edge. Without rotation, width 30,
            // height 10 and a 45 degree slant give the offsets (30, 0) and (10, 10).
            it.points = {p0, Pt(p0.x + width * ca, p0.y + width * sa, p0.z),
                         Pt(p0.x + ca * v - sa * height, p0.y + sa * v + ca * height, p0.z)};
            if (e->P(b) != 0.0 && size_t(h - 1) < e->strings.size())
                it.text = e->strings[size_t(h - 1)];
        }
        return true;
    }

    bool Leader()
    {
        const long n = CountOf(e->P(2));
        if (n < 1 || !Fits(*e, 6, 2 * (n + 1)))
            return false;
        const double h = e->P(3), w = e->P(4), z = e->P(5);
        IgesItem& line = Own(kImpPolyline);
        for (long i = 0; i <= n; ++i)
            line.points.push_back(Pt(e->P(int(6 + 2 * i)), e->P(int(7 + 2 * i)), z));
        const PointRecord p0 = line.points[0], p1 = line.points[1];
        const double dist = std::hypot(p0.x - p1.x, p0.y - p1.y);
        if (!(dist > 0.01))
            return true;
        // (dx, dy) points from the second point to the tip p0, so negative u lies back along the
        // leader and positive v to its left. With p0 = (10, 0) and p1 = (0, 0), at(-3, 1) is (7,
        // 1).
        const double dx = (p0.x - p1.x) / dist, dy = (p0.y - p1.y) / dist;
        auto at = [&](double u, double v) {
            return Pt(p0.x + u * dx - v * dy, p0.y + u * dy + v * dx, z);
        };
        const int form = e->Form();
        IgesItem head;
        head.type = kImpPolyline;
        if (form == 1 || form == 2 || form == 3 || form == 11) {
            head.points = {at(-h, w / 2), at(0, 0), at(-h, -w / 2)};
            if (form != 1)
                head.points.push_back(head.points[0]);
        } else if (form == 5 || form == 6) {
            head.type = kImpCircle;
            head.points = {at(0, 0), at(h / 2, 0)};
        } else if (form == 7 || form == 8) {
            head.points = {at(h / 2, h / 2), at(h / 2 - w, h / 2), at(h / 2 - w, -h / 2),
                           at(h / 2, -h / 2), at(h / 2, h / 2)};
        } else if (form == 9 || form == 10) {
            head.points = {at(-w / 2, -h / 2), at(w / 2, h / 2)};
        } else {
            return true;
        }
        // This can move the item that line refers to, so line must not be used afterwards.
        e->items.push_back(std::move(head));
        return true;
    }

    // Converts the current entry; false when its parameters do not fit.
    bool Convert()
    {
        switch (e->Type()) {
        case 100: {
            const double z = e->P(2), cx = e->P(3), cy = e->P(4);
            const double r = std::hypot(e->P(5) - cx, e->P(6) - cy);
            Own(kImpCircle).points = {Pt(cx, cy, z), Pt(e->P(5), e->P(6), z),
                                      Pt(e->P(7), e->P(8), z), Pt(cx + r, cy + r, z)};
            return true;
        }
        case 102:
            IgesCompositeCurve();
            return true;
        case 104: {
            // The half-axes are read from a conic written as ry^2 x^2 + rx^2 y^2 = rx^2 ry^2:
            // coefficients 9 and 16 give 3 along y and 4 along x.
            const double z = e->P(8);
            Own(5).points = {Pt(0, 0, z), Pt(e->P(11), e->P(12), z), Pt(e->P(9), e->P(10), z),
                             Pt(0, e->P(2) > 0 ? std::sqrt(e->P(2)) : 0, z),
                             Pt(e->P(4) > 0 ? std::sqrt(e->P(4)) : 0, 0, z)};
            return true;
        }
        case 106: {
            const int ip = int(e->P(2));
            const long n = CountOf(e->P(3));
            // Layouts 1, 2 and 3 hold pairs, triples and sextuples. Pairs share the z in parameter
            // 4, so they begin at 5; of a sextuple the first three values are used.
            const long stride = ip == 1 ? 2 : (ip == 2 ? 3 : (ip == 3 ? 6 : 0));
            const long from = ip == 1 ? 5 : 4;
            if (stride == 0 || !Fits(*e, from, stride * n))
                return false;
            IgesItem& it = Own(uint16_t(e->mappedType));
            for (long i = 0; i < n; ++i) {
                const int b = int(from + stride * i);
                it.points.push_back(ip == 1 ? Pt(e->P(b), e->P(b + 1), e->P(4))
                                            : Pt(e->P(b), e->P(b + 1), e->P(b + 2)));
            }
            return true;
        }
        case 108: {
            std::vector<PointRecord> pts;
            // Returns true although nothing is made: the plane is counted as a skipped type and
            // must not count as a bad reference too.
            if (e->P(6) == 0.0 || !CurvePoints(e->P(6), pts)) {
                file.skippedByType[108]++;
                return true;
            }
            Own(kImpPlane).points = std::move(pts);
            return true;
        }
        case 110:
            Own(kImpPolyline).points = {Pt(e->P(2), e->P(3), e->P(4)),
                                        Pt(e->P(5), e->P(6), e->P(7))};
            return true;
        case 112:
            return IgesSplineCurve();
        case 114:
            return IgesSplineSurface();
        case 116:
            Own(kImpPolyline).points = {Pt(e->P(2), e->P(3), e->P(4))};
            return true;
        case 118: {
            std::vector<std::vector<PointRecord>> rows(2);
            if (!CurvePoints(e->P(2), rows[0]) || !CurvePoints(e->P(3), rows[1]))
                return false;
            MeshRows(rows);
            return true;
        }
        case 120:
            return Revolution();
        case 122: {
            std::vector<std::vector<PointRecord>> rows(2);
            if (!CurvePoints(e->P(2), rows[0]) || rows[0].empty())
                return false;
            // Parameters 3 to 5 are the end of a line starting at the curve's first point. The
            // second row is the first moved by the difference: (1, 0, 0) to (1, 0, 5) shifts it by
            // (0, 0, 5).
            const PointRecord f = rows[0][0];
            for (const PointRecord& p : rows[0])
                rows[1].push_back(
                    Pt(p.x + e->P(3) - f.x, p.y + e->P(4) - f.y, p.z + e->P(5) - f.z));
            MeshRows(rows);
            return true;
        }
        case 124:
        case 308:
        case 408:
        case 412:
            return true; // read where they are used
        case 212:
            return Note();
        case 214:
            return Leader();
        default:
            return true;
        }
    }
};

} // namespace

namespace {

// Skips the parameter-space curve and, for a composite, its members.
void SkipParameterCurve(IgesFile& file, double pointer)
{
    const int i = IgesEntryIndex(file, pointer);
    if (i < 0)
        return;
    IgesEntry& curve = file.entries[size_t(i)];
    // Flagged before references are gathered, so the curve is never converted.
    curve.skipped = true;
    if (curve.Type() != 102)
        return;
    const long n = CountOf(curve.P(2));
    if (!Fits(curve, 3, n))
        return;
    for (long m = 0; m < n; ++m)
        if (const int r = IgesEntryIndex(file, curve.P(int(3 + m))); r >= 0)
            file.entries[size_t(r)].skipped = true;
}

} // namespace

void ConvertIgesEntries(IgesFile& file)
{
    const size_t count = file.entries.size();
    // Entries that make nothing or cannot be read are counted by type.
    for (IgesEntry& e : file.entries) {
        // The status number holds four two-digit fields, the third being the use flag: 10500 / 100
        // = 105, and 105 % 100 = 5.
        const int use = (e.fields[8] / 100) % 100;
        if (use == 5) {
            e.skipped = true; // parameter-space curves of surfaces
        } else if (!e.readable || (e.mappedType == 0 && e.Type() != 308)) {
            e.skipped = true;
            file.skippedByType[e.Type()]++;
        } else if (e.MatrixPointer() != 0 && IgesEntryIndex(file, e.MatrixPointer()) < 0) {
            e.skipped = true;
            ++file.badReferences;
        }
    }
    // A curve on a surface names its curve in the surface's parameters: that curve is no
    // model geometry (a 1 by 2 pi rectangle beside a cylinder), whatever its own use flag says.
    for (const IgesEntry& e : file.entries)
        if (e.Type() == 142)
            SkipParameterCurve(file, e.P(4));
    // Referenced entries before their users, by an explicit stack.
    std::vector<uint8_t> state(count, 0); // 0 new, 1 open, 2 done
    std::vector<std::vector<int>> refs(count);
    std::vector<long> params;
    for (size_t i = 0; i < count; ++i) {
        IgesEntry& e = file.entries[i];
        if (e.skipped)
            continue;
        if (!ReferenceParameters(e, params)) {
            e.skipped = true;
            ++file.badReferences;
            continue;
        }
        for (long p : params) {
            const int r = IgesEntryIndex(file, e.P(int(p)));
            if (r < 0) {
                e.skipped = true;
                ++file.badReferences;
                break;
            }
            refs[i].push_back(r);
        }
        // Needs no check for -1: the first loop has skipped entries whose matrix pointer leads
        // nowhere.
        if (e.MatrixPointer() != 0)
            refs[i].push_back(IgesEntryIndex(file, e.MatrixPointer()));
    }
    Converter conv{file};
    std::vector<std::pair<int, size_t>> stack;
    for (size_t root = 0; root < count; ++root) {
        if (state[root] != 0)
            continue;
        stack.push_back({int(root), 0});
        state[root] = 1;
        while (!stack.empty()) {
            // node and next refer into the stack and become invalid with a push or pop. That is
            // why next is advanced before the push and node is copied before the pop.
            auto& [node, next] = stack.back();
            if (next < refs[size_t(node)].size()) {
                const int r = refs[size_t(node)][next++];
                if (state[size_t(r)] == 0) {
                    state[size_t(r)] = 1;
                    stack.push_back({r, 0});
                } else if (state[size_t(r)] == 1) {
                    // A definition containing itself, or a curve made of itself.
                    const int t = file.entries[size_t(node)].Type();
                    // If definition A holds an instance B of A, the walk from A meets A again
                    // while it is open: B is skipped, and A itself is still converted.
                    if (t == 308 || t == 408 || t == 412)
                        file.selfContaining = true;
                    else
                        ++file.badReferences;
                    file.entries[size_t(node)].skipped = true;
                }
                continue;
            }
            const int done = node;
            stack.pop_back();
            state[size_t(done)] = 2;
            IgesEntry& e = file.entries[size_t(done)];
            if (e.skipped)
                continue;
            conv.e = &e;
            if (!conv.Convert()) {
                // Drops items made before the failure, so that entries using this one find no
                // curve in it.
                e.items.clear();
                e.skipped = true;
                ++file.badReferences;
            }
        }
    }
    // Subfigure members: the 129th definition on has no layer.
    for (size_t i = 0; i < count; ++i) {
        IgesEntry& e = file.entries[i];
        if (e.Type() != 308 || e.skipped)
            continue;
        const int k = int(file.definitions.size());
        file.definitions.push_back(int(i));
        const long n = CountOf(e.P(4));
        for (long m = 0; m < n; ++m) {
            // Needs no check: a definition with an unresolved member was skipped while references
            // were gathered. A member of two definitions keeps the later number.
            const int r = IgesEntryIndex(file, e.P(int(5 + m)));
            file.entries[size_t(r)].definition = k;
            if (k >= 128)
                ++file.membersOverLimit;
        }
    }
}
