// The line where two picked surfaces meet: segments of every face or cell pair, then chained.
#include <cmath>
#include <unordered_map>

#include "commands/Feedback.h"
#include "commands/Snaps.h"
#include "doc/CTarvDoc.h"
#include "modelling/CTarvChain.h"
#include "solids/CTarvSolid.h"

namespace {

// Picks two surfaces, cuts both into polygons and turns each crossing of a polygon pair into a
// two-point line entity. A grid over the second surface's polygons keeps distant pairs from being
// met. Each near pair goes through the object's coordinate sets: FaceFaceSegments takes sets 1 and
// 3 with their point counts and leaves segment ends in set 5. New entities all lie from firstNew
// on and carry a negative solid number as a work tag until the chaining loop has dealt with them
// and set it to 0.
constexpr int kSurfacePickMask = 48; // faces and meshes
constexpr int16_t kRawSegment = -16; // segments not yet handed to the chainer
constexpr int16_t kChainBatch = -17; // the batch the chainer works on

struct Polygon {
    std::vector<PointRecord> pts; // closed
    // Lowest x, y, z in 0 to 2, highest in 3 to 5, so axis k spans box[k] to box[k + 3].
    double box[6];
};

void BoxOf(Polygon& p)
{
    // The box starts inside out, so the first point sets both ends of every axis.
    p.box[0] = p.box[1] = p.box[2] = 1e300;
    p.box[3] = p.box[4] = p.box[5] = -1e300;
    for (const PointRecord& q : p.pts) {
        p.box[0] = std::min(p.box[0], q.x), p.box[3] = std::max(p.box[3], q.x);
        p.box[1] = std::min(p.box[1], q.y), p.box[4] = std::max(p.box[4], q.y);
        p.box[2] = std::min(p.box[2], q.z), p.box[5] = std::max(p.box[5], q.z);
    }
}

// The faces of a picked surface: the face itself or every cell of the mesh.
std::vector<Polygon> SurfacePolygons(CTarvDoc& doc, int32_t e)
{
    std::vector<Polygon> out;
    if (doc.GetEntityType(e) == 31) {
        Polygon p;
        int n = 0;
        doc.GetEntityPointList(e, p.pts, n);
        p.pts.resize(size_t(std::max(n, 0)));
        // The list repeats its first point at the end, so a triangle takes four points and
        // anything shorter encloses no area.
        if (n >= 4) {
            BoxOf(p);
            out.push_back(std::move(p));
        }
        return out;
    }
    const int rows = doc.GetEntityPointCount(e);
    // The header's point count is its number of member rows. Stopping at the store's last entity
    // keeps m + 1 a valid number too. A header at 10 with 3 rows gives m = 11 and 12.
    const int32_t last = std::min<int32_t>(e + rows, doc.GetEntityCount() - 1);
    for (int32_t m = e + 1; m < last; ++m)
        for (int k = 0; k + 1 < doc.GetEntityPointCount(m); ++k) {
            PointRecord cell[6];
            int cn = 0;
            doc.GetMeshCell(cell, cn, m, k);
            if (cn <= 3)
                continue;
            Polygon p;
            p.pts.assign(cell, cell + std::min(cn, 5));
            BoxOf(p);
            out.push_back(std::move(p));
        }
    return out;
}

// The sets count from 1: point 0 goes to slot 1, and slot 255 is the last one written.
void LoadSet(CoordSet& s, const Polygon& p)
{
    for (size_t i = 0; i < p.pts.size() && i < 255; ++i) {
        s.x[i + 1] = p.pts[i].x;
        s.y[i + 1] = p.pts[i].y;
        s.z[i + 1] = p.pts[i].z;
    }
}

} // namespace

