// The one mesh writer: a header and its rows, continued under further headers past 200 rows.
#pragma once

#include <cstdint>
#include <vector>

#include "store/StoreTypes.h"

class CTarvDoc;

inline constexpr int kMeshRowsPerHeader = 200;

// Adds a type 32 header on the first row and type 33 rows after it. A header holds at most
// 200 rows; the next row then opens a further header whose first row repeats the last one.
// Every header's count is kept equal to the rows that follow it, whatever the caller expected.
class MeshWriter {
public:
    explicit MeshWriter(CTarvDoc& doc) : m_doc(doc) {}

    // 1, or 0 when the store refused an addition.
    int AddRow(const PointRecord* points, int count);
    // The sweeps' rule: a last header filled exactly gets a further header holding only the
    // repeated row. Without rows nothing is written (returns 1).
    int FinishSweep();

    int RowsWritten() const { return m_rows; }

private:
    int OpenHeader();
    int PutRow(const PointRecord* points, int count);

    CTarvDoc& m_doc;
    int32_t m_header = -1;
    int m_inHeader = 0;
    int m_rows = 0;
    std::vector<PointRecord> m_last;
};
