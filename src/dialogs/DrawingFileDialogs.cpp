// The drawing file dialogs' core: file facts, 2-D names, preview choices and thumbnails.
#include "dialogs/DrawingFileDialogs.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "display/Bitmaps.h"
#include "display/Dib.h"
#include "doc/AppSeams.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "doc/ViewCameraSnapshot.h"
#include "files/AsciiDrawingFile.h"
#include "files/BinaryDrawingFile.h"
#include "platform/AsciiCase.h"
#include "platform/ByteIO.h"
#include "platform/CNumbers.h"

namespace {

// Only a to z change, one byte for one byte, so the text keeps its length and a position found in
// the result is valid in the original too; TwoDFormatName relies on that.
std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}

std::size_t NameStart(const std::string& path)
{
    // Without a slash the name starts at 0; "/a/b.tw3" gives 3. A path that ends in a slash gives
    // its own length, so the name is empty.
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

} // namespace

std::string FormatFileInfo(std::int64_t size, std::time_t stamp)
{
    // A negative size counts as 0 and shows as "0".
    if (size < 0)
        size = 0;
    std::string text;
    // The size is built from the left. 1234567 gives "1," here, "1,234," in the next step and
    // "1,234,567" in the last.
    if (size >= 1000000)
        text = FormatC("%lld,", static_cast<long long>(size / 1000000));
    // A group that follows another one is padded to three digits, so 1005000 reads "1,005,000".
    // The leading group is not padded: 5000 gives "5," and then "5,000".
    if (size > 999)
        text = text.empty() ? FormatC("%lld,", static_cast<long long>(size / 1000))
                            : FormatC("%s%03lld,", text.c_str(),
                                      static_cast<long long>((size / 1000) % 1000));
    text = text.empty() ? FormatC("%lld   ", static_cast<long long>(size))
                        : FormatC("%s%03lld   ", text.c_str(), static_cast<long long>(size % 1000));
    std::tm parts{};
    // A time that does not fit the calendar gives an empty text, which ReadFileInfo turns into
    // false.
    if (!gmtime_r(&stamp, &parts))
        return {};
    // Four digits: years since 1900 would show 126 for 2026.
    text = FormatC("%s%d/%02d/%04d  ", text.c_str(), parts.tm_mon + 1, parts.tm_mday,
                   parts.tm_year + 1900);
    return FormatC("%s%d:%02d:%02d", text.c_str(), parts.tm_hour, parts.tm_min, parts.tm_sec);
}

bool ReadFileInfo(const std::string& path, std::string& text)
{
    // Cleared first, so that every failing return leaves the text empty.
    text.clear();
    struct stat facts {};
    // Directories and devices are refused as well; only regular files have facts to show.
    if (path.empty() || ::stat(path.c_str(), &facts) != 0 || !S_ISREG(facts.st_mode))
        return false;
    text = FormatFileInfo(std::int64_t(facts.st_size), facts.st_mtime);
    return !text.empty();
}

int TwoDFormatFilterIndex(bool twoD)
{
    return twoD ? 3 : 2;
}

std::string TwoDFormatName(const std::string& name, bool twoD)
{
    // The search runs on the upper-case copy and the cut on the original, which keeps the user's
    // case. "Haus.tw3" with twoD set finds position 4, keeps "Haus.tw" and becomes "Haus.tw2".
    const std::string upper = Upper(name);
    std::size_t at = upper.find(".TW");
    if (at == std::string::npos)
        at = upper.find(".TV");
    if (at == std::string::npos)
        return name;
    // Anything behind the digit is dropped: "a.tv3.bak" becomes "a.tv2".
    return name.substr(0, at + 3) + (twoD ? '2' : '3');
}

float ReadSlideSeconds(const std::string& text)
{
    // Text without a number keeps the time the dialog starts with.
    double seconds = 1.0;
    // At most the first 40 characters are scanned. A result of 0 means no number was found, and
    // the default is set again whatever the scan left in the variable.
    if (ScanDoubleC(std::string_view(text).substr(0, 40), seconds) == 0)
        seconds = 1.0;
    // Typed and displayed seconds pass through the same rule, here and in FormatSlideSeconds, so
    // the field shows a value it would also accept.
    return SaneSlideSeconds(float(seconds));
}

