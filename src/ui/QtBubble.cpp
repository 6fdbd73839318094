// The tool tips' bubble: our own small yellow window, shared by every bar of the program.
#include "ui/QtBubble.h"
#include "ui/ToolBarWindows.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <map>

#include "doc/CMainFrame.h"
#include "platform/TextCodec.h"
#include "platform/TimerService.h"
#include "resources/Strings.h"

namespace {

// Shows one yellow tool tip window and feeds the state that drives it. The bubble, its timers and
// a ToolTipState built on both are made together at the first Tips() call and shared from then on.
// Mouse events of tracked controls go through one event filter into that state, which is handed
// the bubble and the timers to work with. A routine run when the application object goes deletes
// the set, so first use needs a living application.
QFont BubbleFont()
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

// Qt's timers for the tips' delay and settle wait.
class QtTipTimers : public TimerService {
public:
    void SetTimer(int id, int ms, std::function<void()> callback) override
    {
        // A new id gets a null entry here, which is filled in place; a known id reuses its timer.
        QTimer*& timer = m_timers[id];
        if (!timer)
            timer = new QTimer;
        // A reused timer still holds its earlier callback; without this both would run at each
        // timeout.
        timer->disconnect();
        QObject::connect(timer, &QTimer::timeout, std::move(callback));
        // Starting a running timer restarts its wait. The timer is not single-shot, so the
        // callback repeats every `ms` until KillTimer.
        timer->start(ms);
    }
    void KillTimer(int id) override
    {
        // find() keeps an unknown id from adding a null entry. A stopped timer stays in the map
        // for the next SetTimer.
        auto it = m_timers.find(id);
        if (it != m_timers.end())
            it->second->stop();
    }
    ~QtTipTimers() override
    {
        for (auto& [id, timer] : m_timers)
            delete timer;
    }

private:
    std::map<int, QTimer*> m_timers;
};

} // namespace

CBubble::CBubble() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFont(BubbleFont());
}

void CBubble::HideBubble() { hide(); }

DCSize CBubble::SetBubbleText(const std::string& text)
{
    m_text = QString::fromStdString(Cp1252ToUtf8(text));
    const QFontMetrics metrics(font());
    // Leaves 3 pixels on each side of the centred text: a text 50 wide and 13 high gives a window
    // of 56 by 19.
    resize(6 + metrics.horizontalAdvance(m_text), 6 + metrics.height());
    update();
    return {width(), height()};
}

void CBubble::MoveBubble(DCPoint topLeft) { move(topLeft.x, topLeft.y); }

void CBubble::ShowBubble()
{
    show();
    raise();
}

void CBubble::SetMessageString(unsigned id)
{
    if (CMainFrame* frame = GetMainFrame())
        frame->OnSetMessageString(id);
}

void CBubble::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(255, 255, 112));
    p.setPen(Qt::black);
    // The one-pixel pen draws its right and bottom lines at x + width and y + height, so the
    // rectangle shrinks by one to keep them inside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.drawText(rect(), Qt::AlignCenter, m_text);
}

namespace {

// The bubble, its timers and its state live until the application object goes.
struct SharedTips {
    CBubble bubble;
    QtTipTimers timers;
    // Must stay the last member: it takes the two above, so it is built after them and destroyed
    // before them.
    ToolTipState state{bubble, timers, [](unsigned id) { return LoadResString(id); }};
};

SharedTips* g_tips = nullptr;

void DropSharedTips()
{
    delete g_tips;
    g_tips = nullptr;
}

SharedTips& Tips()
{
    if (!g_tips) {
        g_tips = new SharedTips;
        if (QScreen* screen = QGuiApplication::primaryScreen())
            g_tips->state.SetScreenWidth(screen->geometry().width());
        // Qt runs this from the application's destructor, so the bubble, a widget, does not
        // outlive the application.
        qAddPostRoutine(DropSharedTips);
        InstallToolTipHooks();
    }
    return *g_tips;
}

} // namespace

CBubble& SharedBubble() { return Tips().bubble; }

ToolTipState& SharedToolTips()
{
    ToolTipState& tips = Tips().state;
    // The option is read again at each access, so a change takes effect with the next mouse event.
    // Without a frame the last setting stays.
    if (CMainFrame* frame = GetMainFrame())
        tips.SetEnabled(frame->m_toolTips != 0);
    return tips;
}

void CancelToolTip() { SharedToolTips().Cancel(); }

namespace {

// Feeds the shared tip state from the mouse over tracked child controls.
class ControlTipFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* control = qobject_cast<QWidget*>(watched);
        if (!control)
            return false;
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::MouseMove: {
            // A floating box never is the active window: its owner's activity counts.
            QWidget* window = control->window();
            QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
            // No active window at all also counts as active.
            const bool active = QApplication::activeWindow() == nullptr ||
                                window->isActiveWindow() || (owner && owner->isActiveWindow());
            QWidget* focus = QApplication::focusWidget();
            // True when the focus sits in another child of the same parent, not in the control
            // itself.
            const bool focusInBar = focus && control->parentWidget() &&
                                    control->parentWidget()->isAncestorOf(focus) &&
                                    focus != control;
            const QPoint topLeft = control->mapToGlobal(QPoint(0, 0));
            const DCRect rect{topLeft.x(), topLeft.y(), topLeft.x() + control->width(),
                              topLeft.y() + control->height()};
            const QPoint cursor = QCursor::pos();
            SharedToolTips().ControlMouseMove(active, focusInBar, UnderMouse::ThisBar,
                                              control->property("tipControl").toInt(), rect,
                                              {cursor.x(), cursor.y()});
            break;
        }
        case QEvent::Leave: SharedToolTips().Cancel(); break;
        case QEvent::MouseButtonPress: SharedToolTips().KeyOrClick(); break;
        default: break;
        }
        // Events are only watched; returning true would keep them from the control.
        return false;
    }
};

} // namespace

void TrackControlTip(QWidget* control, int controlId)
{
    // One filter serves every control; the id set below tells it which one it is watching.
    static ControlTipFilter* filter = new ControlTipFilter(QCoreApplication::instance());
    control->setProperty("tipControl", controlId);
    control->setAttribute(Qt::WA_Hover);
    control->installEventFilter(filter);
}
