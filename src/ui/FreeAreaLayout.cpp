// The drawing frames laid out again when docked bars or fixed bars change the free client area.
#include "ui/FreeAreaLayout.h"

#include <algorithm>

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVariant>

int ScaleEdge(int edge, int before, int after)
{
    if (before <= 0 || after <= 0)
        return edge;
    return int((long long)edge * after / before);
}

QRect ScaleFrameRect(const QRect& frame, QSize before, QSize after)
{
    // Both edges scale, so neighbours that met keep meeting.
    const int left = ScaleEdge(frame.left(), before.width(), after.width());
    const int top = ScaleEdge(frame.top(), before.height(), after.height());
    const int right = ScaleEdge(frame.left() + frame.width(), before.width(), after.width());
    const int bottom = ScaleEdge(frame.top() + frame.height(), before.height(), after.height());
    return QRect(left, top, std::max(right - left, 1), std::max(bottom - top, 1));
}

namespace {

// Each frame keeps the place it had before the first fit and the area it had it in, so a
// bar docked and undocked again gives the frame back its very pixels.
const char* const kBaseRect = "tarvBaseRect";
const char* const kBaseArea = "tarvBaseArea";
const char* const kFitRect = "tarvFitRect";
// A maximised or minimised frame: the area its normal place belongs to.
const char* const kStateArea = "tarvStateArea";

// A frame restored after the area changed under it comes back inside the new area.
void WatchRestore(QMdiSubWindow* frame, QMdiArea* area)
{
    if (frame->property("tarvWatched").toBool())
        return;
    frame->setProperty("tarvWatched", true);
    QObject::connect(frame, &QMdiSubWindow::windowStateChanged, frame,
                     [frame, area](Qt::WindowStates, Qt::WindowStates now) {
                         if (now & (Qt::WindowMaximized | Qt::WindowMinimized))
                             return;
                         const QSize then = frame->property(kStateArea).toSize();
                         frame->setProperty(kStateArea, QVariant());
                         const QSize current = area->viewport()->size();
                         if (then.isEmpty() || then == current)
                             return;
                         const QRect fitted = ScaleFrameRect(frame->geometry(), then, current);
                         frame->setProperty(kBaseRect, frame->geometry());
                         frame->setProperty(kBaseArea, then);
                         frame->setProperty(kFitRect, fitted);
                         frame->setGeometry(fitted);
                     });
}

} // namespace

void FitFramesToArea(QMdiArea& area, QSize before)
{
    const QSize after = area.viewport()->size();
    if (after == before || before.isEmpty() || after.isEmpty())
        return;
    for (QMdiSubWindow* frame : area.subWindowList(QMdiArea::CreationOrder)) {
        if (frame->isMaximized() || frame->isMinimized()) {
            WatchRestore(frame, &area);
            if (!frame->property(kStateArea).isValid())
                frame->setProperty(kStateArea, before);
            continue;
        }
        // A frame moved or sized since the last fit starts from where it is now.
        if (frame->property(kFitRect).toRect() != frame->geometry() ||
            !frame->property(kBaseArea).isValid()) {
            frame->setProperty(kBaseRect, frame->geometry());
            frame->setProperty(kBaseArea, before);
        }
        const QRect fitted = ScaleFrameRect(frame->property(kBaseRect).toRect(),
                                            frame->property(kBaseArea).toSize(), after);
        frame->setProperty(kFitRect, fitted);
        frame->setGeometry(fitted);
    }
}

QSize FreeAreaSize(QMainWindow& window)
{
    QMdiArea* area = window.findChild<QMdiArea*>();
    return area ? area->viewport()->size() : QSize();
}

void RecalcLayoutKeepingViews(QMainWindow& window, std::optional<QSize> areaBefore)
{
    QMdiArea* area = window.findChild<QMdiArea*>();
    const QSize before = areaBefore ? *areaBefore : FreeAreaSize(window);
    // A bar just shown or removed may have only posted its layout request: lay out now.
    QCoreApplication::sendPostedEvents(&window, QEvent::LayoutRequest);
    if (QLayout* layout = window.layout()) {
        layout->invalidate();
        layout->activate();
    }
    if (QWidget* central = window.centralWidget())
        if (QLayout* layout = central->layout())
            layout->activate();
    if (area && window.isVisible())
        FitFramesToArea(*area, before);
}
