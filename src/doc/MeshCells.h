// The walk over a mesh's cells that the picks and the screen outlines share.
#pragma once

#include <algorithm>
#include <cstdint>

#include "doc/CTarvDoc.h"

// Calls visit(row, k, cell, n) for every cell of the mesh whose header (with rows as its
// point count) is at header. The rows are bounded once by the store's end, so entities the
// visitor appends are not walked.
template <class Visit>
void ForEachMeshCell(const CTarvDoc& doc, int32_t header, int32_t rows, Visit visit)
{
    const int32_t last = std::min<int32_t>(header + rows, doc.GetEntityCount() - 1);
    for (int32_t m = header + 1; m < last; ++m) {
        const int columns = doc.GetEntityPointCount(m);
        for (int k = 0; k + 1 < columns; ++k) {
            PointRecord cell[6];
            int cn = 0;
            doc.GetMeshCell(cell, cn, m, k);
            visit(m, k, cell, cn);
        }
    }
}
