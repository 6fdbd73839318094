// libFuzzer target for the DXF reader: any bytes imported without harm, and nothing temporary
// (block contents, markers, replaced centre lines) left in the drawing afterwards.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FuzzDrawing.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "exchange/CTvImport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzDoc fuzz;
    CTarvApp& app = GetTarvApp();
    const double height = app.Text2DSize;
    CTarvDoc& doc = fuzz.Fresh();
    // The last byte picks file units or the drawing's (unit 8, z turned).
    const bool drawingUnits = size > 0 && (data[size - 1] & 1) != 0;
    doc.SetUnitsFactor(drawingUnits ? 8.0 : 1.0);
    {
        CTvImport worker(&doc);
        worker.ImportDxfBytes(std::string_view(reinterpret_cast<const char*>(data), size),
                              "fuzz.dxf");
    }
    for (std::int32_t i = 0; i < doc.GetEntityCount(); ++i)
        if ((doc.GetEntityFlags(i) & 0x18) != 0)
            std::abort();
    if (doc.importProgress != nullptr)
        std::abort();
    app.Text2DSize = height;
    return 0;
}
