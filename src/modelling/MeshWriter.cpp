// The one mesh writer of the sweeps, extrusions, Connect and Patch.
#include "modelling/MeshWriter.h"

#include <string>

#include "doc/CTarvDoc.h"

namespace {
constexpr uint16_t kHeaderType = 32;
constexpr uint16_t kRowType = 33;
} // namespace

int MeshWriter::OpenHeader()
{
    // The header is stored without points; PutRow sets its count as rows arrive.
    if (m_doc.AddEntityWithPoints(kHeaderType, nullptr, 0, std::string()) != 1)
        return 0;
    m_header = m_doc.GetEntityCount() - 1;
    m_inHeader = 0;
    return 1;
}

int MeshWriter::PutRow(const PointRecord* points, int count)
{
    if (m_doc.AddEntityWithPoints(kRowType, points, count, std::string()) != 1)
        return 0;
    ++m_inHeader;
    // Updated after each stored row, so a later refusal still leaves a header that matches its
    // rows.
    m_doc.SetEntityPointCount(m_header, m_inHeader);
    return 1;
}

int MeshWriter::AddRow(const PointRecord* points, int count)
{
    if (points == nullptr || count < 1)
        return 0;
    if (m_header < 0) {
        if (!OpenHeader())
            return 0;
    } else if (m_inHeader >= kMeshRowsPerHeader) {
        // Row 201 opens a second header, which takes row 200 again and then row 201, so its count
        // becomes 2.
        if (!OpenHeader() || !PutRow(m_last.data(), int(m_last.size())))
            return 0;
    }
    if (!PutRow(points, count))
        return 0;
    // A copy, so callers may reuse their row buffer.
    m_last.assign(points, points + count);
    // Repeated rows are not counted.
    ++m_rows;
    return 1;
}

int MeshWriter::FinishSweep()
{
    if (m_header < 0 || m_inHeader < kMeshRowsPerHeader)
        return 1;
    return OpenHeader() && PutRow(m_last.data(), int(m_last.size())) ? 1 : 0;
}
