// Five mesh spheres of 200 rows and 51 columns side by side (about 100,000 triangles), each in
// a colour of its own: the shading benchmarks' scene.
#pragma once

#include <cmath>
#include <vector>

#include "doc/CTarvDoc.h"

// Builds a shading scene out of row-and-column meshes: each sphere is one type 32 entity that
// heads it, followed by a type 33 entity for each ring of points. AddMeshSpheres appends these to
// the document and later finds the head again by counting back from the end, so nothing else may
// be added between a head and its rows.
inline constexpr int kSphereRows = 200;
inline constexpr int kSphereColumns = 51;
inline constexpr int kSphereCopies = 5;

inline void AddMeshSpheres(CTarvDoc& doc, bool smooth, double radius)
{
    const double pi = 3.1415926535898;
    for (int copy = 0; copy < kSphereCopies; ++copy) {
        doc.AddEntityWithPoints(32, nullptr, kSphereRows, {});
        doc.SetEntitySmooth(doc.GetEntityCount() - 1, smooth ? 1 : 0);
        const double cx = -800.0 + 400.0 * copy;
        for (int i = 0; i < kSphereRows; ++i) {
            // Dividing by rows - 1 makes the first and last rows the two poles.
            const double lat = -pi / 2 + pi * i / (kSphereRows - 1);
            std::vector<PointRecord> row;
            for (int j = 0; j < kSphereColumns; ++j) {
                // Column 50 comes back to the angle of column 0 and closes the seam.
                const double lon = 2 * pi * j / (kSphereColumns - 1);
                row.push_back({cx + radius * std::cos(lat) * std::cos(lon),
                               radius * std::cos(lat) * std::sin(lon), radius * std::sin(lat),
                               1.0});
            }
            doc.AddEntityWithPoints(33, row.data(), kSphereColumns, {});
            doc.SetEntityColor(doc.GetEntityCount() - 1, 0x02000000u | (0x204080u << copy));
        }
        // After the first copy into an empty drawing the count is 201, so this picks index 0, the
        // head.
        doc.SetEntityColor(doc.GetEntityCount() - kSphereRows - 1,
                           0x02000000u | (0x204080u << copy));
    }
}
