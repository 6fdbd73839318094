// DXF entities of corner points (LINE, POINT, TRACE, SOLID, 3DFACE), circles, arcs, texts and
// attributes.
#include <cmath>

#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "exchange/CTvImport.h"
#include "exchange/FileAxes.h"
#include "geometry/Kernel.h"
#include "modelling/CTarvCmdSave.h"
#include "modelling/CircleCompletion.h"

namespace {

constexpr double kDegree = 3.1415926535898 / 180.0;

// Degrees from the file as radians; whole turns are dropped first so huge values stay exact
// enough and every arc keeps at most one turn.
double Radians(double degrees)
{
    // The sign is kept: 725 becomes 5 degrees, -450 becomes -90.
    return std::fmod(degrees, 360.0) * kDegree;
}

// An exact comparison, so callers normalise first; otherwise (0, 0, 2) would count as a tilted
// plane.
bool IsDefaultExtrusion(const double e[3])
{
    return e[0] == 0.0 && e[1] == 0.0 && e[2] == 1.0;
}

void NormalizeExtrusion(double e[3])
{
    NormalizeVector(e, e);
}

// Decides which groups are parsed as corner numbers, and has to cover the same codes as SetCorner.
bool IsCornerCode(int code)
{
    return (code >= 10 && code <= 13) || (code >= 20 && code <= 23) || (code >= 30 && code <= 33);
}

// A corner group (x 10-13, y 20-23, z 30-33): count becomes the number of corners up to the
// last x given, zOf marks the corners whose z the file gives. False for any other code.
bool SetCorner(PointRecord* c, bool* zOf, int& count, int code, double v)
{
    // Group 12 sets the x of c[2] and makes the count 3.
    if (code >= 10 && code <= 13) {
        c[code - 10].x = v;
        count = code - 9;
    } else if (code >= 20 && code <= 23) {
        c[code - 20].y = v;
    } else if (code >= 30 && code <= 33) {
        c[code - 30].z = v;
        zOf[code - 30] = true;
    } else {
        // The callers then treat the value as a shared property such as colour or thickness.
        return false;
    }
    return true;
}

PointRecord Moved(const PointRecord& p, const double t[3])
{
    return PointRecord{p.x + t[0], p.y + t[1], p.z + t[2], 1.0};
}

// A closed polygon of n points (the first repeated) as a plane, and with a thickness as a
// prism: header, base row, top row and top plane.
int AddPrism(CTvImport& w, const PointRecord* closed, int n, const double t[3])
{
    if (!AddDxfEntity(w, kImpPlane, closed, n))
        return 0;
    if (w.thickness == 0.0)
        return 1;
    // Room for eight points, so n must not exceed 8; ReadDxfPointEntity passes at most 5.
    PointRecord top[8];
    for (int i = 0; i < n; ++i)
        top[i] = Moved(closed[i], t);
    // The header has no points; the 2 announces the two rows, which have to follow directly in
    // this order.
    if (!AddDxfEntity(w, kImpMeshHeader, nullptr, 2))
        return 0;
    if (!AddDxfEntity(w, kImpMeshRow, closed, n))
        return 0;
    if (!AddDxfEntity(w, kImpMeshRow, top, n))
        return 0;
    return AddDxfEntity(w, kImpPlane, top, n);
}

} // namespace

