// Cut-off: a box-shaped section broken out of every solid and loose face it touches.
#include <cmath>
#include <map>

#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "modelling/CTarvCmdSave.h"
#include "solids/CTarvSolid.h"

namespace {

// Tags one temporary entity that divides the store during a cut-off: candidates lie below it, the
// box built for the pass above it.
constexpr uint16_t kMarkerType = 255;

// One bit for each side of the box the point lies beyond; 0 means inside or exactly on a wall.
// With a box from 0 to 10 on each axis, the point (12, -3, 5) gives 4 for x and 2 for y, so 6.
int Outcode(const PointRecord& p, const double lo[3], const double hi[3])
{
    int c = 0;
    c |= p.y > hi[1] ? 1 : 0;
    c |= p.y < lo[1] ? 2 : 0;
    c |= p.x > hi[0] ? 4 : 0;
    c |= p.x < lo[0] ? 8 : 0;
    c |= p.z > hi[2] ? 0x10 : 0;
    c |= p.z < lo[2] ? 0x20 : 0;
    return c;
}

// Some point inside, or two points on no common side: the outline may touch the box.
bool MayTouch(const PointRecord* pts, int n, const double lo[3], const double hi[3])
{
    // This is a coarse filter: true means only that contact is possible. Codes 4 and 1 share no
    // bit, so the pair counts as touching even if the line between the points passes outside the
    // box's edge. All pairs are compared, not just neighbours.
    std::vector<int> codes;
    for (int i = 0; i < n; ++i) {
        const int c = Outcode(pts[i], lo, hi);
        if (c == 0)
            return true;
        codes.push_back(c);
    }
    for (size_t i = 0; i < codes.size(); ++i)
        for (size_t j = i + 1; j < codes.size(); ++j)
            if ((codes[i] & codes[j]) == 0)
                return true;
    return false;
}

// The whole store, to bring it back when a later pass stops.
struct StoreCopy {
    struct Item {
        EntityRecord record;
        std::vector<PointRecord> points;
        std::string text;
    };
    // Kept in store order, so that adding them again in sequence gives each entity its former
    // index.
    std::vector<Item> items;
    void Take(CTarvDoc& doc)
    {
        items.resize(size_t(std::max(doc.GetEntityCount(), 0)));
        for (int32_t e = 0; e < doc.GetEntityCount(); ++e) {
            Item& it = items[size_t(e)];
            char text[260] = {0};
            int length = 256;
            doc.GetEntityWithPoints(e, it.record, it.points, text, &length);
            // The text is kept only for an entity that has a string id; otherwise an empty string
            // is given back.
            it.text = doc.GetEntityStringId(e) != 0 ? std::string(text) : std::string();
        }
    }
    // The store is emptied and refilled from the copy. The error flags are cleared for the
    // refilling and then set to their former value, so the caller can still learn what stopped the
    // pass.
    void Give(CTarvDoc& doc) const
    {
        const StoreErrorFlags flags = doc.GetStoreErrorFlags();
        doc.SetStoreErrorFlags(0);
        doc.SetEntityCount(0);
        doc.SetPointCount(0);
        for (const Item& it : items) {
            // The point count of a type 32 mesh is the number of row entities that follow it, not
            // of points it owns. It is therefore added without points and its count written
            // afterwards; the rows come back as items of their own.
            const int n = it.record.type == 32 ? 0 : int(it.points.size());
            doc.AddEntityRecord(it.record, it.text, it.points.data(), n, 3);
            if (it.record.type == 32)
                doc.SetEntityPointCount(doc.GetEntityCount() - 1, it.record.pointCount);
        }
        doc.SetStoreErrorFlags(flags);
    }
};

} // namespace

