// Which windows are bars for the tool tips, and the application-wide hooks of the tips: a key,
// a click or the mouse leaving every bar ends a tip.
#include "ui/ToolBarWindows.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include "ui/QtBubble.h"

namespace {

bool IsBarClass(const QObject* w)
{
    static const char* const kBars[] = {"CTvToolbox", "CTvBar", "CTvToolBar", "CHorToolbox"};
    for (const char* name : kBars)
        if (w->inherits(name))
            return true;
    return false;
}

class ToolTipHooks : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // The key or click is processed as always; only the tip goes.
            if (SharedToolTips().IsTracking())
                SharedToolTips().KeyOrClick();
            break;
        case QEvent::Leave:
            if (watched->isWidgetType() && SharedToolTips().IsTracking() &&
                IsToolBarWindow(static_cast<QWidget*>(watched), nullptr)) {
                QWidget* under = QApplication::widgetAt(QCursor::pos());
                if (under != &SharedBubble() && !IsToolBarWindow(under, nullptr))
                    CancelToolTip();
            }
            break;
        default:
            break;
        }
        return false;
    }
};

QPointer<ToolTipHooks> g_hooks;

} // namespace

bool IsToolBarWindow(const QWidget* window, const QWidget* bar)
{
    if (!window)
        return false;
    if (bar && bar->isAncestorOf(window))
        return true;
    for (const QWidget* w = window; w; w = w->parentWidget()) {
        if (IsBarClass(w))
            return true;
        if (w->isWindow() && !IsBarClass(w))
            break; // a fly-out's or box's own window ends the walk; so does any other window
    }
    return false;
}

void InstallToolTipHooks()
{
    if (g_hooks || !qApp)
        return;
    g_hooks = new ToolTipHooks(qApp);
    qApp->installEventFilter(g_hooks);
}
