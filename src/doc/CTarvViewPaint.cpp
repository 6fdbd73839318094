// View painting: the off-screen bitmap's fast, rebuild and grow paths, regeneration,
// document updates, resizing and erasing.
#include "doc/CTarvView.h"

#include <algorithm>

#include "commands/CommandEngine.h"
#include "commands/Feedback.h"
#include "doc/AppSeams.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "platform/EmbeddingHost.h"

namespace {

constexpr ColorRef kButtonFaceColor = 0xC0C0C0;

// Returns the smallest rectangle that holds both. An empty one is left out, otherwise its corners
// would stretch the result: {0,0,0,0} with {10,10,50,50} gives {10,10,50,50}, not {0,0,50,50}. Two
// empty ones give an empty one, which the grow path tests for.
DCRect UnionRect(const DCRect& a, const DCRect& b)
{
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

ColorRef Background() { return GetTarvApp().BackgroundColor; }

} // namespace

void CTarvView::AttachMemoryDC(DeviceContext* bitmap)
{
    // Pixel (0, 0) of the bitmap is the drawing rectangle's top-left client pixel; whoever
    // mirrors into it subtracts that corner itself, so the surface keeps a zero origin.
    if (bitmap)
        bitmap->SetViewportOrg(0, 0);
    m_memoryAttached = bitmap != nullptr;
}

// Takes ownership and frees the bitmap held before. The returned pointer is borrowed and goes
// stale as soon as m_offscreen is replaced or discarded.
DeviceContext* CTarvView::AttachOffscreenBitmap(std::unique_ptr<DeviceContext> bitmap)
{
    m_offscreen = std::move(bitmap);
    AttachMemoryDC(m_offscreen.get());
    return m_offscreen.get();
}

void CTarvView::DetachMemoryDC()
{
    // The grow path in OnDraw leaves a clip region on the bitmap that admits only the new area. It
    // has to go with the detachment, or later mirrored drawing would miss the rest of the bitmap.
    if (m_offscreen)
        m_offscreen->SelectClipRegion(nullptr);
    m_memoryAttached = false;
}

// Returns the bitmap for drawing that goes to the screen at the same time, or null when there is
// nothing to mirror into. A non-null result is to be followed by EndBitmapMirror.
DeviceContext* CTarvView::BeginBitmapMirror()
{
    if (!bitmapDisplay || preview || !m_offscreen)
        return nullptr;
    AttachMemoryDC(m_offscreen.get());
    return m_offscreen.get();
}

void CTarvView::EndBitmapMirror() { DetachMemoryDC(); }

// The rectangle set by SetClipRect is not reset here, which is why OnDraw tests m_offscreen before
// it trusts GetClipRect.
void CTarvView::DiscardOffscreenBitmap()
{
    m_offscreen.reset();
    m_memoryAttached = false;
}

void CTarvView::ClearOffscreenBitmap()
{
    if (!m_offscreen)
        return;
    const DCSize size = m_offscreen->GetDeviceSize();
    FillBackground(*m_offscreen, DCRect{0, 0, size.cx, size.cy});
}

// Call this once this view's own picture is current: it resets the state that marks bitmaps as
// stale. The others lose their bitmaps first, because with the state at 0 they would otherwise
// copy an old picture on the fast path.
void CTarvView::TakeBitmapState()
{
    // The document's word stands for every view: the others' bitmaps are as stale as this
    // one was, so they go too and their next paints draw afresh.
    if (m_document->bitmapState == 1)
        for (CTarvView* other : m_document->GetViews())
            if (other && other != this)
                other->DiscardOffscreenBitmap();
    m_document->bitmapState = 0;
}

void CTarvView::FinishPaint(DeviceContext& dc)
{
    // After a full copy on the fast path the clip region is empty, so the marks would not show
    // unless it is lifted first.
    dc.SelectClipRegion(nullptr);
    DrawReferencePointsInView(*this, dc, 1, *m_document);
    DrawCursorMarkInView(*this, cursorPoint, &dc);
}

void CTarvView::FillBackground(DeviceContext& dc, const DCRect& rect)
{
    dc.FillRect(rect, DCBrush{false, Background()});
}

void CTarvView::OnPaint(const DCRegion& invalid, bool erase)
{
    // A regeneration under way covers every pixel and shows the screen when it is done.
    if (!m_screen || invalid.IsEmpty() || m_regenerating)
        return;
    m_screen->SelectClipRegion(&invalid);
    if (erase)
        OnEraseBkgnd(*m_screen);
    OnDraw(*m_screen);
    // OnDraw returns early while drawing is held or printing runs and then leaves the clip in
    // place, so it is lifted here as well.
    m_screen->SelectClipRegion(nullptr);
}

// Paints what the clip region of dc admits. A current bitmap is copied, a stale one (bitmapState
// 1) is rebuilt, and one that covers too little is grown; the last two draw the entities to dc and
// the bitmap in one pass. Without bitmapDisplay the entities go to dc alone.
void CTarvView::OnDraw(DeviceContext& dc)
{
    CTarvApp& app = GetTarvApp();
    if (app.PrintingBusy || preview || drawingHeld || !m_document)
        return;
    CTarvDoc& doc = *m_document;
    if (doc.hasServerItem && doc.GetEntityCount() > 0) {
        GetEmbeddingHost().NotifyItemChanged(doc);
        // The item draws the picture the window shows, from the window's origin.
        const DCPoint origin = dc.GetViewportOrg();
        doc.itemOriginSet = 1;
        doc.itemOriginX = std::int16_t(-origin.x);
        doc.itemOriginY = std::int16_t(-origin.y);
    }
    if (doc.IsPaletteCreated()) {
        dc.SelectPalette(doc.GetPalette());
        dc.RealizePalette();
    }

    // Fast path: copy what the bitmap covers; draw only what is left.
    if (doc.bitmapState == 0 && bitmapDisplay && m_offscreen) {
        DCRect r;
        GetClipRect(&r);
        if (!r.IsEmpty()) {
            // The bitmap's pixel (0, 0) belongs at the corner of r. Taking r out of the clip
            // leaves the uncovered rest: with r {0,0,800,600} and a paint of {0,0,1000,600},
            // {800,0,1000,600} remains to be drawn. If nothing remains, or the exclusion fails,
            // the paint ends here.
            dc.BitBlt(r.left, r.top, r.Width(), r.Height(), *m_offscreen, 0, 0, SRCCOPY);
            const int kind = dc.ExcludeClipRect(r);
            if (kind == NULLREGION || kind == RGN_ERROR) {
                FinishPaint(dc);
                return;
            }
        }
    }

    DCRect c;
    dc.GetClipBox(c);
    if (bitmapDisplay && doc.bitmapState == 1) {
        // Rebuild the bitmap over what is to be painted.
        m_offscreen = GetDeviceContextFactory().CreateRasterDC(std::max(c.Width(), 0),
                                                               std::max(c.Height(), 0));
        // The bitmap covers just the painted part, which may be less than the window; a later
        // paint outside it takes the grow path.
        SetClipRect(c);
        if (m_offscreen) {
            if (doc.IsPaletteCreated())
                m_offscreen->SelectPalette(doc.GetPalette());
            FillBackground(*m_offscreen, DCRect{0, 0, c.Width(), c.Height()});
        }
        AttachMemoryDC(m_offscreen.get());
        doc.drawIntoBitmaps = m_offscreen ? 1 : 0;
    } else if (bitmapDisplay) {
        // Grow: keep the old picture, draw only where the old bitmap did not reach.
        DCRect o;
        GetClipRect(&o);
        if (!m_offscreen)
            o = DCRect{};
        // With an old bitmap over {0,0,800,600} and {800,600,1000,700} to paint, the union is
        // {0,0,1000,700}. It also holds corners that neither rectangle covers, and these must be
        // drawn too.
        const DCRect u = UnionRect(c, o);
        if (u.IsEmpty()) {
            AttachMemoryDC(nullptr);
            doc.drawIntoBitmaps = 0;
        } else {
            std::unique_ptr<DeviceContext> grown =
                GetDeviceContextFactory().CreateRasterDC(u.Width(), u.Height());
            if (grown) {
                if (doc.IsPaletteCreated())
                    grown->SelectPalette(doc.GetPalette());
                FillBackground(*grown, DCRect{0, 0, u.Width(), u.Height()});
                if (m_offscreen && !o.IsEmpty())
                    grown->BitBlt(o.left - u.left, o.top - u.top, o.Width(), o.Height(),
                                  *m_offscreen, 0, 0, SRCCOPY);
            }
            m_offscreen = std::move(grown);
            SetClipRect(u);
            doc.drawIntoBitmaps = m_offscreen ? 1 : 0;
            if (m_offscreen) {
                // Only the area outside the old picture may be drawn in the bitmap. c widens to
                // the bounds of that area, back in client coordinates, so that entities outside
                // the painted part but inside the new bitmap are drawn as well.
                DCRegion fresh(DCRect{0, 0, u.Width(), u.Height()});
                if (!o.IsEmpty())
                    fresh.Subtract(DCRect{o.left - u.left, o.top - u.top, o.right - u.left,
                                          o.bottom - u.top});
                m_offscreen->SelectClipRegion(&fresh);
                DCRect box = fresh.BoundingBox();
                c = DCRect{box.left + u.left, box.top + u.top, box.right + u.left,
                           box.bottom + u.top};
            }
            AttachMemoryDC(m_offscreen.get());
        }
    }

    if (doc.IsPaletteCreated() && doc.GetRunningCommand() != 10013) {
        dc.SelectPalette(doc.GetPalette());
        dc.RealizePalette();
    }
    double clip[4];
    RectToDoubleRect(c, clip);
    doc.DrawEntities(dc, *this, clip);

    if (bitmapDisplay) {
        DetachMemoryDC();
        doc.drawIntoBitmaps = 0;
        TakeBitmapState();
    }
    FinishPaint(dc);
}

// Draws the whole picture afresh. Without a bitmap it only has the window repaint itself at once;
// with one it draws target and new bitmap directly, without passing through OnPaint.
void CTarvView::RegenerateWholeView()
{
    if (!m_document || drawingHeld)
        return;
    CTarvDoc& doc = *m_document;
    if (!bitmapDisplay) {
        if (m_window) {
            m_window->Invalidate(nullptr, true);
            m_window->UpdateWindow();
        }
        return;
    }
    DeviceContext* target = nullptr;
    DCRect r;
    if (preview) {
        target = previewTarget;
        r = previewRect;
    } else {
        target = m_screen.get();
        if (target) {
            // A clip left from an earlier paint would shrink the box; lifted first, it gives the
            // whole surface.
            target->SelectClipRegion(nullptr);
            target->GetClipBox(r);
        }
    }
    if (!target)
        return;
    target->SelectClipRegion(nullptr);
    if (doc.IsPaletteCreated()) {
        target->SelectPalette(doc.GetPalette());
        target->RealizePalette();
    }
    m_offscreen = GetDeviceContextFactory().CreateRasterDC(std::max(r.Width(), 0),
                                                           std::max(r.Height(), 0));
    SetClipRect(r);
    AttachMemoryDC(m_offscreen.get());
    FillBackground(*target, r);
    doc.drawIntoBitmaps = m_offscreen ? 1 : 0;
    if (m_offscreen) {
        if (doc.IsPaletteCreated())
            m_offscreen->SelectPalette(doc.GetPalette());
        m_offscreen->FillRect(DCRect{0, 0, r.Width(), r.Height()},
                              DCBrush{false, preview ? kButtonFaceColor : Background()});
    }
    double clip[4];
    RectToDoubleRect(r, clip);
    // Drawing pumps events, so a paint can arrive in the middle of it. The flag makes OnPaint
    // ignore it; a preview draws to another target and does not raise it.
    m_regenerating = !preview;
    doc.DrawEntities(*target, *this, clip);
    m_regenerating = false;
    DrawReferencePointsInView(*this, *target, 1, doc);
    if (!preview)
        DrawCursorMarkInView(*this, cursorPoint, target);
    DetachMemoryDC();
    doc.drawIntoBitmaps = 0;
    TakeBitmapState();
    if (m_window && !preview)
        m_window->ScreenChanged();
}

void CTarvView::SetBitmapDisplay(int flag)
{
    if (flag) {
        bitmapDisplay = 1;
        RegenerateWholeView();
        return;
    }
    bitmapDisplay = 0;
    DiscardOffscreenBitmap();
}

void CTarvView::OnUpdate(CTarvView* sender, const PointRecord* hintBox, int hintWidth)
{
    (void)sender;
    if (!m_window)
        return;
    if (!hintBox) {
        m_window->Invalidate(nullptr, true);
        return;
    }
    // The margin is in pixels on each side: {100,100,140,120} with a width of 3 becomes
    // {97,97,143,123}.
    DCRect rect;
    ProjectBoxToClientRect(hintBox[0], hintBox[1], rect);
    rect.left -= hintWidth;
    rect.top -= hintWidth;
    rect.right += hintWidth;
    rect.bottom += hintWidth;
    m_window->Invalidate(&rect, false);
    m_window->UpdateWindow();
}

void CTarvView::OnSize(int width, int height)
{
    UpdateScrollSizes();
    if (!scrollBarsShown && m_window)
        m_window->ShowScrollBars(false);
    width = std::max(width, 0);
    height = std::max(height, 0);
    // Taken before the centre changes: from 800 x 600 to 1000 x 700 the centre goes from (400,
    // 300) to (500, 350), and the old picture is copied 100 pixels right and 50 down.
    const int oldX = TruncateCenter(windowCenterX);
    const int oldY = TruncateCenter(windowCenterY);
    if (shown && width > 0 && height > 0) {
        windowCenterX = double(width / 2);
        windowCenterY = double(height / 2);
        BuildViewMatrix();
    }
    if (!m_screen || m_clientSize.cx != width || m_clientSize.cy != height) {
        std::unique_ptr<DeviceContext> screen =
            GetDeviceContextFactory().CreateRasterDC(width, height);
        if (screen) {
            // The picture hangs on the window centre: what was shown moves with it until
            // the paint below has drawn the window afresh.
            screen->FillRect(DCRect{0, 0, width, height}, DCBrush{false, Background()});
            if (m_screen)
                screen->BitBlt(TruncateCenter(windowCenterX) - oldX,
                               TruncateCenter(windowCenterY) - oldY, m_clientSize.cx,
                               m_clientSize.cy, *m_screen, 0, 0, SRCCOPY);
        }
        // Without a surface OnPaint does nothing, and the next OnSize tries again even at the same
        // size.
        m_screen = std::move(screen);
        m_clientSize = {width, height};
        // The bitmap covers what it still can; the paint copies it and draws the rest.
        if (m_window && width > 0 && height > 0)
            m_window->Invalidate(nullptr, true);
    }
}

bool CTarvView::OnEraseBkgnd(DeviceContext& dc)
{
    DCRect box;
    dc.GetClipBox(box);
    if (m_document && m_document->IsPaletteCreated()) {
        dc.SelectPalette(m_document->GetPalette());
        dc.RealizePalette();
    }
    FillBackground(dc, box);
    return true;
}
