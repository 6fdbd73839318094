// CTarvCmdExec: Hammer, which dents or bulges a mesh around a picked point.
#include <algorithm>
#include <cmath>
#include <vector>

#include "commands/CommandEngine.h"
#include "commands/Feedback.h"
#include "commands/Snaps.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "geometry/Kernel.h"
#include "modelling/CTarvCmdExec.h"

// Displaces the points of one mesh along the vector from the first entered point to the second,
// with a weight that is 1 at the first point and falls to 0 at HammerRadius. The first point picks
// the mesh; its rows are then read, moved and written back one at a time, between the erase and
// the redraw of the header. It returns 0 when points are missing or no mesh is found, and 1
// without a change for a zero vector.
int CTarvCmdExec::OnHammer(const PointRecord* points, int count)
{
    if (count < 2)
        return 0;
    const PointRecord& from = points[0];
    const double dx = points[1].x - from.x, dy = points[1].y - from.y, dz = points[1].z - from.z;
    if (dx == 0.0 && dy == 0.0 && dz == 0.0)
        return 1;
    PointRecord p[3] = {from, from, from};
    int32_t picked = -1;
    int16_t segment = 0, code = 0;
    if (!PickNearestSegment(ActiveViewOf(m_doc), m_doc, p, picked, segment, code, kPickMeshes, 0.0,
                            nullptr, -1) ||
        picked < 0)
        return 0;
    // A pick can land on a row, and rows stand behind their header, so the walk goes back to the
    // nearest type 32.
    int32_t header = picked;
    while (header >= 0 && m_doc.GetEntityType(header) != 32)
        --header;
    if (header < 0)
        return 0;
    const CTarvApp& app = GetTarvApp();
    const double radius = app.HammerRadius;
    // A radius a macro set to 0 or below has no points within it.
    if (!(radius > 0.0))
        return 1;

    DrawOrEraseEntity(m_doc, header, 1, 1, 0);
    const int32_t last =
        std::min<int32_t>(header + m_doc.GetEntityPointCount(header), m_doc.GetEntityCount() - 1);
    EntityRecord r;
    std::vector<PointRecord> row;
    for (int32_t m = header + 1; m <= last; ++m) {
        m_doc.GetEntityWithPoints(m, r, row);
        const int n = std::min<int>(r.pointCount, int(row.size()));
        if (r.type != 33 || r.firstPoint < 0 || n <= 0)
            continue;
        for (int j = 0; j < n; ++j) {
            PointRecord& q = row[size_t(j)];
            const double d =
                std::sqrt((q.x - from.x) * (q.x - from.x) + (q.y - from.y) * (q.y - from.y) +
                          (q.z - from.z) * (q.z - from.z));
            if (d > radius)
                continue;
            const double u = (radius - d) / radius;
            // At half the radius u is 0.5: the square gives 0.25, the sine 0.5 with a flat start
            // and end.
            const double w =
                app.HammerType ? u * u : std::sin((2.0 * u - 1.0) * kPi / 2.0) / 2.0 + 0.5;
            q.x += w * dx;
            q.y += w * dy;
            q.z += w * dz;
        }
        m_doc.PutPoints(r.firstPoint, n, row.data());
        m_doc.StoreEntityBox(m, 1);
    }
    DrawOrEraseEntity(m_doc, header, 0, 1, 0);
    return 1;
}
