// The coordinate bar's typed values: the typed flags and how they pin the cursor point.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "geometry/PlaneRotation.h"
#include "store/StoreTypes.h"

// The fields X, Y, Z, DX, DY, DZ of the coordinate bars.
inline constexpr int kCoordFieldFirst = 6001;
inline constexpr int kCoordFieldCount = 6;

// A value entered in field 6001 to 6006: its flag on, the opposite one (X and DX, ...) off.
// False for any other id.
bool SetTypedFlag(std::int16_t flags[kCoordFieldCount], int fieldId);
bool AnyTypedFlag(const std::int16_t flags[kCoordFieldCount]);
// Every axis typed, absolute or relative: the point is complete and is entered.
bool AllAxesTyped(const std::int16_t flags[kCoordFieldCount]);

// A field's number in drawing units times the unit scale; false for text that is no number
// (C locale) or lies outside -1e10 to 1e10.
bool ReadTypedNumber(const std::string& text, double scale, double& value);

struct TypedCoordinates {
    std::array<std::string, kCoordFieldCount> texts; // X, Y, Z, DX, DY, DZ
    double scale = 1.0;
    PointRecord origin;                    // the drawing's coordinate origin
    PointRecord base;                      // the command's last point, else the origin
    const WorkplaneRecord* plane = nullptr; // the working plane when it is on
};

// Replaces the coordinates whose flags are set: X, Y, Z count from the origin (in plane
// coordinates when the working plane is on), DX, DY, DZ from the last point. An unreadable
// field leaves its coordinate.
void ApplyTypedCoordinates(const std::int16_t flags[kCoordFieldCount],
                           const TypedCoordinates& typed, double xyz[3]);

// Enter in a coordinate-bar field: every axis with neither flag set gets its absolute flag
// (the focus in X, Y or Z) or its relative flag (DX, DY or DZ).
void SetEnterTypedFlags(std::int16_t flags[kCoordFieldCount], bool relative);
