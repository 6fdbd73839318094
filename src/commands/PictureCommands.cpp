// The executor's work of Hide, HideSec and SaveBMP, and the point builder of LoadBMP.
#include "commands/PictureCommands.h"

#include <algorithm>

#include "commands/CommandEngine.h"
#include "display/CTarvHide.h"
#include "display/CTarvShade.h"
#include "display/ViewCapture.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "platform/MainWindowPort.h"

namespace {

// Draws a hidden-line view in layers and hands the bitmap work on to its workers.
// RunPictureCommand chooses by id; for Hide and HideSec the shaded picture comes first, the
// hidden-line pass goes over it, and texts and dimensions go on top. The layers are steered
// through the document: its running command tells the renderer and the drawing loop what to draw,
// so a step that changes it has to put it back.
constexpr std::uint16_t kTextsOnly = 10345;
constexpr std::uint16_t kDimensionsOnly = 10346;
constexpr std::uint16_t kTextsAndDimensions = 10347;

// Texts and dimensions go over the hidden-line picture by the drawing loop's filters.
void DrawTextsAndDimensions(CTarvDoc& doc, CTarvView& view, DeviceContext& dc)
{
    const CTarvApp& app = GetTarvApp();
    std::uint16_t filter = 0;
    if (app.HideShowTexts && app.HideShowDimensions)
        filter = kTextsAndDimensions;
    else if (app.HideShowTexts)
        filter = kTextsOnly;
    else if (app.HideShowDimensions)
        filter = kDimensionsOnly;
    if (!filter)
        return;
    // DrawEntities gets no filter argument; it reads the running command, so the filter id stands
    // in for Hide or HideSec during this one call.
    const std::uint16_t running = doc.GetRunningCommand();
    doc.SetRunningCommand(filter);
    // The view's off-screen bitmap takes them too, so that uncovering keeps them.
    const std::int16_t into = doc.drawIntoBitmaps;
    // The flag follows what BeginBitmapMirror reports, and EndBitmapMirror runs just when the
    // mirror was begun.
    doc.drawIntoBitmaps = view.BeginBitmapMirror() ? 1 : 0;
    doc.DrawEntities(dc, view, nullptr);
    if (doc.drawIntoBitmaps)
        view.EndBitmapMirror();
    doc.drawIntoBitmaps = into;
    doc.SetRunningCommand(running);
}

} // namespace

void PaintHiddenSurfacePicture(CTarvDoc& doc, CTarvView& view, const PointRecord* points, int count)
{
    // The running command (Hide or HideSec) makes the renderer draw the faces' visible
    // outlines; a section's two points give the window, else the whole view.
    CTarvShade shade(&doc);
    if (count < 2 || !points) {
        shade.Render(nullptr, nullptr, nullptr);
        return;
    }
    double a[3];
    double b[3];
    view.WorldToView(points[0], a);
    view.WorldToView(points[1], b);
    // The section's corners may be entered in either order: view points (8, 2) and (3, 9) give the
    // window 3, 2, 8, 9.
    const double window[4] = {std::min(a[0], b[0]), std::min(a[1], b[1]), std::max(a[0], b[0]),
                              std::max(a[1], b[1])};
    shade.Render(nullptr, &view, window);
}

int RunHiddenLineCommand(CTarvDoc& doc, std::uint16_t id, const PointRecord* points, int count)
{
    CTarvView* view = ActiveViewOf(doc);
    if (!view)
        return 1;
    if (doc.GetEntityCount() < 2) {
        doc.RedrawAllViews();
        return 1;
    }
    CMainFrame* frame = GetMainFrame();
    // Cleared before the Cancel dialog opens, so that an abort left from an earlier run does not
    // count for this one.
    if (frame)
        frame->m_abort = 0;
    MainWindowPort& mainWindow = GetMainWindowPort();
    mainWindow.BeginCancelDialog(doc);
    // Hide passes a count of 0, so points that came with the command cannot narrow its picture to
    // a section.
    PaintHiddenSurfacePicture(doc, *view, points, id == kCmdHideSec ? count : 0);
    // Without a screen context the line pass is left out, but the Cancel dialog is still ended
    // below.
    if (DeviceContext* screen = view->GetScreenDC()) {
        CTarvHide hide(doc);
        hide.SetSkipSurfaceEdges(true);
        hide.Run(screen, *view, nullptr);
        DrawTextsAndDimensions(doc, *view, *screen);
        if (view->GetWindow())
            view->GetWindow()->ScreenChanged();
    }
    mainWindow.EndCancelDialog(doc);
    return 1;
}

int RunPictureCommand(CTarvDoc& doc, std::uint16_t id, std::uint32_t arg, PointRecord* points,
                      int count)
{
    (void)arg;
    switch (id) {
    case kCmdHide:
    case kCmdHideSec:
        return RunHiddenLineCommand(doc, id, points, count);
    case kCmdSaveBmp:
        return SaveViewAsBitmap(points, count, doc);
    default:
        return 0;
    }
}

int BuildPictureEntity(CTarvDoc& doc, CTarvView* view, std::uint16_t id, PointRecord* points,
                       int count)
{
    (void)view, (void)id;
    return PlacePictureEntity(points, count, doc);
}
