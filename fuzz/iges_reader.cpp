// libFuzzer target for the IGES reader: any bytes imported without harm, and no importer
// entity (matrix, instance) left in the drawing afterwards.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FuzzDrawing.h"
#include "doc/CTarvDoc.h"
#include "exchange/CTvImport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzDoc fuzz;
    CTarvDoc& doc = fuzz.Fresh();
    {
        CTvImport worker(&doc);
        worker.ImportIgesBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    }
    for (std::int32_t i = 0; i < doc.GetEntityCount(); ++i) {
        const int type = doc.GetEntityType(i);
        if (type == 103 || type == 104)
            std::abort();
    }
    if (doc.importProgress != nullptr)
        std::abort();
    return 0;
}
