// The placement of a drawing file's points at the insertion points a merge was given.
#pragma once

#include <cmath>

#include "geometry/Kernel.h"
#include "geometry/PlaneRotation.h"
#include "geometry/Polygon.h"
#include "store/InsertAnchors.h"
#include "store/StoreTypes.h"

// Computes and applies the map from file points to document points when a drawing is merged. A
// scan first reduces the file's reference points, or its box corners when it has none, to anchors.
// A placement is then filled with insertion points, reference points, the box and the reading
// factor. Compute must run after those inputs are set and before Apply, which only uses the scale,
// turn and planes Compute left behind.
inline PointRecord PlacementMinus(const PointRecord& a, const PointRecord& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z, 1.0};
}
inline PointRecord PlacementPlus(const PointRecord& a, const PointRecord& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z, 1.0};
}

// How many of a file's reference points (three at most) count: a repeated second point leaves
// one, a repeated third two.
inline int CollapseReferencePoints(const PointRecord* points, int n)
{
    // Coordinates are compared exactly, without a tolerance, so two points that differ by rounding
    // both count.
    auto same = [&](int a, int b) {
        return points[a].x == points[b].x && points[a].y == points[b].y &&
               points[a].z == points[b].z;
    };
    // A repeated second point ends the count even if the third differs: P, P, Q gives 1, while P,
    // Q, Q gives 2.
    if (n >= 2 && same(1, 0))
        return 1;
    if (n == 3 && same(2, 1))
        return 2;
    return n;
}

// The anchors a scan of a file gives: the reference points it found (count 0 to 3, repeats
// collapsed), else three corners of the drawing box (x0 y0, x1 y0, x1 y1 at z0).
inline void SetScanAnchors(InsertAnchors& anchors, const PointRecord* refs, int count)
{
    // With count 0 no element of refs is read; the box is then used, so boxMin and boxMax must
    // already be set.
    const int kept = CollapseReferencePoints(refs, count);
    for (int i = 0; i < kept; ++i) {
        anchors.points[i].x = refs[i].x;
        anchors.points[i].y = refs[i].y;
        anchors.points[i].z = refs[i].z;
    }
    anchors.count = std::int16_t(kept);
    if (kept > 0)
        return;
    // A box from (0, 0, 0) to (10, 5, 2) gives (0, 0, 0), (10, 0, 0) and (10, 5, 0).
    const PointRecord lo = anchors.boxMin;
    const PointRecord hi = anchors.boxMax;
    const PointRecord corners[3] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}};
    for (int i = 0; i < 3; ++i) {
        anchors.points[i].x = corners[i].x;
        anchors.points[i].y = corners[i].y;
        anchors.points[i].z = corners[i].z;
    }
    anchors.count = 3;
}

// Maps file points to document points through up to three anchor pairs.
struct DrawingPlacement {
    int insertCount = 0;
    PointRecord insert[3];
    int refCount = 0;
    PointRecord refs[3];
    double box[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0}; // x0, y0, w, h, z0, d
    // The ASCII reader's factor between the file's drawing units and the document's.
    double readScale = 1.0;

    bool identity = true;
    PointRecord from[3], to[3];
    double scale = 1.0;
    double cosTurn = 1.0;
    double sinTurn = 0.0;
    PlaneRotation fromPlane, toPlane;

    // Builds three matching points on each side; whichever pair is not given is derived so that it
    // adds no scale or turn of its own.
    void Compute()
    {
        // Without insertion points a reading factor other than 1 still has to be applied; it then
        // scales about from[0], which stays in place.
        identity = insertCount == 0 && readScale == 1.0;
        if (identity)
            return;
        const PointRecord boxF[3] = {{box[0], box[1], box[4], 1.0},
                                     {box[0] + box[2], box[1], box[4], 1.0},
                                     {box[0] + box[2], box[1] + box[3], box[4], 1.0}};
        from[0] = boxF[0];
        from[1] = boxF[1];
        from[2] = boxF[2];
        if (refCount >= 1)
            from[0] = refs[0];
        to[0] = insertCount >= 1 ? insert[0] : from[0];
        // With one reference point, from[1] copies the offset between the insertion points, so
        // both lengths agree. With none, the box's lower edge is fitted to the inserted pair.
        if (insertCount >= 2) {
            to[1] = insert[1];
            if (refCount >= 1)
                from[1] =
                    refCount >= 2 ? refs[1] : PlacementPlus(PlacementMinus(to[1], to[0]), from[0]);
        } else {
            // Fewer than two insertion points give only a shift, as the second pair repeats the
            // file's own offset.
            to[1] = PlacementPlus(to[0], PlacementMinus(from[1], from[0]));
        }
        if (insertCount >= 3) {
            to[2] = insert[2];
            if (refCount >= 1)
                from[2] =
                    refCount >= 3 ? refs[2] : PlacementPlus(PlacementMinus(to[2], to[1]), from[1]);
        } else {
            if (refCount >= 1 && insertCount >= 2)
                from[2] = refCount >= 3 ? refs[2]
                                        : PlacementPlus(from[1], PlacementMinus(boxF[2], boxF[1]));
            to[2] = PlacementPlus(to[1], PlacementMinus(from[2], from[1]));
        }
        double dx, dy, dz, fromLength, toLength;
        DeltaPoints3D(from[0], from[1], &dx, &dy, &dz, &fromLength);
        DeltaPoints3D(to[0], to[1], &dx, &dy, &dz, &toLength);
        // A box edge of 10 placed on insertion points 20 apart gives 2, times readScale. A
        // zero-length file edge counts as 1 to avoid dividing by zero.
        scale = (fromLength > 0.0 ? toLength / fromLength : 1.0) * readScale;
        // Three points that span no plane fall back to the default rotation.
        if (!PlaneOfPoints(from, 3, &fromPlane, 1))
            fromPlane = PlaneRotation();
        if (!PlaneOfPoints(to, 3, &toPlane, 1))
            toPlane = PlaneRotation();
        const double fromAngle = PlaneAngle(from, fromPlane);
        const double toAngle = PlaneAngle(to, toPlane);
        double turn = 0.0;
        AngleDifference(fromAngle, toAngle, &turn);
        cosTurn = std::cos(turn);
        sinTurn = std::sin(turn);
    }

    static double PlaneAngle(const PointRecord* points, const PlaneRotation& plane)
    {
        PointRecord a = points[0];
        PointRecord b = points[1];
        RotateToPlane(a, plane);
        RotateToPlane(b, plane);
        double angle = 0.0;
        AngleOfVector2D(b.x - a.x, b.y - a.y, &angle);
        return angle;
    }

    // The order matters: shift to from[0], scale, lay into the file plane, turn, lift into the
    // document plane, shift to to[0]. Thus from[0] lands exactly on to[0].
    void Apply(double& x, double& y, double& z) const
    {
        if (identity)
            return;
        double px = (x - from[0].x) * scale;
        double py = (y - from[0].y) * scale;
        double pz = (z - from[0].z) * scale;
        RotateToPlaneXYZ(&px, &py, &pz, fromPlane.cosY, fromPlane.sinY, fromPlane.cosX,
                         fromPlane.sinX);
        const double tx = px * cosTurn - py * sinTurn;
        const double ty = px * sinTurn + py * cosTurn;
        px = tx;
        py = ty;
        RotateFromPlaneXYZ(&px, &py, &pz, toPlane.cosY, toPlane.sinY, toPlane.cosX, toPlane.sinX);
        x = px + to[0].x;
        y = py + to[0].y;
        z = pz + to[0].z;
    }
};
