// A drawing with two headless front views and helpers to add, mark and read entities: the
// ground of the edit executor's tests.
#pragma once

#include <vector>

#include "commands/EngineFixture.h"
#include "modelling/CTarvCmdExec.h"

class EditTest : public EngineTest {
protected:
    // A new drawing in the same front views (a reset gives the views a new camera).
    void Fresh()
    {
        doc.ResetDrawing();
        for (auto& view : views) {
            view.OnInitialUpdate();
            view.projection = 1;
            view.elevation = view.azimuth = 0.0;
            view.BuildViewMatrix();
        }
    }
    int32_t Add(uint16_t type, std::vector<PointRecord> points)
    {
        EXPECT_EQ(doc.AddEntityWithPoints(type, points.data(), int(points.size()), {}), 1);
        return doc.GetEntityCount() - 1;
    }
    int32_t Line(const PointRecord& a, const PointRecord& b) { return Add(1, {a, b}); }
    void Mark(int32_t entity) { CTarvCmdExec(doc).SelectEntity(nullptr, entity, 1, 0); }
    bool Marked(int32_t entity) const { return (doc.GetEntityFlags(entity) & 1) != 0; }
    std::vector<PointRecord> Points(int32_t entity) const
    {
        std::vector<PointRecord> out(size_t(doc.GetEntityPointCount(entity)));
        if (!out.empty())
            doc.GetEntityPoints(entity, 0, int(out.size()), out.data());
        return out;
    }
    void SetReference(std::vector<PointRecord> points)
    {
        doc.SetReferencePoints(points.data(), int(points.size()));
    }
    // Runs a command without points (or with the given ones) the way EndCommand does.
    int Run(uint16_t id, std::vector<PointRecord> points = {}, uint32_t arg = 0)
    {
        Start(id, StartNoPane);
        for (const PointRecord& p : points)
            doc.AddLevelPoint(p);
        const int result = ExecuteCommand(id, arg, doc);
        EndCommand(0, EndDropLevel, 0, doc);
        return result;
    }
    static void ExpectNear(const PointRecord& p, double x, double y, double z)
    {
        EXPECT_NEAR(p.x, x, 1e-9);
        EXPECT_NEAR(p.y, y, 1e-9);
        EXPECT_NEAR(p.z, z, 1e-9);
    }
};
