// Paste: measuring what the clipboard holds, the placement preview and placing the entities.
#include "handlers/CTarvDocPaste.h"

#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "commands/CommandEngine.h"
#include "commands/Feedback.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "exchange/CTvImport.h"
#include "files/BinaryDrawingFile.h"
#include "handlers/DocCommandTable.h"
#include "platform/ByteIO.h"
#include "platform/ClipboardPort.h"
#include "platform/MainWindowPort.h"
#include "platform/MessageSink.h"
#include "resources/Strings.h"

namespace {

// Pastes in two stages. OnPaste measures the clipboard's content, keeps the resulting box in the
// document's insertAnchors, starts the command and shows a rubber band; PasteClipboardData then
// reads the clipboard again and places the content by the given points. Both look for the native
// drawing format first, then a metafile, then text. The measuring helpers turn a metafile's
// extents into pixels and pixels into drawing units.
constexpr int kMmIsotropic = 7;
constexpr int kMmAnisotropic = 8;

} // namespace

PasteSize MeasureMetafilePicture(const MetafilePicture& picture, const PasteDevice& device)
{
    const PasteSize fallback{300.0, 300.0};
    // Other mapping modes return their extents unchanged, without consulting the device.
    if (picture.mappingMode != kMmIsotropic && picture.mappingMode != kMmAnisotropic)
        return {double(picture.xExt), double(picture.yExt)};
    // A device that tells no physical size cannot convert 0.01 mm units.
    if (picture.xExt == 0 || device.horzSize <= 0 || device.vertSize <= 0)
        return fallback;
    const long long hr = device.horzRes, hs = device.horzSize;
    const long long vr = device.vertRes, vs = device.vertSize;
    if (picture.xExt > 0) {
        if (picture.yExt <= 0)
            return fallback;
        // Extents are in 0.01 mm: 1920 pixels over 480 mm and an extent of 10000 give 1920 * 10000
        // / 480 / 100 = 400 pixels. Multiplying first keeps the precision that integer division
        // would drop, and long long leaves room for the product.
        return {double(hr * picture.xExt / hs / 100), double(vr * picture.yExt / vs / 100)};
    }
    // Only an aspect ratio: the largest size that fits 300 mm.
    if (picture.yExt >= 0)
        return fallback;
    const long long x = -(long long)picture.xExt, y = -(long long)picture.yExt;
    const long long sx = (hr * 30000 / hs) / x;
    const long long sy = (vr * 30000 / vs) / y;
    const long long s = std::min(sx, sy);
    return {double(x * hr * s / hs / 100), double(y * vr * s / vs / 100)};
}

// Projects the origin and a unit point and takes the difference of their x values, which cancels
// the view's shift. The result is positive and finite, so callers can divide by it.
double PixelsPerDrawingUnit(const CTarvView& view)
{
    double o[3], a[3];
    view.WorldToView(PointRecord{0.0, 0.0, 0.0, 1.0}, o);
    // Where the x unit projects onto the origin's x, the z or the y unit converts instead.
    for (PointRecord unit : {PointRecord{1.0, 0.0, 0.0, 1.0}, PointRecord{0.0, 0.0, 1.0, 1.0},
                             PointRecord{0.0, 1.0, 0.0, 1.0}}) {
        view.WorldToView(unit, a);
        // A unit that points along the line of sight or straight up the screen gives 0 here, and
        // the next axis is tried.
        const double d = std::fabs(a[0] - o[0]);
        if (d > 0.0 && std::isfinite(d))
            return d;
    }
    // No axis gave a usable distance; 1.0 makes a pixel count as one drawing unit.
    return 1.0;
}

// Describes the client area as if it were the whole device: 960 pixels at 96 per inch become 254
// mm. Without a device context the fields stay 0, which MeasureMetafilePicture answers with its
// fallback in the modes that need a physical size.
PasteDevice DeviceOfView(const CTarvView& view)
{
    PasteDevice device;
    const DeviceContext* dc = view.GetScreenDC();
    if (!dc)
        return device;
    const DCSize size = view.GetClientSize();
    const DCSize ppi = dc->GetPixelsPerInch();
    device.horzRes = size.cx;
    device.vertRes = size.cy;
    device.horzSize = ppi.cx > 0 ? int(std::lround(size.cx * 25.4 / ppi.cx)) : 0;
    device.vertSize = ppi.cy > 0 ? int(std::lround(size.cy * 25.4 / ppi.cy)) : 0;
    return device;
}

