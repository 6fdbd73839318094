// The importers' geometry: 4 x 4 matrices, the DXF arbitrary axis, arc tessellation and text
// extents measured from the current face's glyphs.
#include <cmath>

#include "doc/CTarvApp.h"
#include "exchange/CTvImport.h"
#include "geometry/Kernel.h"
#include "platform/FontService.h"

void CTvImport::IdentityMatrix(Matrix4& m)
{
    MatrixIdentity(m);
}

void CTvImport::ScaleMatrix(const double s[3], Matrix4& m)
{
    MatrixScale(s, m);
}

void CTvImport::TranslationMatrix(const double t[3], Matrix4& m)
{
    MatrixTranslate(t, m);
}

void CTvImport::RotationZMatrix(double angle, Matrix4& m)
{
    // The angle is in radians and turns counterclockwise: a quarter turn takes (1, 0, 0) to (0, 1,
    // 0).
    MatrixIdentity(m);
    m.At(0, 0) = std::cos(angle);
    m.At(1, 1) = std::cos(angle);
    m.At(1, 0) = std::sin(angle);
    m.At(0, 1) = -std::sin(angle);
}

void CTvImport::CopyMatrix(const Matrix4& from, Matrix4& to)
{
    to = from;
}

// Sets a to a times b. Points are columns here, so the result applies b first and then the old a.
// The product is built in t because later columns still need the old row of a.
void CTvImport::PostMultiply(Matrix4& a, const Matrix4& b)
{
    Matrix4 t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double s = 0.0;
            for (int k = 0; k < 4; ++k)
                s += a.At(r, k) * b.At(k, c);
            t.At(r, c) = s;
        }
    a = t;
}

// Sets a to b times a, so b acts after what a already did. The copy leaves b unchanged.
void CTvImport::PreMultiply(Matrix4& a, const Matrix4& b)
{
    Matrix4 t = b;
    PostMultiply(t, a);
    a = t;
}

void CTvImport::TransformPoint(const Matrix4& m, const double p[3], double out[3])
{
    // Collecting the result in r lets out be the same array as p. The bottom row of m is ignored,
    // so only affine matrices give a correct point.
    double r[3];
    for (int i = 0; i < 3; ++i)
        r[i] = m.At(i, 0) * p[0] + m.At(i, 1) * p[1] + m.At(i, 2) * p[2] + m.At(i, 3);
    out[0] = r[0];
    out[1] = r[1];
    out[2] = r[2];
}

void CTvImport::ArbitraryAxisMatrix(const double extrusion[3], Matrix4& m)
{
    DxfArbitraryAxis(extrusion, m);
}

// The columns of m become the X, Y and Z axes of the entity's own system. n is stored as given, so
// it must have unit length. (0, 0, 1) gives the identity; (0, 0, -1) gives the X axis (-1, 0, 0)
// and keeps Y.
void DxfArbitraryAxis(const double n[3], Matrix4& m)
{
    MatrixIdentity(m);
    constexpr double kLimit = 1.0 / 64.0;
    double w[3] = {0.0, 0.0, 1.0};
    // Close to the world Z axis, a cross product with Z would almost vanish and lose its
    // direction, so world Y takes its place.
    if (std::fabs(n[0]) < kLimit && std::fabs(n[1]) < kLimit) {
        w[1] = 1.0;
        w[2] = 0.0;
    }
    double cross[3];
    double ax[3] = {w[0], w[1], w[2]};
    CrossProduct(w, n, cross);
    NormalizeVector(cross, ax);
    double ay[3];
    CrossProduct(n, ax, cross);
    ay[0] = cross[0];
    ay[1] = cross[1];
    ay[2] = cross[2];
    NormalizeVector(cross, ay);
    for (int r = 0; r < 3; ++r) {
        m.At(r, 0) = ax[r];
        m.At(r, 1) = ay[r];
        m.At(r, 2) = n[r];
    }
}

void TessellateEllipseArc(double cx, double cy, double start, double end, double rx, double ry,
                          double rotation, double* xs, double* ys, int& count, CTvImport&)
{
    // Equal angles mean a full turn: 24 steps of 15 degrees, with the last point back on the
    // first. xs and ys therefore need room for 25 values.
    int n = 24;
    double step = 0.26179938779915;
    if (start != end) {
        double sweep = 0.0;
        AngleDifference(start, end, &sweep);
        // Rounds to the nearest number of 15 degree steps: 90 degrees gives 6 steps and 7 points,
        // while 10 degrees is raised to 2 steps of 5. The negated test below also sends NaN to 2
        // before the cast to int.
        const double steps = std::floor(sweep / 3.1415926535898 * 12.0 + 0.5);
        // Angles from the file may be anything: a sweep beyond a turn is cut to 24 steps.
        n = !(steps >= 2.0) ? 2 : (steps > 24.0 ? 24 : int(steps));
        step = sweep / n;
    }
    count = n + 1;
    const double c = std::cos(rotation);
    const double s = std::sin(rotation);
    double t = start;
    for (int i = 0; i < count; ++i) {
        const double px = rx * std::cos(t);
        const double py = ry * std::sin(t);
        xs[i] = px * c - py * s + cx;
        ys[i] = py * c + px * s + cy;
        t += step;
    }
}

void TextExtentFromGlyphs(double* xs, double* ys, double height, const std::string& text,
                          int& count, CTvImport&)
{
    // This is a copy, so the application's font keeps its settings. The large height only gives
    // fine units to measure in.
    LogFont font = GetTarvApp().TextFont();
    font.height = -250;
    font.width = 0;
    font.weight = 0;
    font.italic = 0;
    double width = 0.0;
    std::unique_ptr<OutlineFont> face = GetFontService().CreateFont(font);
    if (face) {
        GlyphMetrics metrics;
        double reference = 0.0;
        if (face->GetGlyphMetrics('H', metrics))
            reference = metrics.blackBoxY;
        // Without an "H" the ascent stands for the capital height.
        if (!(reference > 0.0))
            reference = face->GetTextMetrics().ascent;
        if (!(reference > 0.0))
            reference = 250.0;
        double sum = 0.0;
        for (unsigned char ch : text)
            if (face->GetGlyphMetrics(ch, metrics))
                sum += metrics.cellIncX;
        // Scales the summed advances so that the capital height becomes height: a sum of 360 with
        // reference 180 and height 5 gives a width of 10.
        width = sum * height / reference;
    }
    // The corners run counterclockwise from the left end of the baseline. Without a face the width
    // stays 0 and the box collapses to a vertical line.
    xs[0] = 0.0;
    ys[0] = 0.0;
    xs[1] = width;
    ys[1] = 0.0;
    xs[2] = width;
    ys[2] = height;
    xs[3] = 0.0;
    ys[3] = height;
    count = 4;
}
