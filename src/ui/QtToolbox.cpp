// A floating tool box: frameless tool window with caption band, close button and button grid.
#include "ui/QtToolbox.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/CommandPoster.h"
#include "ui/MainToolBar.h"

namespace {
constexpr std::uint16_t kCmdToolboxColumns = 10036; // a right click: the options' tool-box page
}

CTvToolbox::CTvToolbox(QWidget* owner, std::uint16_t bitmap, std::uint16_t closeId)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      m_metrics(FloatingBoxMetrics(kFrame, kFrame)), m_bitmap(bitmap), m_closeId(closeId)
{
    // A box never takes the focus or activates: the drawing keeps the keyboard.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
}

void CTvToolbox::SetButtonsAndColumns(std::span<const std::uint16_t> ids, int columns)
{
    m_ids.assign(ids.begin(), ids.end());
    m_images.clear();
    int image = 0;
    for (std::uint16_t id : m_ids)
        m_images.push_back(id != 0 ? image++ : -1);
    SetColumns(columns);
}

void CTvToolbox::SetColumns(int columns)
{
    m_columns = UsableColumns(columns, static_cast<int>(m_ids.size()));
    ResizeToGrid();
}

void CTvToolbox::ResizeToGrid()
{
    const DCSize size = GridWindowSize(m_metrics, m_columns, static_cast<int>(m_ids.size()));
    setFixedSize(size.cx, size.cy);
    update();
}

int CTvToolbox::HitTest(QPoint p) const
{
    const int i = GridHitTest(m_metrics, m_columns, static_cast<int>(m_ids.size()), {p.x(), p.y()});
    return i >= 0 && m_ids[static_cast<std::size_t>(i)] != 0 ? i : -1;
}

QRect CTvToolbox::GetItemRect(int index) const
{
    const DCRect r = GridItemRect(m_metrics, m_columns, index);
    return QRect(r.left, r.top, r.Width(), r.Height());
}

QRect CTvToolbox::CloseButtonRect() const { return QRect(kFrame, kFrame, 12, 9); }

void CTvToolbox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(192, 192, 192));
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect inner = rect().adjusted(kFrame, kFrame, -kFrame - 1, -kFrame - 1);
    p.drawRect(inner);
    const QRect band(inner.left(), inner.top(), inner.width(), 9);
    p.drawRect(band);
    p.fillRect(band.adjusted(1, 1, 0, 0), Qt::white);
    // The close button at the band's left end.
    const QRect close = CloseButtonRect();
    p.fillRect(close, QColor(192, 192, 192));
    p.drawRect(close.adjusted(0, 0, -1, -1));
    const QPoint c = close.center() + QPoint(m_closePressed ? 1 : 0, m_closePressed ? 1 : 0);
    p.drawLine(c + QPoint(-2, -2), c + QPoint(2, 2));
    p.drawLine(c + QPoint(-2, 2), c + QPoint(2, -2));
    for (std::size_t i = 0; i < m_ids.size(); ++i) {
        if (m_ids[i] == 0)
            continue;
        const QRect cell = GetItemRect(static_cast<int>(i));
        const bool down = static_cast<int>(i) == m_pressed;
        p.setPen(Qt::black);
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        const QRect face = cell.adjusted(1, 1, -2, -2);
        p.setPen(down ? QColor(128, 128, 128) : Qt::white);
        p.drawLine(face.topLeft(), face.topRight());
        p.drawLine(face.topLeft(), face.bottomLeft());
        if (!down) {
            p.setPen(QColor(128, 128, 128));
            p.drawLine(face.bottomLeft(), face.bottomRight());
            p.drawLine(face.topRight(), face.bottomRight());
        }
        const QPixmap image = ToolStripImage(m_bitmap, m_images[i]);
        if (!image.isNull())
            p.drawPixmap(cell.left() + 5 + (down ? 1 : 0), cell.top() + 6 + (down ? 1 : 0), image);
    }
}

void CTvToolbox::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        GetCommandPoster().PostCommand(kCmdToolboxColumns, 0);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (CloseButtonRect().contains(p)) {
        m_closePressed = true;
        update();
        return;
    }
    if (p.y() <= m_metrics.top) {
        m_moving = true;
        m_grab = p;
        return;
    }
    m_pressed = HitTest(p);
    update();
}

void CTvToolbox::mouseMoveEvent(QMouseEvent* event)
{
    if (m_moving)
        move(event->globalPosition().toPoint() - m_grab);
}

void CTvToolbox::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (m_closePressed) {
        m_closePressed = false;
        update();
        if (CloseButtonRect().contains(p))
            GetCommandPoster().PostCommand(m_closeId, 0);
        return;
    }
    if (m_moving) {
        m_moving = false;
        move(event->globalPosition().toPoint() - m_grab);
        return;
    }
    const int slot = m_pressed;
    m_pressed = -1;
    update();
    if (slot >= 0 && HitTest(p) == slot)
        GetCommandPoster().PostCommand(m_ids[static_cast<std::size_t>(slot)], 0);
}
