// The view widget: a canvas showing the core view's screen image, and two scroll bars.
#include "app/ViewWidget.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>

#include "doc/CTarvView.h"
#include "platform/qt/QtRasterDC.h"
#include "platform/qt/QtViewRegistry.h"

namespace {

// Ties a core view to a canvas and two scroll bars. ViewCanvas turns Qt's mouse, key, focus and
// size events into calls on the view, and ViewWidget gives the view its window services.
// Invalidate gathers areas in m_coreInvalid and m_erase; the next paint hands them to the view's
// OnPaint and then copies the view's screen image to the canvas. A moved scroll bar reaches the
// view as a difference from m_lastX and m_lastY, which the core's own scroll calls update with the
// bars' signals blocked, so they cause no scroll in return.
unsigned KeyFlags(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    // The bits add up: the left button with Shift gives 1 | 4 = 5. Other buttons and modifiers
    // leave no trace.
    unsigned flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= 1;
    if (buttons & Qt::RightButton)
        flags |= 2;
    if (modifiers & Qt::ShiftModifier)
        flags |= 4;
    if (modifiers & Qt::ControlModifier)
        flags |= 8;
    return flags;
}

// Fractions of a pixel are cut off, not rounded: 12.7 becomes 12.
DCPoint ToPoint(const QPointF& p) { return {int(p.x()), int(p.y())}; }

// Qt keys as virtual-key codes (letters and digits are their ASCII codes).
unsigned VirtualKey(int key)
{
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return unsigned(key);
    switch (key) {
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_End: return 0x23;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Tab: return 0x09;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    default:
        // F5 is four past F1 and gives 0x70 + 4 = 0x74. The 0 below means there is no code, and
        // keyPressEvent then leaves the key to Qt.
        if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
            return unsigned(0x70 + (key - Qt::Key_F1));
        return 0;
    }
}

} // namespace

// The client area: paints the screen image, takes the mouse and the keys.
class ViewCanvas : public QWidget {
public:
    explicit ViewCanvas(ViewWidget& owner) : QWidget(&owner), m_owner(owner)
    {
        // The picture covers the canvas, so Qt need not clear the background first. Mouse tracking
        // brings moves without a pressed button, which OnMouseMove would otherwise miss.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The screen image is the picture: the core paints only what it invalidated, and
        // an uncovered window is shown from the image as it stands.
        CTarvView& view = m_owner.m_view;
        if (!m_owner.m_coreInvalid.isEmpty()) {
            DCRegion region;
            // QRect's right and bottom are the last pixels inside, DCRect's edges lie one beyond:
            // left 10 and width 20 give right() 29, passed as 30.
            for (const QRect& r : m_owner.m_coreInvalid)
                region.Unite(DCRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1});
            const bool erase = m_owner.m_erase;
            // Flag and region are reset before OnPaint, so an area the view invalidates while
            // painting is kept for the next paint.
            m_owner.m_erase = false;
            m_owner.m_coreInvalid = QRegion();
            view.OnPaint(region, erase);
        }
        QPainter painter(this);
        // The whole image is drawn and Qt clips it to the exposed part. Without a screen image
        // nothing is drawn.
        if (DeviceContext* screen = view.GetScreenDC())
            painter.drawImage(QPoint(0, 0), ImageOfDC(*screen));
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        m_owner.m_view.OnSize(width(), height());
        update();
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        m_owner.m_view.OnMouseMove(KeyFlags(e->modifiers(), e->buttons()), ToPoint(e->position()));
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        // A press takes the keyboard focus from a pane, as the view's mouse activation does.
        if (!hasFocus())
            setFocus(Qt::MouseFocusReason);
        const unsigned flags = KeyFlags(e->modifiers(), e->buttons());
        if (e->button() == Qt::LeftButton)
            m_owner.m_view.OnLButtonDown(flags, ToPoint(e->position()));
        else if (e->button() == Qt::RightButton)
            m_owner.m_view.OnRButtonDown(flags, ToPoint(e->position()));
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // On a release Qt's buttons() no longer includes the released button, so the flags lack
        // the left bit here, unlike on a press.
        if (e->button() == Qt::LeftButton)
            m_owner.m_view.OnLButtonUp(KeyFlags(e->modifiers(), e->buttons()),
                                       ToPoint(e->position()));
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        // Qt sends this in place of the second press, so a double click gives the view one
        // OnLButtonDown and one OnLButtonDblClk.
        if (e->button() == Qt::LeftButton)
            m_owner.m_view.OnLButtonDblClk(KeyFlags(e->modifiers(), e->buttons()),
                                           ToPoint(e->position()));
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        const unsigned key = VirtualKey(e->key());
        // The second argument is 1 for auto-repeat and 0 for a first press. Keys without a code go
        // to the base class, which lets the parent have them.
        if (key)
            m_owner.m_view.OnKeyDown(key, unsigned(e->isAutoRepeat()), 0);
        else
            QWidget::keyPressEvent(e);
    }
    void focusInEvent(QFocusEvent* e) override
    {
        QWidget::focusInEvent(e);
        // The 3-D cursor comes back only when the pointer is over the view.
        DCPoint pos;
        const DCSize client = m_owner.m_view.GetClientSize();
        const bool inside = m_owner.GetCursorClientPos(pos) &&
                            DCRect{0, 0, client.cx, client.cy}.Contains(pos.x, pos.y);
        m_owner.m_view.OnSetFocus(inside);
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QWidget::focusOutEvent(e);
        m_owner.m_view.OnKillFocus();
    }

