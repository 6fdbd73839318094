// libFuzzer target for the HPGL reader: any bytes read as a plot into a fresh drawing, which
// must hold only finite points afterwards.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "FuzzDrawing.h"
#include "doc/CTarvDoc.h"
#include "exchange/HpglReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzDoc fuzz;
    CTarvDoc& doc = fuzz.Fresh();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (ImportHpglBytes(doc, bytes) != 1)
        std::abort();
    std::vector<PointRecord> points(static_cast<std::size_t>(doc.GetPointCount()));
    doc.GetPoints(0, doc.GetPointCount(), points.data());
    for (const PointRecord& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            std::abort();
    }
    return 0;
}
