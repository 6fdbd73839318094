// The headless view and main windows and the main window in force.
#include "doc/AppSeams.h"

#include <algorithm>

#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "doc/DocTemplate.h"

namespace {

HeadlessMainWindow g_headlessMainWindow;
// Null means that no window has been set, and GetMainWindowPort then falls back to
// g_headlessMainWindow, so its callers can use the reference without a test.
MainWindowPort* g_mainWindow = nullptr;

} // namespace

MainWindowPort& GetMainWindowPort()
{
    return g_mainWindow ? *g_mainWindow : g_headlessMainWindow;
}

// Keeps the pointer without owning it: the port must outlive its use here. Passing null brings the
// headless window back.
void SetMainWindowPort(MainWindowPort* port) { g_mainWindow = port; }

bool HeadlessMainWindow::CreateFrameWindows(CTarvFrame& frame)
{
    frame.SetWindows(nullptr, nullptr);
    return true;
}

CTarvFrame* HeadlessMainWindow::GetActiveFrame()
{
    CTarvDocTemplate* docTemplate = GetDocTemplate();
    return docTemplate ? docTemplate->lastActivated : nullptr;
}

// ---- headless view window ----

void HeadlessViewWindow::Invalidate(const DCRect* rect, bool eraseIt)
{
    const DCSize size = m_view.GetClientSize();
    DCRect whole{0, 0, size.cx, size.cy};
    // No rectangle means the whole client area. A given one is clipped to it: in a 100 x 50
    // client, {-5, 10, 120, 80} becomes {0, 10, 100, 50}.
    DCRect part = rect ? *rect : whole;
    part.left = std::max(part.left, 0);
    part.top = std::max(part.top, 0);
    part.right = std::min(part.right, size.cx);
    part.bottom = std::min(part.bottom, size.cy);
    if (!part.IsEmpty())
        invalid.Unite(part);
    erase = erase || eraseIt;
}

void HeadlessViewWindow::UpdateWindow()
{
    ++updates;
    if (invalid.IsEmpty())
        return;
    // Region and flag are taken and cleared before OnPaint, so an Invalidate made while painting
    // is kept for the next UpdateWindow.
    DCRegion region = invalid;
    const bool eraseIt = erase;
    invalid = DCRegion();
    erase = false;
    m_view.OnPaint(region, eraseIt);
}

void HeadlessViewWindow::SetScrollSizes(DCSize totalSize, DCSize pageSize, DCSize lineSize)
{
    total = totalSize;
    page = pageSize;
    line = lineSize;
}

bool HeadlessViewWindow::GetCursorClientPos(DCPoint& pos)
{
    if (!cursor)
        return false;
    pos = *cursor;
    return true;
}