// Reads the entities made of corners and lets the number of corners choose the result: one or two
// give a line, or a band when there is a thickness; three or four give a plane or a prism. Only
// kinds 3 and 4 get the corner exchange and the turn out of object coordinates.
int ReadDxfPointEntity(CTvImport& w, int kind)
{
    PointRecord c[6] = {};
    bool zOf[4] = {false, false, false, false};
    int count = 0;
    auto group = [&](int code) {
        if (code == 8) {
            SetDxfLayer(w);
        } else if (IsCornerCode(code) || code == 38 || code == 39 || code == 62 || code == 210 ||
                   code == 220 || code == 230) {
            double v = 0.0;
            if (!DxfNumber(w, v))
                return false;
            // Whatever is not a corner here is elevation, thickness, colour or extrusion.
            if (!SetCorner(c, zOf, count, code, v))
                SetDxfEntityValue(w, code, v);
        }
        return true;
    };
    if (!ReadDxfEntityGroups(w, group))
        return 0;
    // Without any x group the entity is still taken as a single point.
    if (count == 0)
        count = 1;
    // A corner without its z group lies at the elevation.
    for (int i = 0; i < 4; ++i)
        if (!zOf[i])
            c[i].z = w.elevation;
    // These entities list their corners in zigzag order. (0,0), (1,0), (0,1), (1,1) becomes (0,0),
    // (1,0), (1,1), (0,1), which runs round the edge instead of crossing itself.
    if ((kind == 3 || kind == 4) && count == 4)
        std::swap(c[2], c[3]);
    // A single point becomes a line of no length, so the two-point case below handles it.
    if (count == 1) {
        c[1] = c[0];
        count = 2;
    }
    // Must come before the test for the default direction and before the offset t, whose length
    // equals the thickness only for a unit vector.
    NormalizeExtrusion(w.extrusion);
    // TRACE and SOLID corners are object coordinates of their extrusion.
    if ((kind == 3 || kind == 4) && !IsDefaultExtrusion(w.extrusion)) {
        Matrix4 m;
        DxfArbitraryAxis(w.extrusion, m);
        for (int i = 0; i < count; ++i) {
            double p[3] = {c[i].x, c[i].y, c[i].z};
            CTvImport::TransformPoint(m, p, p);
            c[i] = PointRecord{p[0], p[1], p[2], 1.0};
        }
    }
    // A thickness of 2 along (0, 0, 1) gives the offset (0, 0, 2).
    const double t[3] = {w.thickness * w.extrusion[0], w.thickness * w.extrusion[1],
                         w.thickness * w.extrusion[2]};
    if (count == 2) {
        if (w.thickness == 0.0)
            return AddDxfEntity(w, kImpPolyline, c, 2);
        // A line with thickness sweeps out a four-sided band: along the line, up, back and down to
        // the first point.
        const PointRecord band[5] = {c[0], c[1], Moved(c[1], t), Moved(c[0], t), c[0]};
        return AddDxfEntity(w, kImpPlane, band, 5);
    }
    // The first corner is repeated to close the polygon; with four corners it goes to c[4], which
    // the array has room for.
    c[count] = c[0];
    return AddPrism(w, c, count + 1, t);
}

// Takes corners, layer and colour only; other groups, elevation and thickness among them, are
// passed over. Returns 1 without adding anything when no x group was read.
int ReadDxfFace(CTvImport& w)
{
    PointRecord c[5] = {};
    bool zOf[4] = {}; // a face's corners keep the z read, given or not
    int count = 0;
    auto group = [&](int code) {
        if (code == 8) {
            SetDxfLayer(w);
        } else if (IsCornerCode(code) || code == 62) {
            double v = 0.0;
            if (!DxfNumber(w, v))
                return false;
            // Group 62 is the only code that can get here, since it alone is parsed without being
            // a corner.
            if (!SetCorner(c, zOf, count, code, v))
                SetDxfColor(w, v);
        }
        return true;
    };
    if (!ReadDxfEntityGroups(w, group))
        return 0;
    // A face without corners has nothing to show.
    if (count == 0)
        return 1;
    c[count] = c[0];
    return AddDxfEntity(w, kImpPlane, c, count + 1);
}

// Adds no entity. The groups still have to be read so that the reader stands at the next entity,
// and a layer group still changes the current layer.
int ReadDxfShape(CTvImport& w)
{
    auto group = [&](int code) {
        if (code == 8)
            SetDxfLayer(w);
        return true;
    };
    return ReadDxfEntityGroups(w, group) ? 1 : 0;
}