std::string FormatSlideSeconds(float seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%1.1f", double(SaneSlideSeconds(seconds)));
    return text;
}

DrawingDialogLayout DrawingDialogLayoutOf(int mode, bool save)
{
    DrawingDialogLayout layout;
    layout.save = save;
    // Known is assumed and withdrawn only by the last branch, so a new mode needs just its own
    // branch. Mode and save must fit together: mode 2 with save set is unknown.
    layout.known = true;
    if (!save && mode == 2) {
        // The literal is split because a hex escape takes every hex digit that follows; unsplit,
        // the two f of "ffnen" would become part of the character code.
        layout.caption = "Animationsdatei \xF6" "ffnen";
        layout.fileFacts = layout.seconds = true;
    } else if (!save && mode == 3) {
        layout.caption = "Zeichnungsdatei \xF6" "ffnen";
        layout.fileFacts = layout.preview = true;
    } else if (!save && mode == 6) {
        layout.caption = "Template-Datei \xF6" "ffnen";
    } else if (save && mode == 1) {
        layout.caption = "Animation als Template-Datei speichern";
        layout.makePictures = true;
    } else if (save && mode == 4) {
        layout.caption = "Zeichnungsdatei speichern";
        layout.formatOptions = true;
    } else if (save && mode == 5) {
        layout.caption = ""; // the bitmap save keeps its caller's title
    } else if (save && mode == 7) {
        layout.caption = "Animation erstellen";
        layout.displayModes = true;
    } else {
        layout.known = false;
    }
    return layout;
}

std::string PreviewFileOf(const std::string& path)
{
    const std::size_t start = NameStart(path);
    const std::size_t dot = path.find_last_of('.');
    // A point that lies before the name belongs to a directory: "/a.b/plan" becomes
    // "/a.b/plan.prv", while "/a/plan.v1.tw3" becomes "/a/plan.v1.prv".
    if (dot == std::string::npos || dot < start)
        return path + ".prv";
    return path.substr(0, dot) + ".prv";
}

PreviewPlan PlanPreview(const std::string& path)
{
    PreviewPlan plan;
    // Only the file name is searched, so a directory called "x.bmp" does not decide the kind.
    const std::string name = Upper(path.substr(NameStart(path)));
    if (name.find(".TV3") != std::string::npos) {
        plan.kind = PreviewKind::DrawDrawing;
        return plan;
    }
    if (name.find(".BMP") != std::string::npos) {
        plan.kind = PreviewKind::ShowBitmap;
        plan.picture = path;
        return plan;
    }
    const std::string preview = PreviewFileOf(path);
    PackedDib dib;
    // The path is set in both cases: either it is the picture to paint, or Run writes the new
    // preview there.
    plan.picture = preview;
    // The preview file is read completely to find out whether it is usable; a missing or damaged
    // one leads to a new drawing.
    plan.kind = ReadBitmapFile(preview, dib) ? PreviewKind::ShowPreviewFile
                                             : PreviewKind::DrawAndWriteFile;
    return plan;
}

CDrawingPreview::CDrawingPreview() = default;

CDrawingPreview::~CDrawingPreview()
{
    // The members go in reverse order, window, view, then document. The view is taken out of the
    // document first, so that the document never holds a pointer to a destroyed view.
    if (m_doc && m_view)
        m_doc->RemoveView(m_view.get());
}

