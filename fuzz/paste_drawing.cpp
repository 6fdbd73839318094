// libFuzzer target for Paste of the program's own clipboard format: any bytes measured into the
// paste box, its placement preview drawn, and placed at one to three points; the box and every
// placed point stay finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzDrawing.h"
#include "commands/Dispatch.h"
#include "commands/Feedback.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "handlers/DocCommandTable.h"
#include "platform/RasterDC.h"

namespace {

bool Finite(const PointRecord& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzDoc fuzz;
    const FuzzClipboard clipboard(kNativeClipboardFormatName, data, size);
    const std::uint8_t choice = size > 0 ? data[size - 1] : 0;
    CTarvDoc& doc = fuzz.Fresh();
    constexpr std::uint16_t kPaste = 57637;
    OnPaste(doc, kPaste);
    if (doc.GetRunningCommand() == kPaste) {
        const InsertAnchors& box = doc.insertAnchors;
        FuzzCheck(Finite(box.boxMin) && Finite(box.boxMax));
        for (int i = 0; i < box.count && i < 3; ++i)
            FuzzCheck(Finite(box.points[i]));
        // The rubber band the user moves: the box at the cursor.
        RasterDC dc(48, 40);
        const PointRecord cursor{5.0, -7.0, 1.0, 1.0};
        DrawCommandPreview(dc, fuzz.view, kPaste, &cursor, -1);
    }
    PointRecord at[3] = {{10.0, 20.0, 0.0, 1.0}, {30.0, 20.0, 5.0, 1.0}, {30.0, 40.0, -5.0, 1.0}};
    BuildPaste(doc, &fuzz.view, kPaste, at, 1 + choice % 3);
    std::vector<PointRecord> points(static_cast<std::size_t>(doc.GetPointCount()));
    doc.GetPoints(0, doc.GetPointCount(), points.data());
    for (const PointRecord& p : points)
        FuzzCheck(Finite(p));
    return 0;
}
