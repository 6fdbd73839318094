// A drawing for the fillet worker's tests: entities added by type and points, picks run, points read.
#pragma once

#include <string>
#include <vector>

#include "SolidFixture.h"
#include "solids/CTarvFillet.h"

inline PointRecord Q(double x, double y, double z = 0)
{
    return {x, y, z, 1.0};
}

class FilletFixture : public SolidTest {
protected:
    int32_t Add(uint16_t type, std::vector<PointRecord> pts)
    {
        EXPECT_EQ(Doc().AddEntityWithPoints(type, pts.data(), int(pts.size()), ""), 1);
        return Doc().GetEntityCount() - 1;
    }

    int Run(uint16_t id, PointRecord a, PointRecord b, double size)
    {
        CTarvFillet fillet(Doc());
        const PointRecord picks[2] = {a, b};
        return fillet.ChamferOrFillet(id, picks, 2, size);
    }

    // Neither Fillet nor Chamfer takes the picks: entities and points stay as they were.
    void ExpectRefused(PointRecord a, PointRecord b, double size)
    {
        const auto before = Snapshot();
        const int32_t points = Doc().GetPointCount();
        for (uint16_t id : {10325, 10324}) {
            EXPECT_EQ(Run(id, a, b, size), 0);
            EXPECT_EQ(Snapshot(), before);
            EXPECT_EQ(Doc().GetPointCount(), points);
        }
    }

    std::vector<PointRecord> Points(int32_t e)
    {
        std::vector<PointRecord> pts;
        int n = 0;
        Doc().GetEntityPointList(e, pts, n);
        pts.resize(size_t(n));
        return pts;
    }

    // Every entity's type and points, to show a refusal changed nothing.
    std::vector<std::string> Snapshot()
    {
        std::vector<std::string> out;
        for (int32_t e = 0; e < Doc().GetEntityCount(); ++e) {
            std::string s = std::to_string(Doc().GetEntityType(e));
            for (const PointRecord& p : Points(e))
                s += " " + std::to_string(p.x) + "," + std::to_string(p.y) + "," +
                     std::to_string(p.z);
            out.push_back(s);
        }
        return out;
    }
};