bool CDrawingPreview::DrawThumbnail(CTarvDoc& doc, const std::string& path, DeviceContext& dc,
                                    const DCRect& client)
{
    const std::optional<std::vector<std::uint8_t>> bytes = ReadFileBytes(path);
    if (!bytes)
        return false;
    // The reader only refers to the bytes, which must therefore outlive it.
    ByteReader archive{std::span<const std::uint8_t>(*bytes)};
    CTarvRetrieveBinary binary(&doc);
    // The binary reader goes first; when it refuses the data, the ASCII reader opens the path
    // itself. False is returned only when the bytes cannot be read.
    if (!binary.DrawPreview(archive, dc, client)) {
        CTarvRetrieveAscii ascii(&doc);
        ascii.DrawPreview(path, dc, client);
    }
    return true;
}

PreviewPlan CDrawingPreview::Run(const std::string& path, DeviceContext& dc, const DCRect& client)
{
    PreviewPlan plan = PlanPreview(path);
    // These kinds already have a picture file, so nothing is drawn here and Paint does the rest.
    if (plan.kind == PreviewKind::ShowBitmap || plan.kind == PreviewKind::ShowPreviewFile)
        return plan;
    CMainFrame* frame = GetMainFrame();
    CTarvDoc* doc = frame ? frame->GetActiveChildDoc() : nullptr;
    if (!doc) {
        if (!m_doc) {
            // No drawing is open: a windowless one, made once, serves every preview.
            m_doc = std::make_unique<CTarvDoc>();
            m_view = std::make_unique<CTarvView>();
            m_window = std::make_unique<HeadlessViewWindow>(*m_view);
            m_view->Attach(m_doc.get(), m_window.get());
            m_doc->AddView(m_view.get());
            // An empty client area still gives the view a size of at least 1 by 1.
            m_view->OnSize(std::max(client.right - client.left, 1),
                           std::max(client.bottom - client.top, 1));
        }
        doc = m_doc.get();
    }
    CTarvView* view = nullptr;
    // The active view may belong to another document, so it is taken only if it is in this one's
    // list; otherwise the first view serves.
    for (CTarvView* v : doc->GetViews())
        if (v == CTarvDoc::GetActiveView())
            view = v;
    if (!view && !doc->GetViews().empty())
        view = doc->GetViews().front();
    if (!view)
        return plan;
    // The previous value is kept and put back, not simply reset to 0.
    const std::int16_t framePreview = frame ? frame->m_previewDrawing : 0;
    if (frame)
        frame->m_previewDrawing = 1;
    // The readers fit the camera to the file; every camera word comes back afterwards, the
    // previous camera of Zoom Previous included.
    const ViewCameraSnapshot saved(*view);
    view->preview = 1;
    const bool drawn = DrawThumbnail(*doc, path, dc, client);
    view->preview = 0;
    saved.Restore(*view);
    if (drawn && plan.kind == PreviewKind::DrawAndWriteFile) {
        CTarvApp& app = GetTarvApp();
        // The file is written from the surface of the application's preview context, not from dc,
        // and with the drawing's palette only if one was created.
        if (app.PreviewDC)
            if (const DCBitmap* picture = app.PreviewDC->GetSurface())
                WriteBitmapFile(*picture, plan.picture,
                                doc->IsPaletteCreated() ? &doc->GetPalette() : nullptr);
    }
    if (frame)
        frame->m_previewDrawing = framePreview;
    // A drawn ".tv3" or an unreadable file leaves no picture, so Paint only fills the area.
    // Otherwise Paint reads back the file just written.
    if (plan.kind == PreviewKind::DrawDrawing || !drawn)
        plan.picture.clear();
    return plan;
}

void CDrawingPreview::Paint(const PreviewPlan& plan, DeviceContext& dc, const DCRect& client)
{
    // Filled first, so the area is plain grey whenever the picture is missing or cannot be read.
    dc.FillRect(client, DCBrush{false, 0xC0C0C0});
    if (plan.picture.empty())
        return;
    PackedDib dib;
    if (!ReadBitmapFile(plan.picture, dib))
        return;
    // A DIB stored top-down has a negative height, but the source rectangle needs the positive
    // one.
    const int height = std::abs(DibHeight(dib));
    PaintDib(dc, client, dib, DCRect{0, 0, DibWidth(dib), height}, nullptr);
}
