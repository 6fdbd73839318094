// Curves brought to a common point count, start and direction, and a source entity's curve
// points.
#pragma once

#include <cstdint>
#include <vector>

#include "store/StoreTypes.h"

class CTarvDoc;
class CTarvView;

// Equal arc length: exactly m points into dst (room for m), outCount = m. Segments of 0.001
// or less do not advance the positions. 0 (dst and outCount untouched) when the source has
// no length or m < 2.
int ResamplePolyline(const PointRecord* src, int n, PointRecord* dst, int m, int& outCount);
// As above, keeping every vertex whose segment receives an interval; open and closed lists.
int ResampleClosedPolyline(const PointRecord* src, int n, PointRecord* dst, int m, int& outCount);
// Copies src (n points) into dst (room for n) from the start index, dropping repeats; a
// closed source begins and ends at its start point. follow 0 sets the reference direction
// (0 when it has no length); otherwise the copy is turned to follow the reference, which then
// becomes the copy's own direction.
int AlignCurvePair(const PointRecord* src, int n, PointRecord* dst, int& outCount, int follow,
                   int& start, double& refX, double& refY, double& refZ);

// The points of an entity with its curve types expanded (4 without continuation, 11, 12 in
// the view, 16 at 18 steps per half turn); closeCurves makes a closed Curve or B-curve end
// exactly where it starts. Returns the entity's type.
uint16_t ReadCurvePoints(const CTarvDoc& doc, CTarvView* view, int32_t entity,
                         std::vector<PointRecord>& points, bool closeCurves);
