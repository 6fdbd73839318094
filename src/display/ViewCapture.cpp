// View capture to bitmap files (SaveBMP) and bitmap pictures drawn and placed (LoadBMP).
#include "display/ViewCapture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "commands/CommandEngine.h"
#include "display/Bitmaps.h"
#include "display/Dib.h"
#include "display/FileNames.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "platform/FileDialogs.h"
#include "platform/MessageSink.h"
#include "platform/WindowPorts.h"
#include "resources/Strings.h"

namespace {

// Copies a view's screen surface into bitmap files and, in the other direction, paints bitmap
// files into a view or adds them to the document as picture entities. Both directions can ask for
// a name through dialogs that share one request and one finishing step. Placing goes from a mode
// to a rectangle in client pixels, then to painting and, for an insert, back to world corners that
// are stored. Stored pictures are drawn by the same routine with mode 2 and no dialog.
constexpr unsigned kStrBmpPattern = 35;
constexpr unsigned kStrBmpFilter = 36;
constexpr unsigned kStrOpenBmpTitle = 37;
constexpr unsigned kStrSaveBmpTitle = 38;
constexpr unsigned kStrAllFiles = 61442;
constexpr unsigned kStrNoBitmap = 62040;
constexpr unsigned kStrBitmapNotWritten = 62041;

FileDialogRequest BitmapDialogRequest(unsigned titleId, const std::string& path, bool open)
{
    FileDialogRequest request;
    request.title = LoadResStringOrEmpty(titleId);
    request.filters = {{LoadResStringOrEmpty(kStrBmpFilter), LoadResStringOrEmpty(kStrBmpPattern)},
                       {LoadResStringOrEmpty(kStrAllFiles), "*.*"}};
    request.initialDirectory = GetTarvApp().BmpDir;
    request.initialName = path;
    request.defaultExtension = "bmp";
    // Opening requires an existing file, while saving asks before replacing one.
    request.mustExist = open;
    request.overwritePrompt = !open;
    request.mode = open ? 3 : 5; // the drawing dialogs: the preview shows a bitmap too
    return request;
}

bool FinishBitmapDialog(const FileDialogResult& result, std::string& path, CTarvDoc& doc)
{
    // An accepted dialog without a path counts as cancelled. The document's bitmap name then stays
    // as it was, although the directory step below still runs on the caller's path.
    const bool confirmed = result.accepted && !result.paths.empty();
    if (confirmed)
        path = result.paths.front();
    CTarvApp::SplitDirectory(GetTarvApp().BmpDir, path);
    if (confirmed)
        doc.bitmapFileName = path;
    return confirmed;
}

DCRect ClientRect(const CTarvView& view)
{
    const DCSize size = view.GetClientSize();
    return DCRect{0, 0, size.cx, size.cy};
}

// Toward zero, as pixels are taken, but a coordinate a rounding error short of a whole pixel
// (a point entered on a pixel and projected back) counts as that pixel.
int TruncatePixel(double v)
{
    constexpr double kSnap = 1e-6;
    // The snap works away from zero: 99.9999999 becomes 100, while 99.5 stays 99 and -0.5 becomes
    // 0.
    return int(v + (v >= 0 ? kSnap : -kSnap));
}

bool Meets(const DCRect& a, const DCRect& b)
{
    // Strict comparisons: rectangles that merely share an edge do not meet.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Where the picture goes in client pixels, by the settled mode (1, 2 or 4).
DCRect PlacementRect(CTarvView& view, PointRecord* points, int mode, int w, int h)
{
    if (mode == 4)
        return ClientRect(view);
    if (mode == 1) {
        double q[3];
        view.ProjectPoint(points[0], q);
        const int x = TruncatePixel(q[0]);
        const int y = TruncatePixel(q[1]);
        // The point is the lower left corner, and client y grows downward. A picture of 64 by 48
        // at (100, 200) covers x 100 to 164 and y 152 to 200.
        return DCRect{x, y - h, x + w, y};
    }
    double a[3];
    double b[3];
    view.WorldToView(points[0], a);
    view.WorldToView(points[1], b);
    // Sorting the coordinates lets the two points be opposite corners in either order.
    const double x1 = std::min(a[0], b[0]);
    const double x2 = std::max(a[0], b[0]);
    const double y1 = std::min(a[1], b[1]);
    const double y2 = std::max(a[1], b[1]);
    // Large view coordinates are cut before the conversion to int, which is undefined for values
    // out of range. With start and size each held to 15000, no right or bottom edge passes 30000.
    const double limit = kMaxPicturePixels;
    const int left = TruncatePixel(std::clamp(x1, -limit, limit));
    const int top = TruncatePixel(std::clamp(y1, -limit, limit));
    const int width = TruncatePixel(std::min(x2 - x1, limit));
    const int height = TruncatePixel(std::min(y2 - y1, limit));
    return DCRect{left, top, left + width, top + height};
}

// The four corners of the placed picture: lower left, lower right, upper right, upper left,
// all at point 0's view depth, so that the picture stands square to the view it was placed
// in and is drawn back in the size it was placed with.
void PictureCorners(CTarvView& view, const PointRecord& first, const DCRect& placed,
                    PointRecord corners[4])
{
    double v[3];
    view.WorldToView(first, v);
    const double screen[4][2] = {{double(placed.left), double(placed.bottom)},
                                 {double(placed.right), double(placed.bottom)},
                                 {double(placed.right), double(placed.top)},
                                 {double(placed.left), double(placed.top)}};
    for (int k = 0; k < 4; ++k) {
        // Pixel position plus the depth of the first point makes a full view position, which can
        // be turned back into world coordinates.
        const double at[3] = {screen[k][0], screen[k][1], v[2]};
        corners[k] = PointRecord{0.0, 0.0, 0.0, 1.0};
        view.ViewToWorld(at, corners[k]);
    }
}

} // namespace

std::string DefaultBitmapFileName(const CTarvDoc& doc, const std::string& ext)
{
    return WithOwnExtension(!doc.bitmapFileName.empty()  ? doc.bitmapFileName
                            : !doc.GetPathName().empty() ? doc.GetPathName()
                                                         : doc.GetTitle(),
                            ext);
}

bool PromptSaveBitmapName(std::string& path, CTarvDoc& doc)
{
    const FileDialogResult result =
        GetFileDialogs().GetSaveFileName(BitmapDialogRequest(kStrSaveBmpTitle, path, false));
    return FinishBitmapDialog(result, path, doc);
}

bool PromptOpenBitmapName(std::string& path, CTarvDoc& doc)
{
    const FileDialogResult result =
        GetFileDialogs().GetOpenFileName(BitmapDialogRequest(kStrOpenBmpTitle, path, true));
    return FinishBitmapDialog(result, path, doc);
}

int CaptureViewBitmap(CTarvView& view, std::string& path, const PointRecord* points, int count,
                      bool chosen, CTarvDoc& doc)
{
    // Our capture reads the view's own picture, so no dialog can be in it and one question
    // for the name is enough.
    if (!chosen && !PromptSaveBitmapName(path, doc))
        return 0;
    if (path.empty())
        return 0;
    DCRect area = ClientRect(view);
    if (count >= 2 && points) {
        PointRecord a = points[0];
        PointRecord b = points[1];
        double pa[3];
        double pb[3];
        view.ProjectPoint(a, pa);
        view.ProjectPoint(b, pb);
        // Size is truncated from the difference, not from the two ends: x of 10.7 and 20.2 gives
        // left 10 and width 9, so right is 19.
        const int left = TruncatePixel(std::min(pa[0], pb[0]));
        const int top = TruncatePixel(std::min(pa[1], pb[1]));
        area = DCRect{left, top, left + TruncatePixel(std::fabs(pa[0] - pb[0])),
                      top + TruncatePixel(std::fabs(pa[1] - pb[1]))};
    }
    if (area.Width() <= 0 || area.Height() <= 0)
        return 0;
    // Paint what is pending, so that the screen picture is current.
    if (view.GetWindow())
        view.GetWindow()->UpdateWindow();
    DeviceContext* screen = view.GetScreenDC();
    const DCBitmap* surface = screen ? screen->GetSurface() : nullptr;
    // A missing screen context ends here too, since surface is then null; the code below may
    // therefore use screen without asking again.
    if (!surface || surface->width <= 0 || surface->height <= 0)
        return 0;
    // What lies outside the view is not the view's picture.
    const DCRect inside{std::max(area.left, 0), std::max(area.top, 0),
                        std::min(area.right, surface->width),
                        std::min(area.bottom, surface->height)};
    if (inside.IsEmpty())
        return 0;
    DCBitmap picture;
    picture.width = inside.Width();
    picture.height = inside.Height();
    picture.pixels.resize(std::size_t(picture.width) * std::size_t(picture.height));
    // Rows are copied one by one because the two bitmaps differ in row length. With a surface 800
    // pixels wide and the area starting at (10, 5), the first row is read from pixel 4010. The
    // clipping above keeps these reads within the surface's width and height.
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(picture.pixels.data() + std::size_t(y) * std::size_t(picture.width),
                    surface->pixels.data() +
                        std::size_t(inside.top + y) * std::size_t(surface->width) +
                        std::size_t(inside.left),
                    std::size_t(picture.width) * sizeof(std::uint32_t));
    // A 256-colour surface is written with 8 bits and the palette it shows.
    const std::vector<ColorRef>* palette = nullptr;
    // An 8-bit pixel can number at most 256 colours, so a larger palette is not used. The pointer
    // borrows the document's palette for the duration of the write.
    if (screen->HasPalette() && screen->GetBitsPerPixel() <= 8 && doc.IsPaletteCreated() &&
        !doc.GetPalette().empty() && doc.GetPalette().size() <= 256)
        palette = &doc.GetPalette();
    if (!WriteBitmapFile(picture, path, palette)) {
        TarvMessageBox(TextWithPath(kStrBitmapNotWritten, path));
        return 0;
    }
    return 1;
}

int SaveViewAsBitmap(const PointRecord* points, int count, CTarvDoc& doc)
{
    std::string name = DefaultBitmapFileName(doc);
    // With fewer than two points the whole view is captured. The result is dropped, so the command
    // ends the same way after a cancelled or failed capture.
    if (CTarvView* view = ActiveViewOf(doc))
        CaptureViewBitmap(*view, name, points, std::min(count, 2), false, doc);
    return 1;
}

DCRect ChooseBitmapFile(std::string& path, CTarvDoc& doc)
{
    if (!PromptOpenBitmapName(path, doc))
        return DCRect{};
    std::ifstream in(path, std::ios::binary);
    // The headers are enough for the size, so the pixel data is not loaded.
    std::uint8_t head[14 + 124] = {};
    std::uint64_t length = 0;
    std::size_t got = 0;
    if (in) {
        in.seekg(0, std::ios::end);
        length = std::uint64_t(std::max<std::streamoff>(in.tellg(), 0));
        in.seekg(0, std::ios::beg);
        in.read(reinterpret_cast<char*>(head), std::streamsize(sizeof head));
        // A file shorter than the buffer still leaves its byte count here, and the check gets just
        // those bytes along with the file's length. A file that did not open leaves both at 0.
        got = std::size_t(in.gcount());
    }
    BitmapFileInfo info;
    if (!CheckBitmapFile(std::span<const std::uint8_t>(head, got), length, info)) {
        TarvMessageBox(TextWithPath(kStrNoBitmap, path));
        return DCRect{};
    }
    return DCRect{0, 0, info.width, info.height};
}

int DrawBitmapFile(DeviceContext* dc, CTarvView& view, std::string& path, PointRecord* points,
                   int& mode, bool chosen, bool insert, CTarvDoc* doc)
{
    // The view's offscreen bitmap is painted along with the screen, but not while printing.
    const bool offscreen = doc && doc->drawIntoBitmaps && dc && !dc->IsPrinter() &&
                           view.bitmapDisplay && view.GetOffscreenDC();
    const std::vector<ColorRef>* palette =
        doc && doc->IsPaletteCreated() && !doc->GetPalette().empty() ? &doc->GetPalette() : nullptr;
    // Without a document there is no dialog to ask with, so an unchosen name ends the call.
    if (!chosen && !(doc && PromptOpenBitmapName(path, *doc)))
        return 0;
    PackedDib dib;
    if (!ReadBitmapFile(path, dib))
        return 0;
    const int w = DibWidth(dib);
    // A DIB stored from the top row down has a negative height.
    const int h = std::abs(DibHeight(dib));
    const DCRect source{0, 0, w, h};
    const DCRect client = ClientRect(view);

    // The caller's mode counts just for an insert or a running slide show. Otherwise the picture
    // goes between points 0 and 1.
    const bool placing = insert || (doc && doc->GetRunningCommand() == kCmdSlideShow);
    int placement = 2;
    if (placing) {
        switch (mode) {
        // The client area's lower left and upper right corners become the two points. The caller's
        // mode changes to 2 as well, so a further call with the same variables reuses these
        // points.
        case 0: {
            view.ClientToWorld(DCPoint{client.left, client.bottom}, points[0]);
            view.ClientToWorld(DCPoint{client.right, client.top}, points[1]);
            mode = 2;
            break;
        }
        case 1:
            placement = 1;
            break;
        case 4:
            placement = 4;
            break;
        // Modes 5 and 6 take their points from slots 4 and 5, which is why the array needs six
        // records. They overwrite slots 0 and 1.
        case 5:
            points[0] = points[4];
            placement = 1;
            break;
        case 6:
            points[0] = points[4];
            points[1] = points[5];
            break;
        default:
            break;
        }
    }
    const DCRect placed = PlacementRect(view, points, placement, w, h);

    if (dc) {
        // Two-point pictures that miss the visible area, or the print panel on a printer, are
        // skipped. The other two placements are painted without this test.
        const DCRect clip = dc->IsPrinter() ? view.printPanel : client;
        const bool paint =
            placement == 1 || placement == 4 || (!placed.IsEmpty() && Meets(placed, clip));
        if (paint) {
            PaintDib(*dc, placed, dib, source, palette);
            // When dc is itself the offscreen context, the picture is already there and is not
            // painted twice.
            if (offscreen && view.GetOffscreenDC() != dc)
                PaintDib(*view.GetOffscreenDC(), placed, dib, source, palette);
        }
    }
    // Reading the file is enough for success here, even if the picture lay outside the clip and
    // nothing was painted.
    if (!insert || !doc)
        return 1;
    // A picture of no width or height would never be seen: none is added.
    if (placed.IsEmpty())
        return 0;
    PointRecord corners[4];
    // The corners come from the pixel rectangle, not from the entered points, so a picture placed
    // at one point in its own size is stored with that size.
    PictureCorners(view, points[0], placed, corners);
    return doc->AddEntityWithPoints(90, corners, 4, path);
}

void DrawBitmapFile(DeviceContext& dc, CTarvView& view, const std::string& path,
                    const PointRecord* corners, int count)
{
    // Stored pictures take the two-point placement.
    if (count < 2)
        return;
    // The other overload expects six records and a name it may change, so both are local copies.
    // Mode 2 reads just the first two points.
    PointRecord points[6] = {corners[0], corners[1]};
    std::string name = path;
    int mode = 2;
    DrawBitmapFile(&dc, view, name, points, mode, true, false, view.GetDocument());
}

int PlacePictureEntity(const PointRecord* points, int count, CTarvDoc& doc)
{
    CTarvView* view = ActiveViewOf(doc);
    if (!view)
        return 0;
    std::string name = DefaultBitmapFileName(doc);
    // A bitmap name already held by the document is used without asking. Otherwise the default
    // name is what the open dialog starts with.
    const bool chosen = !doc.bitmapFileName.empty();
    PointRecord place[6] = {};
    for (int i = 0; i < std::clamp(count, 0, 6); ++i)
        place[i] = points[i];
    // The number of points serves as the mode: none fills the client area, one places the picture
    // in its own size, two span a rectangle.
    int mode = std::clamp(count, 0, 2);
    if (mode == 2) {
        // Both points on one pixel (a click and the double click that ends the command): the
        // picture goes there in its own size.
        double a[3];
        double b[3];
        view->WorldToView(place[0], a);
        view->WorldToView(place[1], b);
        // Both differences have to be under a pixel: (100.2, 50.0) and (100.9, 50.3) become one
        // point, while a long flat drag keeps mode 2.
        if (std::fabs(a[0] - b[0]) < 1.0 && std::fabs(a[1] - b[1]) < 1.0)
            mode = 1;
    }
    // With no dc nothing is painted here; the call works out the placement and adds the entity.
    return DrawBitmapFile(nullptr, *view, name, place, mode, chosen, true, &doc);
}
