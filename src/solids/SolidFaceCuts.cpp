// Trimming a face along a line or curve, and subtracting one face from another.
#include <cmath>

#include "commands/Feedback.h"
#include "commands/Snaps.h"
#include "display/Conics.h"
#include "display/Tessellation.h"
#include "doc/CTarvDoc.h"
#include "platform/MessageSink.h"
#include "solids/CTarvSolid.h"

namespace {
constexpr int kCutLineMask = 13;  // lines, curves and circles
constexpr int kPlaneSubMask = 31; // lines, arrows, curves, circles and faces
// The same value as kPlaneSubMask, so a pick may return something other than a face;
// CutPlaneCommand tests the type afterwards.
constexpr int kFaceMask = 31;
} // namespace

// The first point picks the cutter, the second the face to cut. The face is replaced by its pieces
// and the cutter is removed as well. With 10311 the cutter may be a face, and the pieces inside
// its outline go too. If the split fails, both entities stay and the store returns to its old
// length.
int CTarvSolid::CutPlaneCommand(uint16_t id, const PointRecord* points, int count)
{
    if (abort || points == nullptr || count < 2)
        return 0;
    const bool sub = id == 10311;
    auto pick = [&](int n, int mask, int32_t& entity) {
        entity = -1;
        if (PickNearestSegment(*doc, points[n], mask, entity) && entity >= 0 &&
            entity < doc->GetEntityCount())
            return true;
        // A point in the middle of a face may have no edge near it, so the plane under the point
        // is tried next. For the first point this holds only with 10311, where a face may cut.
        int32_t snapped = -1;
        if ((sub || n == 1) && SnapToPlane(*doc, points[n], snapped) && snapped >= 0 &&
            snapped < doc->GetEntityCount() && doc->GetEntityType(snapped) == 31) {
            entity = snapped;
            return true;
        }
        return false;
    };
    int32_t cutter = -1, face = -1;
    if (!pick(0, sub ? kPlaneSubMask : kCutLineMask, cutter) || !pick(1, kFaceMask, face))
        return 0;
    // Only a face is cut, and not by itself.
    if (cutter == face || doc->GetEntityType(face) != 31)
        return 0;
    DrawOrEraseEntity(*doc, cutter, 1, 1, 0);
    DrawOrEraseEntity(*doc, face, 1, 1, 0);
    auto redraw = [&] {
        DrawOrEraseEntity(*doc, cutter, 0, 1, 0);
        DrawOrEraseEntity(*doc, face, 0, 1, 0);
    };
    // The cutting chain: the first entity's drawn points.
    EntityRecord r;
    std::vector<PointRecord> chain;
    // Curved types are replaced by a chain of short straight pieces, because the split takes only
    // straight segments.
    doc->GetEntityWithPoints(cutter, r, chain);
    switch (r.type) {
    case 4:
        TessellateCurve(chain, nullptr);
        break;
    case 11:
        TessellateBezier(view, chain);
        break;
    case 12:
        TessellateBCurve(view, chain);
        break;
    case 16:
        TessellateArc(chain, kArcStepsPerHalfTurn);
        break;
    default:
        break;
    }
    if (chain.size() < 2) {
        redraw();
        return 0;
    }
    // Six numbers for each pair of neighbouring points: a chain of 3 points gives 2 segments and
    // 12 numbers.
    std::vector<double> segs;
    for (size_t i = 0; i + 1 < chain.size(); ++i)
        segs.insert(segs.end(), {chain[i].x, chain[i].y, chain[i].z, chain[i + 1].x, chain[i + 1].y,
                                 chain[i + 1].z});
    // New pieces are appended, so cutting both counts back to these values discards an unfinished
    // split.
    const int32_t entities0 = doc->GetEntityCount();
    const int32_t points0 = doc->GetPointCount();
    state = 0;
    const int split = SplitFaceAlongSegments(face, segs, int16_t(doc->GetEntitySolid(face)));
    if (split != 1) {
        doc->SetEntityCount(entities0);
        doc->SetPointCount(points0);
        if (split == kSolidStoreFull) {
            GetMessageSink().ShowMessage(
                "Tarvendix",
                "Die K\xF6rper konnten nicht verkn\xFCpft werden. Die Zeichnung bleibt "
                "unver\xE4ndert.",
                MB_OK | MB_ICONEXCLAMATION);
            ReportStoreErrors(doc->GetStoreErrorFlags());
        }
        redraw();
        return 0;
    }
    // PlaneSub: the pieces inside the subtracted face's outline go as well.
    std::vector<double> ox, oy;
    PlaneRotation subPlane;
    bool hasSubPlane = false;
    // The outline is copied in plane coordinates now, as set 1 is loaded again with each piece
    // below.
    if (sub && doc->GetEntityType(cutter) == 31) {
        LoadFacePoints(cutter, set[1], pointCount);
        hasSubPlane = ComputeFacePlane(subPlane, 0) != 0;
        for (int i = 1; hasSubPlane && i <= pointCount; ++i) {
            double p[3] = {set[1].x[size_t(i)], set[1].y[size_t(i)], set[1].z[size_t(i)]};
            RotateToPlane(p, subPlane.cosY, subPlane.sinY, subPlane.cosX, subPlane.sinX);
            ox.push_back(p[0]), oy.push_back(p[1]);
        }
    }
    // Even-odd test with a ray towards larger x; the outline must be closed. In a square from 0 to
    // 10, the point (4, 5) has only the edge at x = 10 to its right: one crossing, so inside.
    auto insideSub = [&](double px, double py) {
        int c = 0;
        for (size_t i = 0; i + 1 < ox.size(); ++i)
            if ((oy[i] > py) != (oy[i + 1] > py) &&
                px < ox[i] + (py - oy[i]) * (ox[i + 1] - ox[i]) / (oy[i + 1] - oy[i]))
                ++c;
        return c % 2 == 1;
    };
    doc->SetEntityFlags(cutter, kRemoveMark);
    doc->SetEntityFlags(face, kRemoveMark);
    for (int32_t e = entities0; e < doc->GetEntityCount(); ++e) {
        if (!hasSubPlane)
            continue;
        // Each piece is turned with the cutter's rotation, not its own, so that its interior point
        // and the copied outline share one coordinate system.
        LoadFacePoints(e, set[1], pointCount);
        for (int i = 1; i <= pointCount; ++i)
            RotateToPlaneXYZ(&set[1].x[size_t(i)], &set[1].y[size_t(i)], &set[1].z[size_t(i)],
                             subPlane.cosY, subPlane.sinY, subPlane.cosX, subPlane.sinX);
        double px = 0, py = 0;
        int found = 0;
        FindClearInteriorPoint(px, py, found);
        if (found == 1 && insideSub(px, py))
            doc->SetEntityFlags(e, kRemoveMark);
    }
    // Both removed entities lie below the pieces, which therefore move down: with 40 entities
    // before the split, the first piece ends at index 38.
    const int32_t removedBefore = (cutter < entities0) + (face < entities0);
    doc->RemoveFlaggedEntities(kRemoveMark, 1);
    for (int32_t e = entities0 - removedBefore; e < doc->GetEntityCount(); ++e)
        DrawOrEraseEntity(*doc, e, 0, 1, 0);
    return 1;
}
