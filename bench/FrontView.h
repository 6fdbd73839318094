// A front view of one pixel per unit for the benchmarks, lines to put under it, and a drawing
// with a headless 1920 x 1080 view that the previews draw into.
#pragma once

#include <memory>

#include "doc/AppSeams.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"

inline void SetFrontCamera(CTarvView& view)
{
    view.projection = 1; // front view, a pixel a unit
    view.elevation = view.azimuth = 0.0;
    view.BuildViewMatrix();
}

// A 1920 x 1080 front view that draws nowhere, on the drawing when one is given.
struct FrontView {
    explicit FrontView(CTarvDoc* doc = nullptr)
    {
        if (doc)
            view.Attach(doc, nullptr);
        view.OnSize(1920, 1080);
        SetFrontCamera(view);
    }
    CTarvView view;
};

// Two-point lines in a 640-wide grid, one unit apart.
inline void FillLines(CTarvDoc& doc, int n)
{
    for (int i = 0; i < n; ++i) {
        const double x = double(i % 640), y = double(i / 640);
        const PointRecord p[2] = {{x, y, 0.0, 1.0}, {x + 0.5, y + 0.5, 0.0, 1.0}};
        doc.AddEntityWithPoints(1, p, 2, {});
    }
}

// A drawing whose one front view is the main frame's active view, with a raster to draw on.
struct PreviewDrawing {
    PreviewDrawing()
    {
        SetMainFrame(&frame);
        window = std::make_unique<HeadlessViewWindow>(view);
        view.Attach(&doc, window.get());
        doc.AddView(&view);
        view.OnSize(1920, 1080);
        view.OnInitialUpdate();
        SetFrontCamera(view);
        frame.SetActiveChild(&doc, &view);
    }
    ~PreviewDrawing()
    {
        frame.SetActiveChild(nullptr, nullptr);
        SetMainFrame(nullptr);
        doc.RemoveView(&view);
    }
    PreviewDrawing(const PreviewDrawing&) = delete;
    PreviewDrawing& operator=(const PreviewDrawing&) = delete;
    CMainFrame frame;
    CTarvDoc doc;
    CTarvView view;
    std::unique_ptr<HeadlessViewWindow> window;
};
