// libFuzzer target for the binary drawing reader: any bytes read without harm, opened or merged,
// scanned for anchors and drawn as a preview, and what was read writes and reads back (3-D or
// 2-D, value size 4 or 8 as the last byte picks). The last byte also picks one of opening,
// scan and preview, and merge, so that each execution stays short.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "FuzzDrawing.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "files/BinaryDrawingFile.h"
#include "platform/RasterDC.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzDoc fuzz;
    const std::span<const std::uint8_t> bytes(data, size);
    const std::uint8_t choice = size > 0 ? data[size - 1] : 0;
    const bool twoD = (choice & 1) != 0;
    const int path = (choice >> 2) % 3;
    if (path == 0) {
        CTarvDoc& opened = fuzz.Fresh();
        opened.SetRunningCommand(kCommandFileOpen);
        const int result = ReadBinaryDrawing(opened, bytes);
        if (result == 1) {
            CTarvApp& app = GetTarvApp();
            const std::int16_t doublePrecision = app.SaveDoublePrecision;
            app.SaveDoublePrecision = (choice & 2) != 0 ? 1 : 0;
            std::optional<std::vector<std::uint8_t>> again = WriteBinaryDrawing(opened, twoD);
            app.SaveDoublePrecision = doublePrecision;
            if (!again)
                std::abort();
            const std::int32_t openedCount = opened.GetEntityCount();
            CTarvDoc& copy = fuzz.Fresh();
            if (ReadBinaryDrawing(copy, *again) != 1)
                std::abort();
            // A 3-D write back never adds entities (a 2-D one splits curves and meshes).
            if (!twoD && copy.GetEntityCount() > openedCount)
                std::abort();
        }
    }
    if (path == 1) {
        CTarvDoc& shown = fuzz.Fresh();
        InsertAnchors anchors;
        ByteReader scan(bytes);
        CTarvRetrieveBinary reader(&shown);
        if (reader.ReadSelection(scan, anchors) == 1 && (anchors.count < 1 || anchors.count > 3))
            std::abort();
        RasterDC control(48, 40);
        ByteReader archive(bytes);
        reader.DrawPreview(archive, control, DCRect{0, 0, 48, 40});
        // A preview adds nothing to the drawing.
        if (shown.GetEntityCount() != 0)
            std::abort();
    }
    if (path == 2) {
        CTarvDoc& merged = fuzz.Fresh();
        const PointRecord anchors[3] = {
            {10.0, 20.0, 0.0, 1.0}, {30.0, 20.0, 5.0, 1.0}, {30.0, 40.0, -5.0, 1.0}};
        ReadBinaryDrawing(merged, bytes, anchors, 1 + choice % 3);
    }
    return 0;
}