// Divides loose faces where the walls of the box cross their planes and, with drill set, drops
// what lies inside the box. Coordinate set 1 is scratch space here. A full store or an overflow
// returns 0 with state set and may leave new pieces behind, which CutoffCommand clears by bringing
// back its copy.
int CTarvSolid::CutLooseFaces(const std::vector<int32_t>& faces, const double lo[3],
                              const double hi[3], bool drill)
{
    // Faces to delete are only collected during the loop: removing one at once would shift the
    // indexes still waiting in faces and parts.
    std::vector<int32_t> gone;
    auto inBox = [&](const double p[3]) {
        for (int k = 0; k < 3; ++k)
            if (p[k] < lo[k] || p[k] > hi[k])
                return false;
        return true;
    };
    for (int32_t e : faces) {
        // The touched list can also hold loose meshes; they stay whole.
        if (doc->GetEntityType(e) != 31)
            continue;
        LoadFacePoints(e, set[1], pointCount);
        PlaneRotation rot;
        if (pointCount < 4 || !ComputeFacePlane(rot, 0))
            continue;
        // The z axis of the face's own plane, turned back into the drawing, is the face's normal.
        // With d from the first outline point, n·p - d is the signed height of p above the face.
        double n[3] = {0, 0, 1};
        RotateFromPlane(n, rot.cosY, rot.sinY, rot.cosX, rot.sinX);
        const double d = n[0] * set[1].x[1] + n[1] * set[1].y[1] + n[2] * set[1].z[1];
        // Each side of the box as a rectangle, cut by the face's plane into a segment.
        std::vector<double> segs;
        for (int axis = 0; axis < 3; ++axis)
            for (int side = 0; side < 2; ++side) {
                double c[4][3];
                // The two other axes follow in cyclic order, so for axis 0 u is y and v is z. The
                // corner lists then run around the rectangle, and consecutive corners form its
                // edges.
                const int u = (axis + 1) % 3, v = (axis + 2) % 3;
                const double us[4] = {lo[u], hi[u], hi[u], lo[u]};
                const double vs[4] = {lo[v], lo[v], hi[v], hi[v]};
                for (int k = 0; k < 4; ++k) {
                    c[k][axis] = side ? hi[axis] : lo[axis];
                    c[k][u] = us[k];
                    c[k][v] = vs[k];
                }
                std::vector<double> hits;
                for (int k = 0; k < 4; ++k) {
                    const double* a = c[k];
                    const double* b = c[(k + 1) % 4];
                    const double ha = n[0] * a[0] + n[1] * a[1] + n[2] * a[2] - d;
                    const double hb = n[0] * b[0] + n[1] * b[1] + n[2] * b[2] - d;
                    // A height of exactly 0 counts as not above, for both edges that meet in the
                    // corner, so a plane through a corner still gives a consistent number of
                    // crossings. Heights 3 and -1 give t = 0.75, three quarters of the way from a
                    // to b.
                    if ((ha > 0) == (hb > 0) || ha == hb)
                        continue;
                    const double t = ha / (ha - hb);
                    for (int q = 0; q < 3; ++q)
                        hits.push_back(a[q] + t * (b[q] - a[q]));
                }
                // Six numbers are two points, one segment. A wall the plane misses adds nothing.
                if (hits.size() == 6)
                    segs.insert(segs.end(), hits.begin(), hits.end());
            }
        // Pieces are appended to the store, so everything from this index on belongs to this face.
        const int32_t before = doc->GetEntityCount();
        const int r = segs.empty() ? 0 : SplitFaceAlongSegments(e, segs, 0);
        if (r == kSolidStoreFull || r == kSolidOverflow) {
            state = int16_t(r);
            return 0;
        }
        std::vector<int32_t> parts;
        if (r == 1) {
            gone.push_back(e);
            for (int32_t p = before; p < doc->GetEntityCount(); ++p)
                if (!HasStateBits(p, kRemoveMark))
                    parts.push_back(p);
        } else {
            // An undivided face is its own single part and can still be dropped whole if it lies
            // inside the box.
            parts.push_back(e);
        }
        if (!drill)
            continue;
        // One interior point decides for a whole piece, because the cuts run along the box's
        // walls. It is found in the plane of the piece, with the outline turned into it, and then
        // turned back to be compared with the box.
        for (int32_t p : parts) {
            LoadFacePoints(p, set[1], pointCount);
            double cx = 0, cy = 0;
            int found = 0;
            PlaneRotation pr;
            if (!ComputeFacePlane(pr, 0))
                continue;
            for (int i = 1; i <= pointCount; ++i)
                RotateToPlaneXYZ(&set[1].x[size_t(i)], &set[1].y[size_t(i)], &set[1].z[size_t(i)],
                                 pr.cosY, pr.sinY, pr.cosX, pr.sinX);
            FindClearInteriorPoint(cx, cy, found);
            double q[3] = {cx, cy, set[1].z[1]};
            RotateFromPlane(q, pr.cosY, pr.sinY, pr.cosX, pr.sinX);
            if (found == 1 && inBox(q))
                gone.push_back(p);
        }
    }
    for (int32_t e : gone)
        doc->SetEntityFlags(e, kRemoveMark);
    doc->RemoveFlaggedEntities(kRemoveMark, 1);
    return 1;
}

