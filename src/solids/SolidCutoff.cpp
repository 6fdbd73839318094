// Cut-off: a box-shaped section broken out of every solid and loose face it touches.
#include <cmath>
#include <map>

#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "modelling/CTarvCmdSave.h"
#include "solids/CTarvSolid.h"

namespace {

constexpr uint16_t kMarkerType = 255;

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
    std::vector<Item> items;
    void Take(CTarvDoc& doc)
    {
        items.resize(size_t(std::max(doc.GetEntityCount(), 0)));
        for (int32_t e = 0; e < doc.GetEntityCount(); ++e) {
            Item& it = items[size_t(e)];
            char text[260] = {0};
            int length = 256;
            doc.GetEntityWithPoints(e, it.record, it.points, text, &length);
            it.text = doc.GetEntityStringId(e) != 0 ? std::string(text) : std::string();
        }
    }
    void Give(CTarvDoc& doc) const
    {
        const StoreErrorFlags flags = doc.GetStoreErrorFlags();
        doc.SetStoreErrorFlags(0);
        doc.SetEntityCount(0);
        doc.SetPointCount(0);
        for (const Item& it : items) {
            const int n = it.record.type == 32 ? 0 : int(it.points.size());
            doc.AddEntityRecord(it.record, it.text, it.points.data(), n, 3);
            if (it.record.type == 32)
                doc.SetEntityPointCount(doc.GetEntityCount() - 1, it.record.pointCount);
        }
        doc.SetStoreErrorFlags(flags);
    }
};

} // namespace

int CTarvSolid::CutoffCommand(uint16_t id, const PointRecord* points, int count)
{
    if (abort || points == nullptr || count < 2)
        return 0;
    double lo[3], hi[3];
    const double a[3] = {points[0].x, points[0].y, points[0].z};
    const double b[3] = {points[1].x, points[1].y, points[1].z};
    for (int k = 0; k < 3; ++k)
        lo[k] = std::min(a[k], b[k]) - 0.01, hi[k] = std::max(a[k], b[k]) + 0.01;
    CTarvApp& app = GetTarvApp();
    const int16_t picking = app.PickInViewPlane;
    app.PickInViewPlane = 0;
    struct RestorePicking {
        CTarvApp& app;
        int16_t value;
        ~RestorePicking() { app.PickInViewPlane = value; }
    } restorePicking{app, picking};

    StoreCopy before;
    before.Take(*doc);
    const PointRecord marker[2] = {{lo[0], lo[1], lo[2], 1.0}, {hi[0], hi[1], hi[2], 1.0}};
    if (!doc->AddEntityWithPoints(kMarkerType, marker, 2, std::string()))
        return 1;
    auto findMarker = [&] {
        for (int32_t e = doc->GetEntityCount() - 1; e >= 0; --e)
            if (doc->GetEntityType(e) == kMarkerType)
                return e;
        return int32_t(-1);
    };
    const bool allLayers = doc->GetAllLayers() != 0;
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
        const int16_t c =
            doc->GetEntityCount() > built ? SolidOf(doc->GetEntityCount() - 1) : int16_t(0);
        if (c == 0) {
            doc->SetEntityCount(built);
            break;
        }
        // The candidates below the marker sorted by solid number once for the pass.
        std::map<int, std::vector<int32_t>> bySolid;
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
                    if (u != 0)
                        break;
                }
            }
            if (touching.empty())
                continue;
            int result = 0;
            if (u != 0) {
                uint32_t colour = 0;
                for (int32_t e : list)
                    if (doc->GetEntityType(e) != 32) {
                        colour = doc->GetEntityColor(e);
                        break;
                    }
                for (int32_t e = 0; e < doc->GetEntityCount(); ++e)
                    if (SolidOf(e) == c)
                        doc->SetEntityColor(e, colour);
                result =
                    BooleanCommand(id == 10312 ? 10304 : 10104, PointRecord{double(u), 0, 0, 1.0},
                                   PointRecord{double(c), 0, 0, 1.0}, 1);
            } else {
                // Loose faces: only those touched go into the cut or the drill.
                for (int32_t e : touching) {
                    doc->SetEntitySolid(e, uint16_t(kSolidDrilled));
                    if (doc->GetEntityType(e) == 32)
                        for (int32_t m = e + 1; m <= e + doc->GetEntityPointCount(e); ++m)
                            doc->SetEntitySolid(m, uint16_t(kSolidDrilled));
                }
                operation = id == 10312 ? -3 : 3;
                abort = 0;
                CombineSolids(kSolidDrilled, c, id == 10312 ? 0 : 2);
                result = state == kSolidStoreFull || state == kSolidOverflow ? 0 : 1;
                for (int32_t e = 0; e < doc->GetEntityCount(); ++e)
                    if (SolidOf(e) == kSolidDrilled)
                        doc->SetEntitySolid(e, 0);
                if (result)
                    doc->FreeSolidId(c, 1);
            }
            if (!result && (state == kSolidStoreFull || state == kSolidOverflow)) {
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
