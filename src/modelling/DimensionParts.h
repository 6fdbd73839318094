// Small helpers the dimension layouts share: point arithmetic, and each part drawn or added.
#pragma once

#include <cmath>

#include "display/CTvText.h"
#include "store/StoreTypes.h"

namespace dimension {

inline PointRecord Add(const PointRecord& a, const PointRecord& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z, 1.0};
}
inline PointRecord Sub(const PointRecord& a, const PointRecord& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z, 1.0};
}
inline PointRecord Scale(const PointRecord& a, double k)
{
    return {a.x * k, a.y * k, a.z * k, 1.0};
}
inline double Length(const PointRecord& a)
{
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}
inline double Distance(const PointRecord& a, const PointRecord& b)
{
    return Length(Sub(b, a));
}
inline bool Same(const PointRecord& a, const PointRecord& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline bool Finite(const PointRecord& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

inline bool AllFinite(const PointRecord* points, int count)
{
    for (int i = 0; i < count; ++i)
        if (!Finite(points[i]))
            return false;
    return true;
}

// Whether the call adds the dimension's parts as plain entities.
bool PlainParts(const CTvText& text);
// Draws a polyline (world points) when the text object draws; adds it as a type-1 entity in
// plain-part mode. false when the store refused the addition.
bool Part(DeviceContext* dc, CTvText& text, int type, const PointRecord* points, int count,
          int arrowStyle = 0);
// Drawn only, never added.
void DrawOnly(DeviceContext* dc, CTvText& text, int type, const PointRecord* points, int count,
              int arrowStyle = 0);
// The value text in its three-point box (world points; box needs room for 5).
bool ValueText(DeviceContext* dc, CTvText& text, PointRecord* box, ColorRef pen);
// Adds a completed dimension (type 74 or 75) as one entity with its style code when the text
// object adds and the dimension is not stored as plain parts; false when the store refused it.
bool StoreDimensionEntity(int type, PointRecord* points, int count, CTvText& text);

} // namespace dimension
