// A drawing in front views with helpers that read back what the mesh builders stored: the
// layout, the header counts and their rows, and that every stored coordinate is finite.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "EditFixture.h"
#include "doc/CTarvApp.h"
#include "modelling/CTarvCmdSave.h"

class MeshTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        saved = Settings::Of(GetTarvApp());
        GetTarvApp().ResetExtrudeVaryTable(1.0f); // as a new drawing leaves it
    }
    void TearDown() override
    {
        saved.Into(GetTarvApp());
        GetTarvApp().ResetExtrudeVaryTable(1.0f);
        EditTest::TearDown();
    }

    // "type:count" of every entity from first on.
    std::vector<std::string> Layout(int32_t first = 0) const
    {
        std::vector<std::string> out;
        for (int32_t e = first; e < doc.GetEntityCount(); ++e)
            out.push_back(std::to_string(doc.GetEntityType(e)) + ":" +
                          std::to_string(doc.GetEntityPointCount(e)));
        return out;
    }

    // The row counts of the mesh headers from first on; fails unless every header is followed
    // by exactly as many rows as it counts.
    std::vector<int> Headers(int32_t first = 0) const
    {
        std::vector<int> counts;
        for (int32_t e = first; e < doc.GetEntityCount(); ++e) {
            if (doc.GetEntityType(e) != 32)
                continue;
            const int n = doc.GetEntityPointCount(e);
            counts.push_back(n);
            int rows = 0;
            while (e + 1 + rows < doc.GetEntityCount() && doc.GetEntityType(e + 1 + rows) == 33)
                ++rows;
            EXPECT_EQ(rows, n) << "header " << e;
        }
        return counts;
    }

    bool AllFinite() const
    {
        std::vector<PointRecord> pts;
        for (int32_t e = 0; e < doc.GetEntityCount(); ++e) {
            int n = 0;
            doc.GetEntityPointList(e, pts, n);
            for (int i = 0; i < n; ++i)
                if (!std::isfinite(pts[size_t(i)].x) || !std::isfinite(pts[size_t(i)].y) ||
                    !std::isfinite(pts[size_t(i)].z))
                    return false;
        }
        return true;
    }

    int CountType(uint16_t type) const
    {
        int n = 0;
        for (int32_t e = 0; e < doc.GetEntityCount(); ++e)
            n += doc.GetEntityType(e) == type ? 1 : 0;
        return n;
    }

    // Angles reach the sweeps and copies as 32-bit floats.
    static void ExpectClose(const PointRecord& p, double x, double y, double z)
    {
        EXPECT_NEAR(p.x, x, 1e-5);
        EXPECT_NEAR(p.y, y, 1e-5);
        EXPECT_NEAR(p.z, z, 1e-5);
    }

    CTarvCmdSave Builder() { return CTarvCmdSave(doc, &views[0]); }

    // The settings these builders read, put back after each test.
    struct Settings {
        int16_t sweep, spiral, circ, repeat1, repeat2[2], repeat3[3], nSurf, nBreak, plane[2];
        float sweepAngle, spiralAngle, spiralOffset, circAngle, circOffset;
        static Settings Of(const CTarvApp& a)
        {
            return {a.SelectSweepNCopy,
                    a.SelectSpiralNCopy,
                    a.SelectCircNCopy,
                    a.Repeat1NCopy,
                    {a.Repeat2NCopy[0], a.Repeat2NCopy[1]},
                    {a.Repeat3NCopy[0], a.Repeat3NCopy[1], a.Repeat3NCopy[2]},
                    a.ConnectNSurf,
                    a.ConnectNBreak,
                    {a.PatchNPlane[0], a.PatchNPlane[1]},
                    a.SelectSweepAngle,
                    a.SelectSpiralAngle,
                    a.SelectSpiralOffset,
                    a.SelectCircAngle,
                    a.SelectCircOffset};
        }
        void Into(CTarvApp& a) const
        {
            a.SelectSweepNCopy = sweep;
            a.SelectSpiralNCopy = spiral;
            a.SelectCircNCopy = circ;
            a.Repeat1NCopy = repeat1;
            a.Repeat2NCopy[0] = repeat2[0];
            a.Repeat2NCopy[1] = repeat2[1];
            for (int i = 0; i < 3; ++i)
                a.Repeat3NCopy[i] = repeat3[i];
            a.ConnectNSurf = nSurf;
            a.ConnectNBreak = nBreak;
            a.PatchNPlane[0] = plane[0];
            a.PatchNPlane[1] = plane[1];
            a.SelectSweepAngle = sweepAngle;
            a.SelectSpiralAngle = spiralAngle;
            a.SelectSpiralOffset = spiralOffset;
            a.SelectCircAngle = circAngle;
            a.SelectCircOffset = circOffset;
        }
    };
    Settings saved{};
};
