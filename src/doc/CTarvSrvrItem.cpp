// The server item: the drawing in the host's stream, its extent, its picture.
#include "doc/CTarvSrvrItem.h"

#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "files/BinaryDrawingFile.h"
#include "platform/ByteIO.h"
#include "platform/ClipboardPort.h"
#include "platform/MainWindowPort.h"
#include "platform/MessageSink.h"
#include "platform/MetafileDC.h"

#include <cmath>
#include <limits>

// The item works on the caller's document rather than a copy, so that document has to outlive it.
CTarvSrvrItem::CTarvSrvrItem(CTarvDoc& doc, bool linked) : m_doc(doc), m_linked(linked) {}

CTarvSrvrItem::~CTarvSrvrItem() = default;

// A linked item returns success without touching the stream in either direction. When storing, the
// stream is replaced only once the whole drawing has been written, so a failed write leaves its
// old bytes in place.
bool CTarvSrvrItem::Serialize(std::vector<std::uint8_t>& stream, bool storing)
{
    if (m_linked)
        return true;
    if (!storing)
        return ReadBinaryDrawing(m_doc, stream) != 0;
    std::optional<std::vector<std::uint8_t>> bytes = WriteBinaryDrawing(m_doc, false);
    if (!bytes)
        return false;
    stream = std::move(*bytes);
    return true;
}

// Starts from the extent stored in the document and replaces it with measured view extents only if
// the document has entities and the active view belongs to it.
DCSize CTarvSrvrItem::PixelExtent(CTarvDoc& doc)
{
    DCSize size{doc.itemExtentX, doc.itemExtentY};
    CTarvView* view = CTarvDoc::GetActiveView();
    if (doc.GetEntityCount() > 0 && view && view->GetDocument() == &doc) {
        double rect[4] = {0.0, 0.0, 0.0, 0.0};
        doc.GetViewExtents(*view, rect, 0);
        // Clamps before the cast, because converting a double beyond int's range is undefined. The
        // sign is dropped and the fraction cut: -12.7 gives 12.
        auto truncated = [](double v) {
            const double a = std::fabs(v);
            return a >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                : int(a);
        };
        size = {truncated(rect[2] - rect[0]), truncated(rect[3] - rect[1])};
    }
    return size;
}

int CTarvSrvrItem::PixelsToHimetric(std::int64_t pixels, int pixelsPerInch)
{
    if (pixelsPerInch <= 0)
        return 0;
    // HIMETRIC has 2540 units to the inch. The 64-bit product cannot overflow for int-sized pixel
    // counts, and the division truncates: 100 pixels at 96 per inch give 254000 / 96 = 2645.
    const std::int64_t v = pixels * 2540 / pixelsPerInch;
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(v);
}

bool CTarvSrvrItem::OnGetExtent(DCSize& size, int logicalPixelsPerInch)
{
    const DCSize pixels = PixelExtent(m_doc);
    size = {PixelsToHimetric(pixels.cx, logicalPixelsPerInch),
            PixelsToHimetric(pixels.cy, logicalPixelsPerInch)};
    return true;
}

bool CTarvSrvrItem::OnDraw(DeviceContext& dc)
{
    CTarvView* view = CTarvDoc::GetActiveView();
    // Without a view on this document there are no extents to draw from, yet the result is still
    // true, so callers cannot tell that nothing was drawn.
    if (!view || view->GetDocument() != &m_doc) {
        GetMessageSink().Beep();
        TarvMessageBox("No Active View!");
        return true;
    }
    double rect[4] = {0.0, 0.0, 0.0, 0.0};
    m_doc.GetViewExtents(*view, rect, 0);
    // Copy's picture scales to the host's rectangle: the metafile's window is the extent.
    auto* metafile = dynamic_cast<MetafileDC*>(&dc);
    if (metafile && m_doc.IsCopyingSelection()) {
        metafile->SetWindowOrg(int(rect[0]), int(rect[1]));
        metafile->SetWindowExt(int(std::fabs(rect[2] - rect[0])),
                               int(std::fabs(rect[3] - rect[1])));
        dc.SelectClipRegion(nullptr);
        m_doc.DrawEntities(dc, *view, rect);
        return true;
    }
    // Pixel for pixel from the extent's corner (or the item origin the host set).
    const int x0 = m_doc.itemOriginSet ? m_doc.itemOriginX : int(rect[0]);
    const int y0 = m_doc.itemOriginSet ? m_doc.itemOriginY : int(rect[1]);
    // Negating the corner brings it to the device origin: with x0 = 120, logical x 120 lands on 0.
    // The previous origin is put back after drawing because the context belongs to the caller.
    const DCPoint previous = dc.SetViewportOrg(-x0, -y0);
    dc.SelectClipRegion(nullptr);
    m_doc.DrawEntities(dc, *view, rect);
    dc.SetViewportOrg(previous.x, previous.y);
    return true;
}

bool CTarvSrvrItem::OnGetClipboardData()
{
    ByteWriter stream;
    GetMainWindowPort().BeginWaitCursor();
    CTarvSaveBinary writer(&m_doc);
    const int written = writer.WriteDrawing(stream, 0);
    GetMainWindowPort().EndWaitCursor();
    // Tested after the wait cursor has ended, so both outcomes restore it; a failure leaves the
    // clipboard as it was.
    if (!written)
        return false;
    std::vector<ClipboardItem> items = {{kNativeClipboardFormatName, stream.TakeBytes()}};
    // The picture beside it, drawn by OnDraw into a metafile, when a view shows the drawing.
    CTarvView* view = CTarvDoc::GetActiveView();
    // The same test as in OnDraw, made first so that a copy without a matching view still supplies
    // the native data and raises no message box.
    if (view && view->GetDocument() == &m_doc) {
        MetafileDC metafile;
        OnDraw(metafile);
        MetafilePicture picture;
        DCSize extent;
        // The picture size is fixed at 96 pixels per inch, so 960 pixels become 25400 HIMETRIC
        // units.
        OnGetExtent(extent, 96);
        picture.xExt = extent.cx;
        picture.yExt = extent.cy;
        picture.metafile = metafile.Close();
        items.push_back({kClipboardMetafile, EncodeMetafilePicture(picture)});
    }
    GetClipboardPort().SetContents(items);
    return true;
}
