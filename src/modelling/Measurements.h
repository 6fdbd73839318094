// Lengths, arc values and text sizes of stored entities, as the info boxes show them.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "store/StoreTypes.h"

class CTarvView;

// The sum of the 3-D distances between consecutive points (0 for fewer than two).
double PolylineLength(const PointRecord* points, int count);

// The length in drawing units of an entity of this type through its stored points: curves,
// Beziers and B-curves along their tessellated polylines (`view` sets the Bezier density and
// may be null), arrows along their shaft only, every other type along its points.
double MeasurePointsLength(std::uint16_t type, const std::vector<PointRecord>& points,
                           const CTarvView* view);

struct ArcMeasure {
    double radius = 0.0; // drawing units
    double start = 0.0;  // radians, [0, 2pi)
    double sweep = 0.0;  // radians, (0, 2pi]
};
// A circle or arc of the four-point form: centre, start, end, plane point.
ArcMeasure MeasureArcPoints(const PointRecord points[4]);

struct TextMeasure {
    double length = 0.0; // drawing units
    double height = 0.0; // drawing units
    double angle = 0.0;  // degrees
};
// A text's four box corners and its string (visible text, then the font description after
// character 20 and, for device text, the measurement part after a second character 20).
TextMeasure MeasureTextPoints(const PointRecord corners[4], std::string_view text);

// The document's operations on stored entities are CTarvDoc::MeasureEntityLength,
// CTarvDoc::MeasureArc and CTarvDoc::MeasureTextEntity (defined with these helpers).