// Reads circles and arcs alike: a circle simply has no angles, so start and end stay equal. In the
// drawing's own plane, or without thickness, it becomes a circle entity of four points; a tilted
// one with thickness is broken into a polygon and built up as a solid.
int ReadDxfCircle(CTvImport& w)
{
    double centre[3] = {0.0, 0.0, 0.0};
    bool zGiven = false;
    double radius = 0.0, start = 0.0, end = 0.0;
    // The extrusion is shared worker state, so one left by an earlier entity must not tilt a
    // circle that gives none.
    w.extrusion[0] = 0.0;
    w.extrusion[1] = 0.0;
    w.extrusion[2] = 1.0;
    auto group = [&](int code) {
        if (code == 8) {
            SetDxfLayer(w);
        } else if (code == 10 || code == 20 || code == 30 || code == 38 || code == 39 ||
                   code == 40 || code == 50 || code == 51 || code == 62 || code == 210 ||
                   code == 220 || code == 230) {
            double v = 0.0;
            if (!DxfNumber(w, v))
                return false;
            // Every number goes here first, for the shared groups; the codes for centre, radius
            // and angles are left alone there and picked up by the switch.
            SetDxfEntityValue(w, code, v);
            switch (code) {
            case 10:
                centre[0] = v;
                break;
            case 20:
                centre[1] = v;
                break;
            case 30:
                centre[2] = v;
                zGiven = true;
                break;
            case 40:
                radius = v;
                break;
            case 50:
                start = Radians(v);
                break;
            case 51:
                end = Radians(v);
                break;
            }
        }
        return true;
    };
    if (!ReadDxfEntityGroups(w, group))
        return 0;
    if (!zGiven)
        centre[2] = w.elevation;
    // A circle this small is dropped without failing the import.
    if (std::fabs(radius) < 0.0001)
        return 1;
    NormalizeExtrusion(w.extrusion);
    Matrix4 m;
    DxfArbitraryAxis(w.extrusion, m);
    PointRecord p[4] = {};
    if (IsDefaultExtrusion(w.extrusion)) {
        p[0] = PointRecord{centre[0], centre[1], centre[2], 1.0};
        p[1] = PointRecord{centre[0] + radius * std::cos(start),
                           centre[1] + radius * std::sin(start), centre[2], 1.0};
        p[2] = PointRecord{centre[0] + radius * std::cos(end), centre[1] + radius * std::sin(end),
                           centre[2], 1.0};
        int count = 2;
        int done = 0;
        // Equal angles mean a full circle. An arc from 0 to 360 degrees comes here too, because
        // Radians turns 360 into 0.
        if (start == end) {
            done = CompleteCircleCentreRadius(p, &count, nullptr);
        } else {
            count = 3;
            done = CompleteArcCentreStartEnd(p, &count);
        }
        // When the completion fails, the missing points are filled in by hand: the end repeats the
        // start for a full circle, and the fourth point is the upper right corner of the square
        // around the circle.
        if (!done) {
            if (start == end)
                p[2] = p[1];
            p[3] = PointRecord{centre[0] + radius, centre[1] + radius, centre[2], 1.0};
        }
        return AddDxfEntity(w, kImpCircle, p, 4);
    }
    if (w.thickness == 0.0) {
        // An arc in a plane of its own stays an arc: its points turned out of the object
        // system, running the way the drawing's plane frame of that plane runs.
        const double open = start == end ? 0.0 : 1.0;
        // Centre, start, end and corner point as in the flat case, but in the object system; the
        // matrix turns them into the drawing afterwards.
        const PointRecord ocs[4] = {{centre[0], centre[1], centre[2], 1.0},
                                    {centre[0] + radius * std::cos(start),
                                     centre[1] + radius * std::sin(start), centre[2], 1.0},
                                    {centre[0] + radius * std::cos(open != 0.0 ? end : start),
                                     centre[1] + radius * std::sin(open != 0.0 ? end : start),
                                     centre[2], 1.0},
                                    {centre[0] + radius, centre[1] + radius, centre[2], 1.0}};
        for (int i = 0; i < 4; ++i)
            MatrixTransform(m, ocs[i], p[i]);
        if (FileArcRunsBackwards(w.extrusion))
            std::swap(p[1], p[2]);
        return AddDxfEntity(w, kImpCircle, p, 4);
    }
    Matrix4 t;
    // Moving to the centre is multiplied on the right, so it happens in object coordinates before
    // the turn. The curve can therefore be divided up around the origin.
    MatrixTranslate(centre, t);
    MatrixMultiply(m, t);
    double xs[32], ys[32];
    int n = 0;
    // The arrays take 32 points at most; the number in use comes back in n.
    TessellateEllipseArc(0.0, 0.0, start, end, radius, radius, 0.0, xs, ys, n, w);
    PointRecord base[32], top[32];
    for (int i = 0; i < n; ++i) {
        MatrixTransform(m, PointRecord{xs[i], ys[i], 0.0, 1.0}, base[i]);
        // Raising z by the thickness before the transformation moves the top along the extrusion,
        // so no separate offset vector is needed.
        MatrixTransform(m, PointRecord{xs[i], ys[i], w.thickness, 1.0}, top[i]);
    }
    if (!AddDxfEntity(w, kImpPlane, base, n))
        return 0;
    if (w.thickness == 0.0)
        return 1;
    // The same sequence as in AddPrism: base plane, header for two rows, both rows, then the top
    // plane.
    if (!AddDxfEntity(w, kImpMeshHeader, nullptr, 2) || !AddDxfEntity(w, kImpMeshRow, base, n) ||
        !AddDxfEntity(w, kImpMeshRow, top, n))
        return 0;
    return AddDxfEntity(w, kImpPlane, top, n);
}