private:
    ViewWidget& m_owner;
};

ViewWidget::ViewWidget(CTarvView& view, QWidget* parent) : QWidget(parent), m_view(view)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    m_canvas = new ViewCanvas(*this);
    m_horizontal = new QScrollBar(Qt::Horizontal, this);
    m_vertical = new QScrollBar(Qt::Vertical, this);
    grid->addWidget(m_canvas, 0, 0);
    grid->addWidget(m_vertical, 0, 1);
    grid->addWidget(m_horizontal, 1, 0);
    connect(m_horizontal, &QScrollBar::valueChanged, this, [this] { OnScrolled(); });
    connect(m_vertical, &QScrollBar::valueChanged, this, [this] { OnScrolled(); });
    // Focus given to the outer widget lands on the canvas, where the keys are handled.
    setFocusProxy(m_canvas);
    RegisterViewWidget(&m_view, m_canvas);
}

// The canvas is a child and still exists here; it is destroyed later by the QWidget base, after
// its entry is gone.
ViewWidget::~ViewWidget() { UnregisterViewWidget(m_canvas); }

QWidget* ViewWidget::Canvas() const { return m_canvas; }

// isVisible() would also be false while a parent is hidden. ShowScrollBars switches both bars
// together, so one answers for both.
bool ViewWidget::ScrollBarsVisible() const { return !m_horizontal->isHidden(); }

void ViewWidget::Invalidate(const DCRect* rect, bool erase)
{
    // Once asked for, erasing stays on until the next paint, even if later calls do not want it.
    m_erase = m_erase || erase;
    const QRect r = rect ? QRect(rect->left, rect->top, rect->Width(), rect->Height())
                                 .intersected(m_canvas->rect())
                         : m_canvas->rect();
    // Areas add up until the paint. A null rectangle means the whole canvas, and others are
    // clipped: from 90 to 130 on a canvas 100 wide leaves 90 to 100.
    m_coreInvalid += r;
    m_canvas->update(r);
}

// Paints before it returns, whereas Invalidate just schedules a paint.
void ViewWidget::UpdateWindow() { m_canvas->repaint(); }

void ViewWidget::ShowScrollBars(bool show)
{
    m_horizontal->setVisible(show);
    m_vertical->setVisible(show);
}

void ViewWidget::RedrawFrame()
{
    if (QWidget* frame = parentWidget())
        frame->repaint();
    else
        repaint();
}

void ViewWidget::SetScrollSizes(DCSize total, DCSize page, DCSize line)
{
    // A new range can push a bar's value, which would report a scroll the user did not make; the
    // blockers hold that signal back.
    const QSignalBlocker blockH(m_horizontal);
    const QSignalBlocker blockV(m_vertical);
    // The range is what does not fit: a total of 2000 on a canvas 800 wide gives 0 to 1200, and a
    // smaller total gives 0.
    m_horizontal->setRange(0, std::max(0, total.cx - m_canvas->width()));
    m_vertical->setRange(0, std::max(0, total.cy - m_canvas->height()));
    m_horizontal->setPageStep(std::max(1, page.cx));
    m_vertical->setPageStep(std::max(1, page.cy));
    m_horizontal->setSingleStep(std::max(1, line.cx));
    m_vertical->setSingleStep(std::max(1, line.cy));
    // Read back because the new range may have cut the value: 1200 under a new maximum of 700 is
    // now 700.
    m_lastX = m_horizontal->value();
    m_lastY = m_vertical->value();
}

DCPoint ViewWidget::GetScrollPosition()
{
    return {m_horizontal->value(), m_vertical->value()};
}

void ViewWidget::ScrollTo(DCPoint position)
{
    // The recorded position comes back with the recorded camera: the bars move, the picture
    // stays where the camera puts it.
    const QSignalBlocker blockH(m_horizontal);
    const QSignalBlocker blockV(m_vertical);
    m_horizontal->setValue(position.x);
    m_vertical->setValue(position.y);
    // Read back, since setValue keeps the position within the range.
    m_lastX = m_horizontal->value();
    m_lastY = m_vertical->value();
}

bool ViewWidget::GetCursorClientPos(DCPoint& pos)
{
    // The position may lie outside the canvas, even below zero; the result is true regardless, so
    // callers test the bounds as focusInEvent does.
    const QPoint p = m_canvas->mapFromGlobal(QCursor::pos());
    pos = {p.x(), p.y()};
    return true;
}

void ViewWidget::SetFocus() { m_canvas->setFocus(); }

// Adds nothing to m_coreInvalid, so the image is shown again without a call to OnPaint.
void ViewWidget::ScreenChanged() { m_canvas->update(); }

void ViewWidget::OnScrolled()
{
    const int dx = m_horizontal->value() - m_lastX;
    const int dy = m_vertical->value() - m_lastY;
    // Stored before the view is told, so a further scroll during OnScroll starts from here. From
    // 100 to 140 the view gets dx = 40.
    m_lastX = m_horizontal->value();
    m_lastY = m_vertical->value();
    m_view.OnScroll(dx, dy);
}
