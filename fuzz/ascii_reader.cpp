// libFuzzer target for the ASCII drawing reader, its anchor scan and the open dialog's previews:
// any text read without harm, opened or merged, drawn as a preview (by the binary preview too),
// and what an opening read writes back and reads again (3-D or 2-D as the last byte picks).
// The anchor scan runs on every input; the last byte picks one of opening, preview and merge,
// so that each execution stays short.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FuzzDrawing.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "files/AsciiDrawingFile.h"
#include "files/BinaryDrawingFile.h"
#include "platform/RasterDC.h"

namespace {

// The settings an opening read may change, put back after each input.
struct SettingsGuard {
    SettingsGuard() : saved(GetTarvApp()) {}
    ~SettingsGuard()
    {
        CTarvApp& app = GetTarvApp();
        app.LargeCursorStep = saved.LargeCursorStep;
        app.SmallCursorStep = saved.SmallCursorStep;
        app.Text2DSize = saved.Text2DSize;
        app.Text2DAngle = saved.Text2DAngle;
        app.PrintScale = saved.PrintScale;
        app.UnitsPerInch = saved.UnitsPerInch;
        app.SystemSetting7 = saved.SystemSetting7;
        app.LinearDimensionFormat = saved.LinearDimensionFormat;
        app.SaveDoublePrecision = saved.SaveDoublePrecision;
    }
    struct Values {
        explicit Values(const CTarvApp& app)
            : LargeCursorStep(app.LargeCursorStep), SmallCursorStep(app.SmallCursorStep),
              Text2DSize(app.Text2DSize), Text2DAngle(app.Text2DAngle), PrintScale(app.PrintScale),
              UnitsPerInch(app.UnitsPerInch), SystemSetting7(app.SystemSetting7),
              LinearDimensionFormat(app.LinearDimensionFormat),
              SaveDoublePrecision(app.SaveDoublePrecision)
        {
        }
        double LargeCursorStep, SmallCursorStep, Text2DSize, Text2DAngle, PrintScale, UnitsPerInch;
        std::int16_t SystemSetting7, LinearDimensionFormat, SaveDoublePrecision;
    } saved;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzDoc fuzz;
    SettingsGuard settings;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::uint8_t choice = size > 0 ? data[size - 1] : 0;
    const bool twoD = (choice & 1) != 0;
    const int path = (choice >> 2) % 3;

    InsertAnchors anchors;
    const int scanned = CTarvRetrieveAscii::ReadSelectionText(text, anchors, twoD);
    if (scanned == 1 && (anchors.count < 1 || anchors.count > 3))
        std::abort();
    if (path == 0) {
        CTarvDoc& opened = fuzz.Fresh();
        opened.SetRunningCommand(kCommandFileOpen);
        CTarvRetrieveAscii reader(&opened);
        if (reader.ReadDrawingText(text, twoD, nullptr, 0) != 1)
            std::abort();
        // The scan and the reader agree on whether there is a header.
        if (reader.FoundHeader() != (scanned == 1))
            std::abort();
        if (reader.FoundHeader() && !reader.WasDamaged()) {
            GetTarvApp().SaveDoublePrecision = (choice & 2) != 0 ? 1 : 0;
            std::optional<std::string> again = WriteAsciiDrawing(opened, false);
            if (!again)
                std::abort();
            const std::int32_t openedCount = opened.GetEntityCount();
            CTarvDoc& copy = fuzz.Fresh();
            CTarvRetrieveAscii second(&copy);
            if (second.ReadDrawingText(*again, false, nullptr, 0) != 1 || !second.FoundHeader())
                std::abort();
            // A 3-D write back never adds entities.
            if (copy.GetEntityCount() > openedCount)
                std::abort();
        }
    }
    if (path == 1) {
        CTarvDoc& shown = fuzz.Fresh();
        const std::int32_t before = shown.GetEntityCount();
        RasterDC control(48, 40);
        const DCRect client{0, 0, 48, 40};
        CTarvRetrieveAscii(&shown).DrawPreviewText(text, control, client);
        ByteReader archive(data, size);
        CTarvRetrieveBinary(&shown).DrawPreview(archive, control, client);
        // A preview adds nothing to the drawing.
        if (shown.GetEntityCount() != before)
            std::abort();
    }
    if (path == 2) {
        CTarvDoc& merged = fuzz.Fresh();
        const PointRecord at[3] = {
            {10.0, 20.0, 0.0, 1.0}, {30.0, 20.0, 5.0, 1.0}, {30.0, 40.0, -5.0, 1.0}};
        CTarvRetrieveAscii reader(&merged);
        reader.ReadDrawingText(text, twoD, at, 1 + choice % 3);
    }
    return 0;
}
