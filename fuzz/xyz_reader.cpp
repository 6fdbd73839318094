// libFuzzer target for the XYZ reader: any text read without harm in the mode its length
// picks, and only finite coordinates in the drawing.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "FuzzDrawing.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "exchange/CTvImport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzDoc fuzz;
    CTarvApp& app = GetTarvApp();
    CTarvDoc& doc = fuzz.Fresh();
    app.XyzInType = std::int16_t(1 + size % 4);
    app.XyzInSize = 0.5;
    {
        CTvImport worker(&doc);
        worker.ImportXyzBytes(std::string_view(reinterpret_cast<const char*>(data), size),
                              "fuzz.xyz");
    }
    for (std::int32_t i = 0; i < doc.GetEntityCount(); ++i) {
        EntityRecord record;
        std::vector<PointRecord> points;
        char text[256] = {};
        int length = 255;
        doc.GetEntityWithPoints(i, record, points, text, &length);
        for (const PointRecord& p : points)
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                std::abort();
    }
    if (doc.importProgress != nullptr)
        std::abort();
    return 0;
}
