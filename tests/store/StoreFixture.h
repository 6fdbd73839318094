// Shared helpers of the store tests: a recording watch on the windows and small drawings.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc/AppSeams.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "support/RecordingToolWindows.h"

// Records what the store asks of the tool windows, holds the main frame whose preview word
// the store reads, and counts the entities drawn into a watched drawing's headless view.
class StoreWatch : public RecordingToolWindows {
public:
    StoreWatch() : m_previousFrame(GetMainFrame()) { SetMainFrame(&frame); }
    ~StoreWatch() override { SetMainFrame(m_previousFrame); }

    // The material preview's temporary entities leave the layers unmarked.
    void SetPreview(bool on) { frame.m_suppressLayerMarking = on ? 1 : 0; }
    // Gives the drawing a small headless view to draw into.
    void Watch(CTarvDoc& doc)
    {
        view.Attach(&doc, &window);
        view.OnSize(40, 30);
        doc.AddView(&view);
    }
    // Every single entity drawn or erased shows once on the view's screen.
    int DrawnCount() const { return window.screenChanges; }

    CMainFrame frame;
    CTarvView view;
    HeadlessViewWindow window{view};

private:
    CMainFrame* m_previousFrame;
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