// Each pass builds the box, combines it with one solid or with the loose faces, and clears the box
// away; passes go on while one succeeds. For 10312 solids get the 10304 operation and loose faces
// are only divided; for 10313 solids get 10104 and loose pieces inside the box go.
int CTarvSolid::CutoffCommand(uint16_t id, const PointRecord* points, int count)
{
    if (abort || points == nullptr || count < 2)
        return 0;
    double lo[3], hi[3];
    const double a[3] = {points[0].x, points[0].y, points[0].z};
    const double b[3] = {points[1].x, points[1].y, points[1].z};
    // The corners may be given in any order. The margin of 0.01 makes picks at 0 and 10 reach from
    // -0.01 to 10.01, so faces lying on the picked limits count as touched. The solid box itself
    // is built from the picked points without it.
    for (int k = 0; k < 3; ++k)
        lo[k] = std::min(a[k], b[k]) - 0.01, hi[k] = std::max(a[k], b[k]) + 0.01;
    CTarvApp& app = GetTarvApp();
    const int16_t picking = app.PickInViewPlane;
    app.PickInViewPlane = 0;
    // The destructor puts the setting back on every way out, including the early returns.
    struct RestorePicking {
        CTarvApp& app;
        int16_t value;
        ~RestorePicking() { app.PickInViewPlane = value; }
    } restorePicking{app, picking};

    // Taken before the marker is added, so bringing the copy back also removes the marker and any
    // box.
    StoreCopy before;
    before.Take(*doc);
    const PointRecord marker[2] = {{lo[0], lo[1], lo[2], 1.0}, {hi[0], hi[1], hi[2], 1.0}};
    if (!doc->AddEntityWithPoints(kMarkerType, marker, 2, std::string()))
        return 1;
    // Looked up again whenever it is needed, because removing entities below the marker moves it.
    auto findMarker = [&] {
        for (int32_t e = doc->GetEntityCount() - 1; e >= 0; --e)
            if (doc->GetEntityType(e) == kMarkerType)
                return e;
        return int32_t(-1);
    };
    const bool allLayers = doc->GetAllLayers() != 0;
    // Solid numbers are worked through upwards, loose faces (number 0) first. With touched solids
    // 3 and 7, the first pass sets next to 4 and the second takes 7, so a result that keeps its
    // number is not cut twice.
    int next = 0; // the solid number the next pass starts at
    bool combined = true;
    while (combined) {
        combined = false;
        const int32_t limit = findMarker();
        if (limit < 0)
            break;
        const int32_t built = doc->GetEntityCount();
        {
            std::vector<PointRecord> room(static_cast<size_t>(kBuilderPointRoom));
            room[0] = points[0];
            room[1] = points[1];
            CTarvCmdSave save(*doc);
            save.BuildBox(room.data());
        }
        // The box's number is read from the last entity added. Without one there is nothing to cut
        // with, and whatever was added is dropped.
        const int16_t c =
            doc->GetEntityCount() > built ? SolidOf(doc->GetEntityCount() - 1) : int16_t(0);
        if (c == 0) {
            doc->SetEntityCount(built);
            break;
        }
        // The candidates below the marker sorted by solid number once for the pass.
        std::map<int, std::vector<int32_t>> bySolid;
        // Gathered afresh in each pass, since the previous combination and removal have changed
        // the indexes. The map's order gives the lowest number first.
        for (int32_t e = 0; e < limit; ++e) {
            const uint16_t t = doc->GetEntityType(e);
            if ((t != 31 && t != 32) || !Editable(e) ||
                (!allLayers && doc->GetEntityLayer(e) != doc->GetCurrentLayer()))
                continue;
            const int s = SolidOf(e);
            if (s < 0 || s > 10240 || s == c || (s != 0 && !doc->IsSolidIdUsed(s)))
                continue;
            if (s >= next)
                bySolid[s].push_back(e);
        }
        for (const auto& [u, list] : bySolid) {
            doc->UnmarkEntities(0);
            // Which of its faces the section may touch.
            std::vector<int32_t> touching;
            std::vector<PointRecord> pts;
            for (int32_t e : list) {
                bool touches = false;
                if (doc->GetEntityType(e) == 31) {
                    int n = 0;
                    doc->GetEntityPointList(e, pts, n);
                    touches = MayTouch(pts.data(), n, lo, hi);
                } else {
                    const int rows = doc->GetEntityPointCount(e);
                    // Row m and the row after it bound a strip of cells, so the last row starts
                    // none. The search ends at the first cell that may touch.
                    for (int32_t m = e + 1; m < e + rows && m + 1 < limit && !touches; ++m)
                        for (int k = 0; k + 1 < doc->GetEntityPointCount(m) && !touches; ++k) {
                            PointRecord cell[6];
                            int cn = 0;
                            doc->GetMeshCell(cell, cn, m, k);
                            touches = MayTouch(cell, std::min(cn, 5), lo, hi);
                        }
                }
                if (touches) {
                    touching.push_back(e);
                    // One touching face is enough to choose a solid, which is combined as a whole.
                    // Loose faces are cut one by one, so all the touching ones are needed.
                    if (u != 0)
                        break;
                }
            }
            if (touching.empty())
                continue;
            int result = 0;
            if (u != 0) {
                // The box takes the colour of the solid's first entity that is not a mesh before
                // the two are combined, so that faces it contributes match the solid.
                uint32_t colour = 0;
                for (int32_t e : list)
                    if (doc->GetEntityType(e) != 32) {
                        colour = doc->GetEntityColor(e);
                        break;
                    }
                for (int32_t e = 0; e < doc->GetEntityCount(); ++e)
                    if (SolidOf(e) == c)
                        doc->SetEntityColor(e, colour);
                // The solid numbers travel as x coordinates, which the final 1 tells
                // BooleanCommand to read instead of picking.
                result =
                    BooleanCommand(id == 10312 ? 10304 : 10104, PointRecord{double(u), 0, 0, 1.0},
                                   PointRecord{double(c), 0, 0, 1.0}, 1);
            } else {
                // Loose faces: each touched one is divided where the box's sides cross its
                // plane; the drill takes the pieces inside the box away.
                result = CutLooseFaces(touching, lo, hi, id == 10313);
            }
            // A result of 0 alone does not mean a broken store; only these states call for the
            // copy.
            if (!result && (state == kSolidStoreFull || state == kSolidOverflow ||
                            state == kSolidOpenResult)) {
                // A pass that stopped: the whole drawing as it was before the command.
                before.Give(*doc);
                doc->RebuildMarkedList();
                abort = 1;
                return 0;
            }
            abort = 0;
            doc->ResetAllEntityFlags();
            next = u + 1;
            combined = result != 0;
            // One group is handled per pass: the indexes in the remaining lists may no longer fit
            // the store.
            break;
        }
        // What is left of the box goes, and its number with it.
        for (int32_t e = 0; e < doc->GetEntityCount(); ++e)
            if (SolidOf(e) == c)
                doc->SetEntityFlags(e, kRemoveMark);
        doc->RemoveFlaggedEntities(kRemoveMark, 1);
        doc->FreeSolidId(c, 0);
    }
    const int32_t m = findMarker();
    if (m >= 0) {
        doc->SetEntityFlags(m, kRemoveMark);
        doc->RemoveFlaggedEntities(kRemoveMark, 1);
    }
    return 1;
}
