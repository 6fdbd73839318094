// libFuzzer target for Paste of clipboard text: any bytes measured into the paste box and
// placed one text a line; every text fits an entity and every point stays finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzDrawing.h"
#include "commands/Dispatch.h"
#include "doc/CTarvDoc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzDoc fuzz;
    const FuzzClipboard clipboard(kClipboardText, data, size);
    CTarvDoc& doc = fuzz.Fresh();
    PointRecord at[1] = {{10.0, 20.0, 0.0, 1.0}};
    BuildPaste(doc, &fuzz.view, 57637, at, 1);
    ForEachFuzzEntity(doc, [](const EntityRecord& record,
                              const std::vector<PointRecord>& corners, int length) {
        FuzzCheck(record.type == 3 && length >= 0 && length <= 255);
        for (const PointRecord& p : corners)
            FuzzCheck(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    });
    return 0;
}
