// Object snaps and the central pick of the nearest segment.
#pragma once

#include <cstdint>

#include "store/StoreTypes.h"

class CTarvDoc;
class CTarvView;
struct SnapPickList;

// Mask bits of PickNearestSegment.
enum : uint16_t {
    kPickLines = 0x01,
    kPickArrows = 0x02,
    kPickCurves = 0x04,
    kPickCircles = 0x08,
    kPickPlanes = 0x10,
    kPickMeshes = 0x20,
    kPickMeshRows = 0x40,
    kPickTypeList = 0x80,
    kPickMeshCells = 0x100,
    kPickRowsAsPolylines = 0x200,
    kPickSkipUndoFlagged = 0x400,
    kPickMarkedOnly = 0x800,
    kPickSegmentEnds = 0x1000,
    kPickRecord = 0x2000,
    kPickSkipRecorded = 0x4000,
};

// points[0] is the start point in and the found point out; with kPickSegmentEnds points holds
// three records and [1], [2] receive the found segment's ends. typeList: zero-terminated type
// codes (kPickTypeList). tolerance 0: none. The view may be null: distances are then measured
// in world coordinates. 1 found, 0 not.
int PickNearestSegment(CTarvView* view, CTarvDoc& doc, PointRecord* points, int32_t& entity,
                       int16_t& segment, int16_t& endCode, uint16_t mask, double tolerance,
                       const uint8_t* typeList, int32_t excluded);

// The searches over one polyline; best < 0 means nothing found yet. out holds three records
// with wantEnds. The view variant projects the points in place and works in view
// coordinates. The index of the improving segment, or -1.
int NearestPointOnPolylineView(const CTarvView& view, PointRecord* points, int n,
                               const PointRecord& q, PointRecord* out, double& best, bool wantEnds,
                               const SnapPickList* pickList, int32_t entity);
int NearestPointOnPolyline3D(const PointRecord* points, int n, const PointRecord& q,
                             PointRecord* out, double& best, bool wantEnds,
                             const SnapPickList* pickList, int32_t entity);

// What an expansion of dimensions into parts took from the store, and its giving back.
struct StoreMark {
    int32_t entities = 0;
    int32_t points = 0;
};
StoreMark MarkStore(const CTarvDoc& doc);
// Drops every entity from the mark on with its text, and frees the group numbers the parts
// took that nothing below the mark uses.
void RestoreStore(CTarvDoc& doc, const StoreMark& mark);
// Appends the parts of a dimension (types 74, 75) as plain entities at the end of the store.
void ExpandDimension(CTarvDoc& doc, CTarvView* view, int32_t entity);

// 1 and the entity nearest to the point among the types the mask admits (the pick in the
// document's active view, no tolerance), else 0.
int PickNearestSegment(CTarvDoc& doc, const PointRecord& point, int typeMask, std::int32_t& entity);
// 1 and the planar entity (plane or mesh header) nearest to the point, else 0.
int SnapToPlane(CTarvDoc& doc, const PointRecord& point, std::int32_t& entity);

// The object snaps. Each replaces the point and returns 1 when it finds something, else 0
// and the point stays. The view gives the drawing and, with PickInViewPlane, the plane the
// distances are measured in.
int SnapToEndPoint(CTarvView& view, PointRecord& point, bool enteredPoints = true);
// flags: kPickSkipUndoFlagged and kPickMarkedOnly. distance: the point's distance to the
// found one, -1 when nothing was found. The view may be null (distances are 3-D anyway).
int SnapToPlane(CTarvView* view, CTarvDoc& doc, PointRecord& point, std::int32_t& entity,
                double& distance, std::uint16_t flags);
// One polygon's nearest point to q; best < 0 means nothing found yet. 1 when it improved.
int NearestPointOnPlanePolygon(const PointRecord& q, PointRecord& out, const PointRecord* polygon,
                               int n, double& best);
int SnapIntersectLines(CTarvView& view, PointRecord& point);
// The two-click snaps: the first click records its pick and returns 1 with the point as it
// was; the second click intersects.
int SnapIntersectPoints(CTarvView& view, PointRecord& point);
int SnapLinePlane(CTarvView& view, PointRecord& point);
int SnapMidpoint(CTarvView& view, PointRecord& point);
// The crossing of the lines a1 b1 and a2 b2 (beyond the segments too, up to 10000 from a1).
int IntersectLines3D(CTarvDoc& doc, const PointRecord& a1, const PointRecord& b1,
                     const PointRecord& a2, const PointRecord& b2, PointRecord& out);
// The line/arc and arc/arc crossings of the intersection snaps, the one nearer the hint.
int SnapLineArcIntersection(CTarvDoc& doc, const PointRecord& a, const PointRecord& b,
                            std::int32_t arc, const PointRecord& hint, PointRecord& out);
int SnapArcArcIntersection(CTarvDoc& doc, std::int32_t arc1, std::int32_t arc2,
                           const PointRecord& hint, PointRecord& out);

// The snap of a snap command's id (entering or cursor-only): 1 when the snap moved the
// point, 0 when it found nothing, -1 when the click only made the first pick of a two-pick
// snap.
int ApplyObjectSnap(CTarvView& view, std::uint16_t snap, PointRecord& point);
