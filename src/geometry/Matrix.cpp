// 4x4 homogeneous matrices and four-component vectors: composition, inverse, application.
#include "geometry/Matrix.h"

#include <cmath>
#include <cstring>

// Builds 4x4 rotation, translation and scaling matrices, chains them, inverts them and applies
// them to points. The builders start from the identity and overwrite their output completely, so
// transforms are combined through MatrixMultiply, where the right-hand factor acts on a point
// first. Products, transformed points and inverses are gathered in locals before they are stored,
// so a result may overwrite its own operand. The inverse is the adjoint divided by the
// determinant, and both rest on the same 3x3 minors.
void MatrixSet(const double values[16], Matrix4& out)
{
    for (int i = 0; i < 16; ++i)
        out.m[i] = values[i];
}

void MatrixIdentity(Matrix4& m)
{
    // Row and column are equal at indices 0, 5, 10 and 15, the multiples of 5 below 16.
    for (int i = 0; i < 16; ++i)
        m.m[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

void MatrixMultiply(Matrix4& a, const Matrix4& b)
{
    // Writing straight into a would spoil row r while later columns still read it.
    Matrix4 product;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += a.At(r, k) * b.At(k, c);
            product.At(r, c) = sum;
        }
    }
    a = product;
}

namespace {

// A rotation within the plane of axes a and b, turning a towards b.
void MatrixRotatePlane(double angle, int a, int b, Matrix4& out)
{
    MatrixIdentity(out);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    out.At(a, a) = c;
    out.At(b, b) = c;
    // Column a becomes cos along a and sin along b. With a = 0, b = 1 and angle pi / 2, (1, 0, 0)
    // goes to (0, 1, 0), up to rounding.
    out.At(b, a) = s;
    out.At(a, b) = -s;
}

} // namespace

void MatrixRotateX(double angle, Matrix4& out)
{
    MatrixRotatePlane(angle, 1, 2, out);
}

void MatrixRotateY(double angle, Matrix4& out)
{
    // The order 2, 0 keeps the rotation right-handed: a positive angle turns +Z towards +X.
    MatrixRotatePlane(angle, 2, 0, out);
}

void MatrixRotateZ(double angle, Matrix4& out)
{
    MatrixRotatePlane(angle, 0, 1, out);
}

void MatrixTranslate(double x, double y, double z, Matrix4& out)
{
    MatrixIdentity(out);
    // The fourth column is multiplied by the point's w, so a vector with w = 0 is not moved.
    out.At(0, 3) = x;
    out.At(1, 3) = y;
    out.At(2, 3) = z;
}

void MatrixScale(double x, double y, double z, Matrix4& out)
{
    MatrixIdentity(out);
    out.At(0, 0) = x;
    out.At(1, 1) = y;
    out.At(2, 2) = z;
}

void MatrixTranslate(const double t[3], Matrix4& out)
{
    MatrixTranslate(t[0], t[1], t[2], out);
}

void MatrixScale(const double s[3], Matrix4& out)
{
    MatrixScale(s[0], s[1], s[2], out);
}

namespace {

inline void ApplyRaw(const Matrix4& m, double x, double y, double z, double w, double out[4])
{
    for (int i = 0; i < 4; ++i)
        out[i] = m.At(i, 0) * x + m.At(i, 1) * y + m.At(i, 2) * z + m.At(i, 3) * w;
}

} // namespace

void MatrixApply(const Matrix4& m, const Vector4& p, Vector4& out)
{
    double r[4];
    ApplyRaw(m, p.x, p.y, p.z, p.w, r);
    out = Vector4{r[0], r[1], r[2], r[3]};
}

void MatrixApply(const Matrix4& m, const PointRecord& p, Vector4& out)
{
    double r[4];
    ApplyRaw(m, p.x, p.y, p.z, p.w, r);
    out = Vector4{r[0], r[1], r[2], r[3]};
}

void MatrixApply(const Matrix4& m, const PointRecord& p, PointRecord& out)
{
    double r[4];
    ApplyRaw(m, p.x, p.y, p.z, p.w, r);
    out.x = r[0];
    out.y = r[1];
    out.z = r[2];
    out.w = r[3];
}

void CrossProduct(const double a[3], const double b[3], double out[3])
{
    const double x = a[1] * b[2] - a[2] * b[1];
    const double y = a[2] * b[0] - a[0] * b[2];
    const double z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

void NormalizeVector(const double v[3], double out[3])
{
    const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // Dividing by such a short length would blow up rounding noise. A caller with a separate out
    // should fill it beforehand.
    if (len <= 1e-10)
        return;
    const double x = v[0] / len;
    const double y = v[1] / len;
    const double z = v[2] / len;
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

namespace {

// Determinant of the 3x3 minor of m without row skipRow and column skipCol.
double Minor3(const Matrix4& m, int skipRow, int skipCol)
{
    int rows[3];
    int cols[3];
    // Lists the kept rows in ascending order: skipRow 1 gives 0, 2, 3. Both skip indices must lie
    // in 0..3, or a fourth entry would overrun the array.
    for (int i = 0, r = 0; i < 4; ++i)
        if (i != skipRow)
            rows[r++] = i;
    for (int i = 0, c = 0; i < 4; ++i)
        if (i != skipCol)
            cols[c++] = i;
    auto e = [&](int r, int c) { return m.At(rows[r], cols[c]); };
    return e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1)) -
           e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0)) +
           e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0));
}

} // namespace

double MatrixDeterminant(const Matrix4& m)
{
    double det = 0.0;
    for (int c = 0; c < 4; ++c) {
        const double sign = (c % 2 == 0) ? 1.0 : -1.0;
        det += sign * m.At(0, c) * Minor3(m, 0, c);
    }
    return det;
}

void MatrixAdjoint(const Matrix4& m, Matrix4& out)
{
    Matrix4 adj;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double sign = ((i + j) % 2 == 0) ? 1.0 : -1.0;
            // The swapped indices j, i transpose the cofactors, which makes m * adj equal det *
            // identity.
            adj.At(i, j) = sign * Minor3(m, j, i);
        }
    }
    out = adj;
}

void MatrixInverse(const Matrix4& in, Matrix4& out)
{
    Matrix4 adj;
    MatrixAdjoint(in, adj);
    const double d = MatrixDeterminant(in);
    // Scaling by 2, 4, 5 has determinant 40 and a first adjoint entry of 20, giving 0.5. A NaN
    // determinant fails this test too and leads to the copy.
    if (std::fabs(d) >= 1e-300) {
        for (int i = 0; i < 16; ++i)
            adj.m[i] /= d;
        out = adj;
    } else {
        out = in;
    }
}

void RotatePointsXY(PointRecord* points, int count, double angle, double cx, double cy)
{
    if (count <= 0 || points == nullptr)
        return;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    for (int i = 0; i < count; ++i) {
        // Both offsets are taken before x is overwritten, since the new y needs the old x. Turning
        // (3, 1) about (1, 1) by pi / 2 gives (1, 3).
        const double x0 = points[i].x - cx;
        const double y0 = points[i].y - cy;
        points[i].x = cx + x0 * c - y0 * s;
        points[i].y = cy + x0 * s + y0 * c;
    }
}