// Looks only at the formats on offer and reads no data, so OnPaste can still decline content that
// this function accepted.
bool CanPasteClipboard()
{
    ClipboardPort& clipboard = GetClipboardPort();
    if (clipboard.IsFormatAvailable(kNativeClipboardFormatName))
        return true;
    return clipboard.IsFormatAvailable(kClipboardMetafile) ||
           clipboard.IsFormatAvailable(kClipboardText);
}

void OnPaste(CTarvDoc& doc, uint16_t id)
{
    ClipboardPort& clipboard = GetClipboardPort();
    CTarvApp& app = GetTarvApp();
    bool started = false;
    std::optional<std::vector<std::uint8_t>> bytes = clipboard.GetData(kNativeClipboardFormatName);
    // Native bytes decide the branch by being present: if they cannot be read, the metafile and
    // text are not tried. Reading and moving the anchors come before StartCommand, so a refusal
    // leaves the running command alone.
    if (bytes) {
        InsertAnchors anchors;
        ByteReader archive{std::span<const std::uint8_t>(*bytes)};
        CTarvRetrieveBinary reader(&doc);
        // Bytes under our name that are no drawing start nothing.
        if (!reader.ReadSelection(archive, anchors))
            return;
        // A box too large for numbers (its extent overflows) cannot be placed either.
        if (!MoveAnchorsToBoxOrigin(anchors)) {
            TarvMessageBox(LoadResStringOrEmpty(62027), MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        StartCommand(doc, MakeStartWord(8, id), app);
        doc.insertAnchors = anchors;
        started = true;
    } else {
        if (std::optional<MetafilePicture> picture = clipboard.GetMetafilePicture()) {
            CTarvView* view = ActiveViewOf(doc);
            // The picture's size depends on a view's scale, so without one nothing is started.
            if (!view)
                return;
            StartCommand(doc, MakeStartWord(8, id), app);
            const PasteSize pixels = MeasureMetafilePicture(*picture, DeviceOfView(*view));
            const double unit = PixelsPerDrawingUnit(*view);
            InsertAnchors anchors;
            // Pixels divided by pixels per unit give drawing units: 400 pixels at 20 per unit make
            // a box 20 wide.
            anchors.boxMax = PointRecord{pixels.width / unit, pixels.height / unit, 0.0, 1.0};
            anchors.count = 0;
            doc.insertAnchors = anchors;
            started = true;
        } else if (clipboard.IsFormatAvailable(kClipboardText)) {
            StartCommand(doc, MakeStartWord(8, id), app);
            CTvImport worker(&doc);
            worker.PasteText(0, 0, nullptr); // measures the block into the paste box
            started = true;
        }
    }
    if (!started)
        return;
    if (CTarvView* view = ActiveViewOf(doc))
        DrawRubberBand(id, view->cursorPoint, -1, *view);
}

void CTarvDoc::PasteClipboardData(const PointRecord* points, int count)
{
    std::optional<std::vector<std::uint8_t>> bytes =
        GetClipboardPort().GetData(kNativeClipboardFormatName);
    // Null points count as none, and a count outside 0 to 3 is clamped, so the readers below never
    // get a count without points.
    count = points ? std::max(0, std::min(count, 3)) : 0;
    if (!bytes) {
        CTvImport worker(this);
        ClipboardPort& clipboard = GetClipboardPort();
        if (clipboard.IsFormatAvailable(kClipboardMetafile))
            worker.PasteMetafile(points, count);
        else if (clipboard.IsFormatAvailable(kClipboardText))
            worker.PasteText(1, count, points);
        else
            return;
        SetModifiedFlag(true);
        return;
    }
    MainWindowPort& shell = GetMainWindowPort();
    shell.BeginWaitCursor();
    CTarvView* view = ActiveViewOf(*this);
    // The mark is toggled before the drawing changes and again afterwards, on the same view
    // pointer, so the two calls stay a pair.
    if (view)
        DrawCursorMark(*view, 0, view->cursorPoint);
    ReadBinaryDrawing(*this, std::span<const std::uint8_t>(*bytes), points, count);
    if (view)
        DrawCursorMark(*view, 0, view->cursorPoint);
    shell.EndWaitCursor();
    SetModifiedFlag(true);
}
