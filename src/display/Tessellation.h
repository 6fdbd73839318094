// Curves, Beziers and B-curves turned into polylines, and their wireframe drawing.
#pragma once

#include "store/StoreTypes.h" // PointRecord

#include <vector>

class CTarvView;
class DeviceContext;

// Natural cubic spline: second derivatives of values over knots (n entries each).
void SplineSecondDerivatives(const double* knots, const double* values, double* second, int n);
// The spline's value at t in span k (between knot k and knot k + 1).
double SplineEvaluate(double t, const double* knots, const double* values, const double* second,
                      int k, int n);

// Replaces a Curve's points (type 4) by its polyline. With a flag the polyline comes in chunks
// of at most 200 points: *flag 1 on return means call again with the flag still 1 to get the
// next chunk (its first point repeats the last one), before any other Curve is tessellated.
// Without a flag the whole polyline comes at once, coarsely sampled.
void TessellateCurve(std::vector<PointRecord>& points, int* flag);
void DrawCurveEntity(DeviceContext& dc, CTarvView& view, const PointRecord* points, int count);

// n points of the cubic Bezier of four control points, t from 0 to 1.
void EvaluateBezier(PointRecord* out, const PointRecord control[4], int n);
// Number of points for a control polygon of the given length: 18 without a view, else the
// view's scale times length / 10, held within 5 ... 199. 0 when the polygon has no length.
int BezierPointCount(const CTarvView* view, double polygonLength);
// Replaces the first four points by the Bezier's polyline; 1, or 0 (points unchanged) when
// there are fewer than 4 or the control polygon has no length.
int TessellateBezier(const CTarvView* view, std::vector<PointRecord>& points);
void DrawBezierPreview(DeviceContext& dc, CTarvView& view, const PointRecord* points, int count);

// The next span of a B-curve (anchor, handle pairs); *more 0 starts with the first span and
// comes back 1 while further spans follow. 1 when it produced points.
int TessellateBCurveSpan(const CTarvView* view, std::vector<PointRecord>& points, int* more);
// The whole B-curve, its spans joined and thinned to about 120 points; returns 1.
int TessellateBCurve(const CTarvView* view, std::vector<PointRecord>& points);
void DrawBCurveEntity(DeviceContext& dc, CTarvView& view, const PointRecord* points, int count);
