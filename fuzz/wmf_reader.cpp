// libFuzzer target for the metafile reader: file bytes (those with the placeable key) or a
// clipboard picture's bytes (all others), read without harm; the paste gives the font back.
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
    if (size == 0)
        return 0;
    CTarvApp& app = GetTarvApp();
    const LogFont font = app.TextFont();
    CTarvDoc& doc = fuzz.Fresh();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const bool file =
        size >= 4 && data[0] == 0xD7 && data[1] == 0xCD && data[2] == 0xC6 && data[3] == 0x9A;
    {
        CTvImport worker(&doc);
        if (file) {
            worker.ImportWmfBytes(bytes, "fuzz.wmf");
        } else {
            const std::vector<std::uint8_t> raw(data, data + size);
            if (std::optional<MetafilePicture> picture = DecodeMetafilePicture(raw)) {
                doc.insertAnchors = InsertAnchors{};
                doc.insertAnchors.boxMax = PointRecord{100.0, 50.0, 0.0, 1.0};
                const PointRecord at{10.0, 20.0, 0.0, 1.0};
                worker.PasteMetafilePicture(*picture, &at, 1);
                if (!(app.TextFont() == font))
                    std::abort();
            }
        }
    }
    if (doc.importProgress != nullptr)
        std::abort();
    app.TextFont() = font;
    return 0;
}
