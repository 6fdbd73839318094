// 4x4 homogeneous matrices and four-component vectors: composition, inverse, application.
#pragma once

#include "store/StoreTypes.h" // PointRecord

// 16 doubles row by row, element [r][c] at index 4 * r + c. Points are column vectors
// (p' = M p) with the translation in the fourth column.
struct Matrix4 {
    double m[16] = {};
    double& At(int r, int c) { return m[4 * r + c]; }
    double At(int r, int c) const { return m[4 * r + c]; }
};

struct Vector4 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 0.0;
};

void MatrixSet(const double values[16], Matrix4& out);
void MatrixIdentity(Matrix4& m);
// a := a * b; b may be a itself.
void MatrixMultiply(Matrix4& a, const Matrix4& b);
void MatrixRotateX(double angle, Matrix4& out);
void MatrixRotateY(double angle, Matrix4& out);
void MatrixRotateZ(double angle, Matrix4& out);
void MatrixTranslate(const double t[3], Matrix4& out);
void MatrixScale(const double s[3], Matrix4& out);
void MatrixTranslate(double x, double y, double z, Matrix4& out);
void MatrixScale(double x, double y, double z, Matrix4& out);

// out := m * p for all four components; nothing is divided by w.
void MatrixApply(const Matrix4& m, const Vector4& p, Vector4& out);
void MatrixApply(const Matrix4& m, const PointRecord& p, Vector4& out);
void MatrixApply(const Matrix4& m, const PointRecord& p, PointRecord& out);
inline void MatrixTransform(const Matrix4& m, const Vector4& p, Vector4& out)
{
    MatrixApply(m, p, out);
}
inline void MatrixTransform(const Matrix4& m, const PointRecord& p, PointRecord& out)
{
    MatrixApply(m, p, out);
}

void CrossProduct(const double a[3], const double b[3], double out[3]);
// Leaves out untouched when v is not longer than 1e-10; v and out may be the same array.
void NormalizeVector(const double v[3], double out[3]);

double MatrixDeterminant(const Matrix4& m);
void MatrixAdjoint(const Matrix4& m, Matrix4& out);
// The true inverse; a copy of in when |det| < 1e-300.
void MatrixInverse(const Matrix4& in, Matrix4& out);

// Turns x and y of each point about (cx, cy); z and w stay.
void RotatePointsXY(PointRecord* points, int count, double angle, double cx, double cy);
