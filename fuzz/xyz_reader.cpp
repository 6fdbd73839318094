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
    ForEachFuzzEntity(doc, [](const EntityRecord&, const std::vector<PointRecord>& points, int) {
        for (const PointRecord& p : points)
            FuzzCheck(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    });
    if (doc.importProgress != nullptr)
        std::abort();
    return 0;
}
