// Tests of the matrices and vectors: rotations, composition order, inverse and its fallback.
#include "geometry/Matrix.h"
#include "geometry/Kernel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the 4x4 matrix functions by applying them to vectors or by comparing products with known
// matrices. The functions write into a matrix the caller supplies, and MatrixMultiply replaces its
// first argument with the product, so a chain of transforms is built up in one variable. The tests
// pin down the conventions other geometry code depends on: column vectors, right-handed rotations,
// the last factor acting first, and no division by w.
constexpr double kTol = 1e-12;

void ExpectVector(const Vector4& v, double x, double y, double z, double w, double tol = kTol)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
    EXPECT_NEAR(v.w, w, tol);
}

// Compares element by element with an absolute tolerance and names the differing index in the
// message.
void ExpectMatrix(const Matrix4& a, const Matrix4& b, double tol)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], tol) << "element " << i;
}

Matrix4 Identity()
{
    Matrix4 m;
    MatrixIdentity(m);
    return m;
}

// A positive quarter turn follows the cycle: about z it takes x to y, about x it takes y to z,
// about y it takes z to x.
TEST(MatrixTest, RotationsTurnAxesRightHanded)
{
    struct Case {
        void (*rotate)(double, Matrix4&);
        Vector4 in;
        Vector4 expected;
    } cases[] = {
        {MatrixRotateZ, {1, 0, 0, 1}, {0, 1, 0, 1}},
        {MatrixRotateX, {0, 1, 0, 1}, {0, 0, 1, 1}},
        {MatrixRotateY, {0, 0, 1, 1}, {1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        Matrix4 m;
        c.rotate(kPi / 2, m);
        Vector4 out;
        MatrixApply(m, c.in, out);
        ExpectVector(out, c.expected.x, c.expected.y, c.expected.z, c.expected.w, 1e-12);
    }
}

// The product is translation times scale, so the point is scaled first: (1, 1, 1) becomes (2, 2,
// 2), then (3, 4, 5). The opposite order would give (4, 6, 8).
TEST(MatrixTest, LastFactorActsFirst)
{
    Matrix4 t, s;
    MatrixTranslate(1, 2, 3, t);
    MatrixScale(2, 2, 2, s);
    MatrixMultiply(t, s);
    Vector4 out;
    MatrixApply(t, Vector4{1, 1, 1, 1}, out);
    ExpectVector(out, 3, 4, 5, 1);
    // The same name under its second spelling.
    MatrixTransform(t, Vector4{1, 1, 1, 1}, out);
    ExpectVector(out, 3, 4, 5, 1);
}

// The new w is 2 * 1 + 1 = 3 while x, y and z stay undivided; a caller working with a perspective
// matrix has to divide by itself.
TEST(MatrixTest, ApplyNeverDividesByW)
{
    Matrix4 m = Identity();
    m.At(3, 0) = 1.0; // fourth row (1, 0, 0, 1)
    Vector4 out;
    MatrixApply(m, Vector4{2, 3, 4, 1}, out);
    ExpectVector(out, 2, 3, 4, 3);
}

// Both arguments are the same matrix, so the product must not read elements it has already
// overwritten. Two turns of 0.3 make one of 0.6.
TEST(MatrixTest, MultiplyBySelfSquares)
{
    Matrix4 r;
    MatrixRotateZ(0.3, r);
    MatrixMultiply(r, r);
    Matrix4 expected;
    MatrixRotateZ(0.6, expected);
    ExpectMatrix(r, expected, 1e-14);
}

// A vector that is too short to have a usable direction leaves the output as it was, so the
// caller's earlier contents survive. Input and output may be the same array.
TEST(MatrixTest, NormalizeLeavesShortVectorsAlone)
{
    double zero[3] = {0, 0, 0};
    NormalizeVector(zero, zero);
    EXPECT_EQ(zero[0], 0.0);
    double out[3] = {7, 8, 9};
    const double tiny[3] = {1e-11, 0, 0};
    NormalizeVector(tiny, out);
    EXPECT_EQ(out[0], 7.0);
    double v[3] = {3, 0, 4};
    NormalizeVector(v, v);
    EXPECT_NEAR(v[0], 0.6, kTol);
    EXPECT_NEAR(v[2], 0.8, kTol);
    double c[3];
    const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    CrossProduct(x, y, c);
    EXPECT_EQ(c[2], 1.0);
}

TEST(MatrixTest, InverseOfComposedTransforms)
{
    // A general affine matrix and a projective one: inverse times matrix is the identity.
    Matrix4 a = Identity(), f;
    MatrixTranslate(10, -4, 2.5, f);
    MatrixMultiply(a, f);
    MatrixRotateZ(0.7, f);
    MatrixMultiply(a, f);
    MatrixScale(2, -3, 0.5, f);
    MatrixMultiply(a, f);
    MatrixRotateX(-1.1, f);
    MatrixMultiply(a, f);
    // Changing the fourth row makes the matrix projective, so an inverse that assumes the row (0,
    // 0, 0, 1) would fail here.
    Matrix4 projective = a;
    projective.At(3, 2) = -1.0;
    projective.At(3, 3) = 0.25;
    for (const Matrix4& m : {a, projective}) {
        Matrix4 inv;
        MatrixInverse(m, inv);
        // Works on a copy, since m is const and the multiplication overwrites its first argument.
        Matrix4 product = m;
        MatrixMultiply(product, inv);
        ExpectMatrix(product, Identity(), 1e-12);
    }
    // Translations and rotations have determinant 1, so only the scale factors remain: 2 * -3 *
    // 0.5 = -3.
    EXPECT_NEAR(MatrixDeterminant(a), 2 * -3 * 0.5, 1e-12);
}

// A matrix without an inverse comes back as a plain copy of the input, with no error reported.
TEST(MatrixTest, InverseTableWithSingularFallback)
{
    Matrix4 t, tInv;
    MatrixTranslate(1, 2, 3, t);
    MatrixTranslate(-1, -2, -3, tInv);
    Matrix4 zeroRow = Identity();
    // Makes the singular matrix differ from the identity in another row too, so the whole input
    // must be copied.
    zeroRow.At(1, 0) = 5.0;
    zeroRow.At(2, 0) = zeroRow.At(2, 1) = zeroRow.At(2, 2) = zeroRow.At(2, 3) = 0.0;
    Matrix4 zero; // all zero: scale 0
    struct Case {
        Matrix4 in;
        Matrix4 expected;
    } cases[] = {{Identity(), Identity()}, {t, tInv}, {zeroRow, zeroRow}, {zero, zero}};
    for (const Case& c : cases) {
        Matrix4 out;
        MatrixInverse(c.in, out);
        ExpectMatrix(out, c.expected, 1e-15);
    }
}

// A half turn about (1, 1) takes (2, 1) to (0, 1), and the centre itself stays put.
TEST(MatrixTest, RotatePointsXYKeepsZAndW)
{
    PointRecord p[2] = {{2, 1, 7, 0.5}, {1, 1, -3, 1}};
    RotatePointsXY(p, 2, kPi, 1, 1);
    EXPECT_NEAR(p[0].x, 0, 1e-12);
    EXPECT_NEAR(p[0].y, 1, 1e-12);
    EXPECT_EQ(p[0].z, 7);
    EXPECT_EQ(p[0].w, 0.5);
    EXPECT_NEAR(p[1].x, 1, 1e-12);
    // With a count of 0 the points must stay untouched, even though the angle is not zero.
    RotatePointsXY(p, 0, 1.0, 0, 0); // nothing
    EXPECT_NEAR(p[0].x, 0, 1e-12);
}

} // namespace