// Replaces the codes in place: "%%c20" becomes the character 0xD8 followed by "20", and "%%065"
// becomes "A". The loop ends because each round either shortens the text or moves the position on.
void ConvertDxfControlCodes(CTvImport&, std::string& text)
{
    size_t pos = 0;
    for (;;) {
        pos = text.find("%%", pos);
        if (pos == std::string::npos)
            return;
        // Two percent signs at the very end have no code after them and stay.
        const size_t rest = text.size() - (pos + 2);
        if (rest == 0)
            return;
        const char c = text[pos + 2];
        if (c >= '0' && c <= '9') {
            // Three digits make a code; fewer, 0 or a code beyond 255 stay as written.
            int n = 0;
            size_t digits = 0;
            while (digits < 3 && digits < rest && text[pos + 2 + digits] >= '0' &&
                   text[pos + 2 + digits] <= '9') {
                n = n * 10 + (text[pos + 2 + digits] - '0');
                ++digits;
            }
            // "%%65 " has only two digits and "%%300" is too large, so both are kept.
            if (digits == 3 && n >= 1 && n <= 255) {
                text.replace(pos, 5, 1, char(n));
                continue;
            }
            // Steps over the percent signs only; without this the same pair would be found again
            // for ever.
            pos += 2;
            continue;
        }
        // For any other character the two signs are dropped and the character stays: "%%%" becomes
        // "%", and "%%u" leaves "u".
        char out = c;
        switch (c) {
        case 'p':
        case 'P':
            out = char(0xB1);
            break;
        case 'c':
        case 'C':
            out = char(0xD8);
            break;
        case 'd':
        case 'D':
            out = char(0xB0);
            break;
        default:
            break;
        }
        text.replace(pos, 3, 1, out);
    }
}

