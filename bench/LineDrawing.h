// A drawing of two-point lines in a 640-wide grid, with one view, for the file benchmarks.
#pragma once

#include <cstdint>

#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"

struct LineDrawing {
    // Lines step xStep across and yStep down the grid.
    LineDrawing(int entities, double xStep, double yStep)
    {
        view.Attach(&doc, nullptr);
        view.SetDefaultCamera(doc.GetUnitsFactor());
        view.BuildViewMatrix();
        doc.AddView(&view);
        for (int i = 0; i < entities; ++i) {
            const double x = double(i % 640) * xStep;
            const double y = double(i / 640) * yStep;
            PointRecord line[2] = {{x, y, 0.0, 1.0}, {x + 0.5, y + 0.5, 1.0, 1.0}};
            EntityRecord record;
            record.type = 1;
            record.color = 0x02000000u | std::uint32_t(i % 7);
            record.layer = std::uint8_t(1 + i % 3);
            doc.AddEntityRecord(record, "", line, 2, 0);
        }
    }
    ~LineDrawing() { doc.RemoveView(&view); }
    LineDrawing(const LineDrawing&) = delete;
    LineDrawing& operator=(const LineDrawing&) = delete;
    CTarvDoc doc;
    CTarvView view;
};