int CTarvSolid::SurfSurfCommand(const PointRecord* points, int count)
{
    if (abort)
        return 0;
    if (points == nullptr || count < 2) {
        state = kSolidNoResult;
        return 0;
    }
    int32_t first = -1, second = -1;
    if (!PickNearestSegment(*doc, points[0], kSurfacePickMask, first) || first < 0 ||
        first >= doc->GetEntityCount() ||
        !PickNearestSegment(*doc, points[1], kSurfacePickMask, second) || second < 0 ||
        second >= doc->GetEntityCount()) {
        state = kSolidNoResult;
        return 0;
    }
    // Marks where this command's entities begin; the overflow exit cuts the store back to here,
    // and the tag scans start here.
    const int32_t firstNew = doc->GetEntityCount();
    EntityRecord like;
    doc->GetEntity(first, like);
    const std::vector<Polygon> a = SurfacePolygons(*doc, first);
    // A surface picked twice leaves b empty, so no pair is met and the command ends with no new
    // entities.
    const std::vector<Polygon> b =
        first == second ? std::vector<Polygon>{} : SurfacePolygons(*doc, second);
    // The second surface's polygons binned by their boxes, so that only near pairs are met.
    double cell = 0;
    for (const Polygon& p : b)
        cell = std::max({cell, p.box[3] - p.box[0], p.box[4] - p.box[1], p.box[5] - p.box[2]});
    double all[6] = {1e300, 1e300, 1e300, -1e300, -1e300, -1e300};
    for (const Polygon& p : b)
        for (int k = 0; k < 3; ++k)
            all[k] = std::min(all[k], p.box[k]), all[k + 3] = std::max(all[k + 3], p.box[k + 3]);
    // No polygon of b is wider than a cell, which the search below relies on. The 1/512 terms
    // limit the number of cells along each axis when the polygons are tiny against the whole
    // surface.
    cell = std::max(
        {cell, 1e-3, (all[3] - all[0]) / 512, (all[4] - all[1]) / 512, (all[5] - all[2]) / 512});
    // Different cells may share a key. That only brings in extra candidates, which the seen list
    // and the box test sort out.
    auto key = [&](long i, long j, long k) {
        return (i * 73856093L) ^ (j * 19349663L) ^ (k * 83492791L);
    };
    std::unordered_multimap<long, int> grid;
    for (size_t n = 0; n < b.size(); ++n) {
        const Polygon& p = b[n];
        // Each polygon is filed once, under the cell of its box's lowest corner.
        grid.emplace(key(long(std::floor(p.box[0] / cell)), long(std::floor(p.box[1] / cell)),
                         long(std::floor(p.box[2] / cell))),
                     int(n));
    }
    // Holds, for each polygon of b, the last polygon of a that looked at it, so nothing needs
    // clearing between rounds.
    std::vector<int> seen(b.size(), -1);
    state = 0;
    for (size_t i = 0; i < a.size() && !b.empty(); ++i) {
        const Polygon& pa = a[i];
        // The cells of the polygon's box that the second surface occupies.
        long lo[3], hi[3];
        for (int k = 0; k < 3; ++k) {
            // The extra cell below finds polygons that start before this box but reach into it.
            // With cells of 10 and a box from 25 to 42, cells 1 to 4 are searched; a polygon from
            // 16 to 26 is filed in cell 1. Clipping to the second surface's extent keeps a huge
            // polygon from walking empty cells.
            lo[k] = long(std::floor(std::max(pa.box[k], all[k] - cell) / cell)) - 1;
            hi[k] = long(std::floor(std::min(pa.box[k + 3], all[k + 3] + cell) / cell));
        }
        const long x0 = lo[0], x1 = hi[0], y0 = lo[1], y1 = hi[1], z0 = lo[2], z1 = hi[2];
        for (long gx = x0; gx <= x1; ++gx)
            for (long gy = y0; gy <= y1; ++gy)
                for (long gz = z0; gz <= z1; ++gz) {
                    auto range = grid.equal_range(key(gx, gy, gz));
                    for (auto it = range.first; it != range.second; ++it) {
                        const int n = it->second;
                        if (seen[size_t(n)] == int(i))
                            continue;
                        seen[size_t(n)] = int(i);
                        const Polygon& pb = b[size_t(n)];
                        // The slack of 0.05 lets through boxes that barely miss each other, and
                        // flat ones that only touch.
                        if (pa.box[0] > pb.box[3] + 0.05 || pb.box[0] > pa.box[3] + 0.05 ||
                            pa.box[1] > pb.box[4] + 0.05 || pb.box[1] > pa.box[4] + 0.05 ||
                            pa.box[2] > pb.box[5] + 0.05 || pb.box[2] > pa.box[5] + 0.05)
                            continue;
                        // The second surface's polygon in set 3, the first's in set 1.
                        LoadSet(set[3], pb);
                        savedPointCount = int(pb.pts.size());
                        LoadSet(set[1], pa);
                        pointCount = int(pa.pts.size());
                        int segs = 0;
                        // Cleared for each pair, so that the overflow test sees this call's
                        // outcome alone.
                        state = 0;
                        FaceFaceSegments(segs, false);
                        if (state == kSolidOverflow) {
                            // An overflow drops the segments of all earlier pairs as well and
                            // leaves state at kSolidOverflow for the caller.
                            doc->SetEntityCount(firstNew);
                            return 0;
                        }
                        // segs counts end points, not segments: 1 and 2 form the first, 3 and 4
                        // the second. An odd point at the end is left out.
                        for (int k = 1; k + 1 <= segs; k += 2) {
                            const std::vector<PointRecord> line = {
                                {set[5].x[size_t(k)], set[5].y[size_t(k)], set[5].z[size_t(k)],
                                 1.0},
                                {set[5].x[size_t(k + 1)], set[5].y[size_t(k + 1)],
                                 set[5].z[size_t(k + 1)], 1.0}};
                            // Pairs that meet in a single point give no line.
                            if (std::fabs(line[0].x - line[1].x) +
                                    std::fabs(line[0].y - line[1].y) +
                                    std::fabs(line[0].z - line[1].z) <
                                1e-9)
                                continue;
                            if (!doc->AddEntityWithPoints(1, line.data(), 2, std::string()))
                                break; // the store is full: what was found is kept
                            const int32_t e = doc->GetEntityCount() - 1;
                            EntityRecord r;
                            // Read back before changing, so that the fields set when the entity
                            // was added survive the PutEntity.
                            doc->GetEntity(e, r);
                            r.color = like.color;
                            r.layer = like.layer;
                            r.state = like.state;
                            r.solid = uint16_t(kRawSegment);
                            doc->PutEntity(e, r);
                            DrawEntityInAllViews(*doc, e, 0);
                        }
                    }
                }
    }
    // The segments joined end to end, a batch at a time (the chainer's list holds 200).
    std::vector<int32_t> batch;
    for (;;) {
        batch.clear();
        // Only segments still tagged raw are taken, so 450 segments go in rounds of 200, 200 and
        // 50.
        for (int32_t e = firstNew;
             e < doc->GetEntityCount() && int(batch.size()) < CTarvChain::kMaxEntities; ++e)
            if (int16_t(doc->GetEntitySolid(e)) == kRawSegment)
                batch.push_back(e);
        if (batch.empty())
            break;
        // Retagged before the chainer runs; a segment can't be collected twice, which is what ends
        // the outer loop.
        for (int32_t e : batch)
            doc->SetEntitySolid(e, uint16_t(kChainBatch));
        if (batch.size() > 1) {
            CTarvChain chain(*doc);
            chain.Run(uint16_t(6), int(batch.size()), batch.data());
        }
        // Found by tag rather than through the batch list, so entity numbers need not have stayed
        // the same during the run. A lone segment, which skips the chainer, is cleared here too.
        for (int32_t e = firstNew; e < doc->GetEntityCount(); ++e)
            if (int16_t(doc->GetEntitySolid(e)) == kChainBatch)
                doc->SetEntitySolid(e, 0);
    }
    state = 0;
    return 1;
}
