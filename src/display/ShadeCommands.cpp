// The shading commands: Shade and QShade over the whole view, ShadeSec and QShadeSec over a
// section, each under the Cancel dialog, then the texts and dimensions the options ask for.
#include "display/ShadeCommands.h"

#include <algorithm>

#include "commands/PictureCommands.h"
#include "display/CTarvShade.h"
#include "display/KeyframeTemplates.h"
#include "display/SlideShows.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "doc/CTarvZoom.h"
#include "platform/MainWindowPort.h"
#include "platform/WindowPorts.h"

namespace {

// Texts and dimensions go over the picture as the shading options say.
void DrawTextsAndDimensions(CTarvDoc& doc, CTarvView& view, const double* window)
{
    const CTarvApp& app = GetTarvApp();
    if (!app.ShadeShowTexts && !app.ShadeShowDimensions)
        return;
    DeviceContext* dc = view.GetScreenDC();
    if (!dc)
        return;
    // The running command serves as the filter for this one pass over the entities: 10347 with
    // both options on, 10345 with texts alone, 10346 with dimensions alone. The id found here is
    // put back after the drawing, so the shading command carries on under its own.
    const std::uint16_t running = doc.GetRunningCommand();
    const std::uint16_t filter = app.ShadeShowTexts && app.ShadeShowDimensions
                                     ? 10347
                                     : (app.ShadeShowTexts ? 10345 : 10346);
    doc.SetRunningCommand(filter);
    // The flag is borrowed for this pass and restored below. EndBitmapMirror is tied to a
    // successful BeginBitmapMirror through the flag, so the old value may come back only after
    // that test.
    const std::int16_t into = doc.drawIntoBitmaps;
    doc.drawIntoBitmaps = view.BeginBitmapMirror() ? 1 : 0;
    double clip[4];
    // A section keeps the texts inside its own window; without one the whole client area is the
    // clip, in the same order of left, top, right, bottom.
    if (window) {
        std::copy_n(window, 4, clip);
    } else {
        const DCSize size = view.GetClientSize();
        CTarvView::RectToDoubleRect(DCRect{0, 0, size.cx, size.cy}, clip);
    }
    doc.DrawEntities(*dc, view, clip);
    if (doc.drawIntoBitmaps)
        view.EndBitmapMirror();
    doc.drawIntoBitmaps = into;
    doc.SetRunningCommand(running);
    if (ViewWindow* w = view.GetWindow())
        w->ScreenChanged();
}

// Returns Render's result, and 0 leaves the picture without texts. A null view is passed on to
// Render as it is, while the texts then go onto the active view.
int RenderUnderCancelDialog(CTarvDoc& doc, CTarvView* view, const double* window)
{
    MainWindowPort& mainWindow = GetMainWindowPort();
    // Cleared before rendering, as an abort word still set from an earlier job would count against
    // this one.
    if (CMainFrame* frame = GetMainFrame())
        frame->m_abort = 0;
    mainWindow.BeginCancelDialog(doc);
    CTarvShade shade(&doc);
    const int result = shade.Render(nullptr, view, window);
    mainWindow.EndCancelDialog(doc);
    if (CTarvView* shown = view ? view : CTarvDoc::GetActiveView(); shown && result)
        DrawTextsAndDimensions(doc, *shown, window);
    return result;
}

int RunWholeView(CTarvDoc& doc, std::uint16_t, std::uint32_t, PointRecord*, int)
{
    return RenderUnderCancelDialog(doc, nullptr, nullptr);
}

// The first two points are opposite corners of the section. With fewer points, no points or no
// active view, the whole view is shaded instead.
int RunSection(CTarvDoc& doc, std::uint16_t, std::uint32_t, PointRecord* points, int count)
{
    CTarvView* view = CTarvDoc::GetActiveView();
    if (count < 2 || !view || !points)
        return RenderUnderCancelDialog(doc, nullptr, nullptr);
    double a[3], b[3];
    view->WorldToView(points[0], a);
    view->WorldToView(points[1], b);
    // The corners may be picked in any order: view points (300, 50) and (100, 200) give the window
    // 100, 50, 300, 200.
    const double window[4] = {std::min(a[0], b[0]), std::min(a[1], b[1]), std::max(a[0], b[0]),
                              std::max(a[1], b[1])};
    return RenderUnderCancelDialog(doc, view, window);
}

// The option dialogs leave the shading or hidden-line command to run next.
int RunHiddenLineOptions(CTarvDoc& doc, std::uint16_t, std::uint32_t, PointRecord*, int)
{
    return CTarvZoom(doc).OnHiddenLineOptions();
}

int RunShadingOptions(CTarvDoc& doc, std::uint16_t, std::uint32_t, PointRecord*, int)
{
    return CTarvZoom(doc).OnShadingOptions();
}

// The end of an animation definition; pictures asked for in its save dialog follow.
int RunEndAnimation(CTarvDoc& doc, std::uint16_t, std::uint32_t, PointRecord*, int)
{
    // The follow-up is left as the pending command rather than run here, and only when the
    // template was written and its pictures were asked for.
    const int written = SaveKeyframeTemplate(doc);
    CTarvApp& app = GetTarvApp();
    if (written && app.AnimationFollowUp)
        app.PendingCommand = kCmdMakeSlidesFollowUp;
    return written;
}

int RunMakeSlides(CTarvDoc& doc, std::uint16_t id, std::uint32_t, PointRecord*, int)
{
    return CreateSlideShowCommand(id, doc);
}

int RunPlaySlides(CTarvDoc& doc, std::uint16_t, std::uint32_t, PointRecord*, int)
{
    return PlaySlideShow(doc);
}

const ShadingCommandRow kShadingRows[] = {
    {10013, &RunWholeView},
    {10014, &RunWholeView},
    {10296, &RunSection},
    {10297, &RunSection},
    {10298, &RunHiddenLineOptions},
    {10299, &RunShadingOptions},
    {10020, &RunPictureCommand}, // Hide: the hidden-surface picture, then the hidden lines
    {10208, &RunPictureCommand}, // SaveBMP
    {10295, &RunPictureCommand}, // HideSec
    {10317, &RunEndAnimation},
    {10343, &RunEndAnimation},
    {10344, &RunMakeSlides},
    {10348, &RunMakeSlides},
    {10316, &RunPlaySlides},
};

} // namespace

std::span<const ShadingCommandRow> GetShadingCommandTable()
{
    return kShadingRows;
}

int RunShadingCommand(CTarvDoc& doc, std::uint16_t id, std::uint32_t arg, PointRecord* points,
                      int count)
{
    // The first row with the id wins, so an id entered twice would run its earlier worker.
    for (const ShadingCommandRow& row : kShadingRows)
        if (row.id == id && row.worker)
            return row.worker(doc, id, arg, points, count);
    return 0;
}