// Collects the groups, works out the width and lower left corner of the text from its
// justification, and places a box of that size through one matrix. The box is in file units, which
// AddDxfEntity converts.
int ReadDxfText(CTvImport& w)
{
    PointRecord p0{}, p1{};
    int points = 0;
    bool zGiven = false;
    double height = 0.0, widthFactor = 1.0, rotation = 0.0;
    int flags = 0, justify = 0;
    std::string text;
    auto group = [&](int code) {
        if (code == 1) {
            // Cut before the codes are replaced; replacing only shortens the text, so it stays
            // within 128 characters before the suffix is added.
            text = w.valueText.substr(0, 128);
            ConvertDxfControlCodes(w, text);
        } else if (code == 8) {
            SetDxfLayer(w);
        } else if (code == 71 || code == 72) {
            int v = 0;
            if (!DxfInteger(w, -32768, 32767, v))
                return false;
            (code == 71 ? flags : justify) = v;
        } else if (code == 10 || code == 20 || code == 30 || code == 11 || code == 21 ||
                   code == 31 || code == 40 || code == 41 || code == 50 || code == 62 ||
                   code == 210 || code == 220 || code == 230) {
            double v = 0.0;
            if (!DxfNumber(w, v))
                return false;
            SetDxfEntityValue(w, code, v);
            switch (code) {
            case 10:
                p0.x = v;
                // A second point read earlier keeps its count of 2.
                points = points < 1 ? 1 : points;
                break;
            case 20:
                p0.y = v;
                break;
            case 30:
                p0.z = v;
                zGiven = true;
                break;
            case 11:
                p1.x = v;
                points = 2;
                break;
            case 21:
                p1.y = v;
                break;
            case 31:
                p1.z = v;
                break;
            case 40:
                height = v;
                break;
            case 41:
                widthFactor = v;
                break;
            case 50:
                rotation = Radians(v);
                break;
            }
        }
        return true;
    };
    if (!ReadDxfEntityGroups(w, group))
        return 0;
    // Nothing to draw, which is not a failure.
    if (text.empty())
        return 1;
    NormalizeExtrusion(w.extrusion);
    Matrix4 m;
    DxfArbitraryAxis(w.extrusion, m);
    if (!zGiven)
        p0.z = p1.z = 0.0;
    // Without an x for the second point, any y or z read for it is discarded.
    if (points < 2)
        p1 = PointRecord{};
    double w2 = 0.0, dx = 0.0, dy = 0.0, dz = 0.0;
    Delta2D(p0.x, p0.y, p1.x, p1.y, &dx, &dy, &w2);
    // Points that coincide in plan give no distance to take the width from, so the glyphs are
    // measured instead.
    const bool coincide = p0.x == p1.x && p0.y == p1.y;
    double width = 0.0;
    auto measured = [&] {
        double xs[4], ys[4];
        int n = 0;
        TextExtentFromGlyphs(xs, ys, height, text, n, w);
        return xs[1] * widthFactor;
    };
    // The width is recovered from the distance between the two points where possible. For centred
    // text p0 is the left end and p1 the middle: x values of 10 and 14 give a width of 8, and the
    // origin below comes back to 14 - 4 = 10.
    switch (justify) {
    case 1:
        width = coincide ? measured() : 2.0 * w2;
        break;
    case 2:
        // For right-aligned text p1 is the right end, so the distance is the whole width.
        width = coincide ? measured() : w2;
        break;
    case 3:
    // The text is stretched between the two points, so they set both its width and its direction,
    // and a rotation group is overridden.
    case 5: {
        double d3 = 0.0;
        Delta3D(p0.x, p0.y, p0.z, p1.x, p1.y, p1.z, &dx, &dy, &dz, &d3);
        width = d3;
        AngleOfVector2D(p1.x - p0.x, p1.y - p0.y, &rotation);
        break;
    }
    case 4:
        // The middle point also lies half the height above the base line, so only the part of the
        // distance along the text direction counts as half the width.
        width =
            coincide
                ? measured()
                : 2.0 * ((p1.x - p0.x) * std::cos(rotation) + (p1.y - p0.y) * std::sin(rotation));
        break;
    default:
        width = measured();
        break;
    }
    // Left-aligned text and text stretched between two points start at p0.
    PointRecord origin = p0;
    if (justify == 1)
        origin = PointRecord{p1.x - width / 2.0, p1.y, p1.z, 1.0};
    else if (justify == 2)
        origin = PointRecord{p1.x - width, p1.y, p1.z, 1.0};
    else if (justify == 4)
        origin = PointRecord{p1.x - width / 2.0, p1.y - height / 2.0, p1.z, 1.0};
    // Built like the matrix of an insert: the box is mirrored first, then turned, moved to the
    // origin point and last turned out of the object system.
    Matrix4 step;
    MatrixTranslate(origin.x, origin.y, origin.z, step);
    MatrixMultiply(m, step);
    MatrixRotateZ(rotation, step);
    MatrixMultiply(m, step);
    // Bit 2 mirrors the text left to right and bit 4 upside down; a value of 6 does both.
    MatrixScale((flags & 2) != 0 ? -1.0 : 1.0, (flags & 4) != 0 ? -1.0 : 1.0, 1.0, step);
    MatrixMultiply(m, step);
    const PointRecord box[4] = {{0.0, 0.0, 0.0, 1.0},
                                {width, 0.0, 0.0, 1.0},
                                {0.0, height, 0.0, 1.0},
                                {width, height, 0.0, 1.0}};
    PointRecord out[4];
    for (int i = 0; i < 4; ++i)
        MatrixTransform(m, box[i], out[i]);
    // Added after measuring, since the suffix describes the font and must not count towards the
    // width.
    GetTarvApp().AppendFontSuffix(text);
    return AddDxfEntity(w, kImpText, out, 4, text);
}

