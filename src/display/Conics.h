// Circles, arcs (type 16) and conics (types 2, 5, 7) turned into polylines and drawn.
#pragma once

#include "geometry/PlaneRotation.h"
#include "store/StoreTypes.h" // PointRecord

#include <vector>

class CTarvView;
class DeviceContext;

inline constexpr int kArcStepsPerHalfTurn = 18;

// Samples an arc of an ellipse (ratio = minor / major radius; 1 for a circle) in its plane
// and turns the points back to world coordinates. direction 0 runs with increasing angle, 1
// with decreasing; equal angles make a full turn. out is replaced; untouched when radius <= 0.
void GenerateArcPoints(double radius, int direction, double ratio, double startAngle,
                       double endAngle, double centerX, double centerY, double z, double axisCos,
                       double axisSin, const PlaneRotation& rotation, std::vector<PointRecord>& out,
                       int stepsPerHalfTurn);
// Replaces a circle definition (centre, start, end; world coordinates) by its arc points.
void ArcPointsFromDefinition(std::vector<PointRecord>& points, const PlaneRotation& rotation,
                             int stepsPerHalfTurn);
// Completes a type-16 definition and replaces it by its arc points (the chord when its points
// are collinear); unchanged when there are fewer than 2 points or the start is the centre.
// A full circle without a plane point takes its plane from the view given, else from the
// active view, else it lies in a plane of constant z.
void TessellateArc(std::vector<PointRecord>& points, int stepsPerHalfTurn,
                   CTarvView* planeView = nullptr);
void DrawArcEntity(DeviceContext& dc, CTarvView& view, const PointRecord* points, int count);

// The polyline of a type 2, 5 or 7 conic. Returns false when it draws nothing. A conic that
// is a circle comes back as its 3-point circle definition with circle set.
bool ConicPointsFromDefinition(int type, std::vector<PointRecord>& points, bool* circle);
void DrawEllipseEntity(DeviceContext& dc, CTarvView& view, int type, const PointRecord* points,
                       int count);
