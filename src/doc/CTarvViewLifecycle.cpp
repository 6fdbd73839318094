// The view's first update (scroll sizes, camera, cursor point), activation, centring on the
// drawing, the scroll bars and their toggle (command 10321).
#include "doc/CTarvView.h"

#include "commands/CommandEngine.h"
#include "commands/Feedback.h"
#include "doc/AppSeams.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "platform/ToolWindowPort.h"

namespace {
// The document the main frame activated last; its lists are refreshed only on a change.
const CTarvDoc* g_rememberedDoc = nullptr;
} // namespace

// Must come before OnInitialUpdate, which reads both pointers. Either may be null: the methods
// here test them and fall back to fixed defaults or do nothing.
void CTarvView::Attach(CTarvDoc* doc, ViewWindow* window)
{
    m_document = doc;
    m_window = window;
}

void CTarvView::UpdateScrollSizes()
{
    // Text mapping: one logical unit is one pixel, so the item extent is the total size.
    const int16_t w = m_document ? m_document->itemExtentX : 1500;
    const int16_t h = m_document ? m_document->itemExtentY : 1200;
    // The extents may be negative, so their size is taken, after widening to int. A width of 1500
    // gives a page of 150 and a line of 15.
    scrollTotal = {std::abs(int(w)), std::abs(int(h))};
    const DCSize page{scrollTotal.cx / 10, scrollTotal.cy / 10};
    const DCSize line{page.cx / 10, page.cy / 10};
    if (m_window)
        m_window->SetScrollSizes(scrollTotal, page, line);
}

// The order matters: the camera is set first, the matrix is built from it, and only then can
// ClientToWorld turn the mouse position into the first cursor point.
void CTarvView::OnInitialUpdate()
{
    UpdateScrollSizes();
    SetDefaultCamera(m_document ? m_document->GetUnitsFactor() : 8.0);
    viewKind = 0;

    std::size_t position = 0;
    CTarvView* first = m_document ? m_document->NextView(position) : this;
    const bool isFirst = first == this || first == nullptr;
    // Only the first view of a document opened with the program running as an OLE server takes the
    // camera stored in the document; it replaces the defaults set above.
    if (isFirst && m_document && GetTarvApp().StartedAsOleServer &&
        m_document->documentCameraSet == 1) {
        const NamedView& camera = m_document->documentCamera;
        projection = camera.projection;
        scale = camera.scale;
        elevation = camera.elevation;
        azimuth = camera.azimuth;
        roll = camera.roll;
        target = camera.target;
        eyeOffset = {camera.eyeOffset.x, camera.eyeOffset.y, camera.eyeOffset.z, 1.0};
        backDistance = camera.depthValue;
        frontDistance = camera.stepValue;
    }

    windowCenterX = double(m_clientSize.cx / 2);
    windowCenterY = double(m_clientSize.cy / 2);
    perspectiveRequest = 0;
    BuildViewMatrix();

    if (isFirst) {
        // The centre of the view stands in for the mouse position when there is no window to ask.
        DCPoint mouse{TruncateCenter(windowCenterX), TruncateCenter(windowCenterY)};
        if (m_window)
            m_window->GetCursorClientPos(mouse);
        ClientToWorld(mouse, cursorPoint);
    } else {
        // Later views take over the first view's cursor, so that all views of the document mark
        // the same point.
        cursorPoint = first->cursorPoint;
    }
    pressPoint = cursorPoint;
    shown = 1;
    SavePreviousView();
    CMainFrame* frame = GetMainFrame();
    bitmapDisplay = frame ? frame->m_offScreenBitmap : 1;
    for (int16_t& flag : typedFlags)
        flag = 0;
    if (m_window)
        m_window->SetFocus();
}

void CTarvView::OnActivateView(bool activate, CTarvView* activated, CTarvView* deactivated)
{
    (void)deactivated;
    // The mark is taken off before the tool windows are refreshed and drawn again at the end. Both
    // calls depend on shown, which OnInitialUpdate sets once the cursor point is valid.
    if (shown == 1)
        DrawCursorMarkInView(*this, cursorPoint, nullptr);
    if (shown == 1 && activate && activated) {
        CTarvDoc* doc = activated->GetDocument();
        if (doc && doc != g_rememberedDoc) {
            ToolWindowPort& tools = GetToolWindowPort();
            tools.RepaintColorButton(*doc);
            tools.RefreshMaterialBox(*doc);
            tools.ShowCurrentLayer(*doc);
            tools.FillViewToolCombo(*activated);
            g_rememberedDoc = doc;
        }
        activated->UpdateViewReadouts();
        activated->UpdateViewCombo();
    }
    if (shown == 1)
        DrawCursorMarkInView(*this, cursorPoint, nullptr);
}

void CTarvView::ForgetRememberedDocument(const CTarvDoc* doc)
{
    // A later document could be created at the same address; without this reset it would be taken
    // for the remembered one and its lists would not be refreshed.
    if (g_rememberedDoc == doc)
        g_rememberedDoc = nullptr;
}

void CTarvView::CenterOnDrawing()
{
    if (!m_document)
        return;
    PointRecord box[2];
    m_document->GetDrawingBox(box, 0);
    // Only the target moves, to the middle of the box; the angles and the scale stay as they were.
    target.x = (box[0].x + box[1].x) / 2.0;
    target.y = (box[0].y + box[1].y) / 2.0;
    target.z = (box[0].z + box[1].z) / 2.0;
    BuildViewMatrix();
    RegenerateView();
}

void CTarvView::OnToggleScrollBars()
{
    scrollBarsShown = scrollBarsShown ? 0 : 1;
    if (m_window) {
        m_window->ShowScrollBars(scrollBarsShown != 0);
        m_window->RedrawFrame();
    }
}

void CTarvView::OnScroll(int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return;
    // Scrolling by (dx, dy) moves the picture the other way, as the drawing rectangle does.
    windowCenterX -= dx;
    windowCenterY -= dy;
    BuildViewMatrix();
    RegenerateView();
}

int CTarvView::TruncateCenter(double value) { return int(value); }