// Hands the text to the attribute command's own builder instead of AddDxfEntity, so unit
// conversion, colour and layer have to be dealt with here.
int ReadDxfAttribute(CTvImport& w)
{
    PointRecord at{0.0, 0.0, 0.0, 1.0};
    // The current text size expressed in file units, for a file that gives no height. With size 10
    // and a unit factor of 2 this is 5, and the multiplication below restores 10.
    double height = w.unitFactor != 0.0 ? GetTarvApp().Text2DSize / w.unitFactor : 0.0;
    std::string text;
    auto group = [&](int code) {
        if (code == 1) {
            text = w.valueText.substr(0, 128);
        } else if (code == 10 || code == 20 || code == 30 || code == 40) {
            double v = 0.0;
            if (!DxfNumber(w, v))
                return false;
            (code == 10 ? at.x : code == 20 ? at.y : code == 30 ? at.z : height) = v;
        }
        return true;
    };
    if (!ReadDxfEntityGroups(w, group))
        return 0;
    if (text.empty())
        return 1;
    // The attribute takes the text settings, its height in drawing units, and is built the
    // way the Attribute command builds it.
    GetTarvApp().Text2DSize = height * w.unitFactor;
    PointRecord points[5] = {};
    // Converted by hand because BuildText gets the point directly; z also takes the file's z-sign.
    points[0] =
        PointRecord{at.x * w.unitFactor, at.y * w.unitFactor, at.z * w.unitFactor * w.zSign, 1.0};
    // The count taken here is the only sign of whether BuildText added something.
    const int32_t before = w.document->GetEntityCount();
    // Laid out in the active view, else in one of the drawing's own.
    CTarvView* view = CTarvDoc::GetActiveView();
    if ((!view || view->GetDocument() != w.document) && !w.document->GetViews().empty())
        view = w.document->GetViews().front();
    CTarvCmdSave(*w.document, view).BuildText(1, text, 1, points);
    // Nothing added counts as a failure only when the store has raised an error flag.
    if (w.document->GetEntityCount() == before)
        return w.document->GetStoreErrorFlags() != 0 ? 0 : 1;
    // Attributes are neither counted nor temporary, also inside a block definition.
    const int32_t added = w.document->GetEntityCount() - 1;
    // The new entity is the last one, and it gets the import's current colour and layer after
    // being built.
    w.document->SetEntityColor(added, w.currentColor);
    w.document->SetEntityLayer(added, w.currentLayer);
    return 1;
}
