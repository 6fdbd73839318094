// Shared helpers of the store tests: recording seams and small drawings.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc/CTarvDoc.h"
#include "doc/DocSeams.h"

// Records what the store asks of the windows; picks answer from a table of point x -> entity.
class RecordingSeams : public DocSeams {
public:
    RecordingSeams() { SetDocSeams(this); }
    ~RecordingSeams() override { SetDocSeams(nullptr); }

    bool preview = false;
    int layerRepaints = 0;
    std::vector<int> selectedLayers;
    std::vector<std::string> boxMaterials;
    std::vector<int32_t> drawn;
    std::vector<int32_t> erased;
    std::vector<std::pair<double, int32_t>> pickTable; // pick point x -> entity

    bool IsPreviewBuilding() override { return preview; }
    void RepaintLayerList(CTarvDoc&) override { ++layerRepaints; }
    void SelectLayerEntry(CTarvDoc&, int layer) override { selectedLayers.push_back(layer); }
    void ClearMaterialBox(CTarvDoc&) override { boxMaterials.clear(); }
    void AddMaterialToBox(CTarvDoc&, const std::string& name) override
    {
        boxMaterials.push_back(name);
    }
    void DrawOrEraseEntity(CTarvDoc&, int32_t entity, int erase) override
    {
        (erase ? erased : drawn).push_back(entity);
    }
    int PickNearestSegment(CTarvDoc&, const PointRecord& point, int, int32_t& entity) override
    {
        for (auto& [x, e] : pickTable) {
            if (x == point.x) {
                entity = e;
                return 1;
            }
        }
        return 0;
    }
};

inline PointRecord P(double x, double y = 0.0, double z = 0.0)
{
    return PointRecord{x, y, z, 1.0};
}

// A line (type 1) of the given points; returns its index.
inline int32_t AddLine(CTarvDoc& doc, std::vector<PointRecord> points)
{
    EXPECT_EQ(doc.AddEntityWithPoints(1, points.data(), int(points.size()), std::string()), 1);
    return doc.GetEntityCount() - 1;
}

inline int32_t AddText(CTarvDoc& doc, const std::string& text, double x = 0.0)
{
    PointRecord p = P(x, 1.0, 2.0);
    EXPECT_EQ(doc.AddEntityWithPoints(3, &p, 1, text), 1);
    return doc.GetEntityCount() - 1;
}

inline std::string EntityText(const CTarvDoc& doc, int32_t entity)
{
    char buffer[256] = {};
    int n = doc.GetEntityText(entity, buffer);
    return std::string(buffer, n);
}

// Small pages, so that the page limits lie within a test's reach.
inline StorePageSizes SmallPages(int entityPage = 4, int pointPage = 16)
{
    StorePageSizes sizes;
    sizes.entityPage = entityPage;
    sizes.pointPage = pointPage;
    return sizes;
}
