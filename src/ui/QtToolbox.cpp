// A floating tool box: frameless tool window with caption band, close button and button grid.
#include "ui/QtToolbox.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>

#include "bars/CBarCmdUI.h"
#include "doc/CMainFrame.h"
#include "platform/CommandPoster.h"
#include "platform/Profile.h"
#include "platform/SystemColors.h"
#include "ui/MainToolBar.h"
#include "ui/QtBubble.h"

namespace {

QColor SysColor(int index)
{
    const ColorRef c = GetSysColor(index);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
constexpr std::uint16_t kCmdToolboxColumns = 10036; // a right click: the options' tool-box page
// Prompt id shown while the cursor is over no button.
constexpr unsigned kIdlePrompt = 57345;
} // namespace

// The band is created without a parent widget, so no Qt parent deletes it; the outline owns it.
DragOutline::~DragOutline() { delete m_band; }

void DragOutline::Show(const DCRect& r)
{
    // Made on first use, so a box that is never dragged has no extra window. Without a parent the
    // band is a window of its own and takes screen coordinates.
    if (!m_band) {
        m_band = new QRubberBand(QRubberBand::Rectangle);
        m_band->setObjectName(QStringLiteral("drag-outline"));
        // The band lies under the cursor during a drag and must not catch the mouse itself.
        m_band->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_band->setGeometry(r.left, r.top, r.Width(), r.Height());
    m_band->show();
}

void DragOutline::Hide()
{
    if (m_band)
        m_band->hide();
}

bool DragOutline::IsShown() const { return m_band && m_band->isVisible(); }
QRect DragOutline::Geometry() const { return m_band ? m_band->geometry() : QRect(); }

CTvToolbox::CTvToolbox(QWidget* owner, std::uint16_t bitmap, std::uint16_t closeId)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      m_metrics(FloatingBoxMetrics(kFrame, kFrame)),
      m_grid(this, FormKind::Box,
             [this](int slot) {
                 // The grid asks for a slot's place in screen coordinates. The rectangle is worked
                 // out at each call from the current metrics and columns, so it stays right after
                 // a move or a change of columns.
                 const QRect cell = GetItemRect(slot);
                 return QRect(mapToGlobal(cell.topLeft()), cell.size());
             }),
      m_bitmap(bitmap), m_closeId(closeId)
{
    // A box never takes the focus or activates: the drawing keeps the keyboard.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // Moves must arrive with no button held too: the edge cursors, the prompts and the tool tips
    // in mouseMoveEvent depend on them.
    setMouseTracking(true);
}

CTvToolbox::~CTvToolbox() = default;

void CTvToolbox::SetButtonsAndColumns(std::span<const std::uint16_t> ids, int columns)
{
    // m_kind is read here, so SetKind has to come first; a box left at its default kind does not
    // set up its grid as a command box.
    m_grid.SetButtons(ids, m_bitmap, m_kind == BoxKind::Command);
    SetColumns(columns);
}

void CTvToolbox::SetColumns(int columns)
{
    m_columns = UsableColumns(columns, static_cast<int>(m_grid.Slots().size()));
    // Keeps the pending value equal to the real one, so that a resize drag starts from the columns
    // in use.
    m_pendingColumns = m_columns;
    ResizeToGrid();
}

void CTvToolbox::ResizeToGrid()
{
    const DCSize size =
        GridWindowSize(m_metrics, m_columns, static_cast<int>(m_grid.Slots().size()));
    setFixedSize(size.cx, size.cy);
    update();
}

void CTvToolbox::WriteProfile() const
{
    // Nothing is written until SetProfileSection has named a section. Only the pointer is kept, so
    // the string must outlive the box.
    if (!m_section)
        return;
    const QRect r = frameGeometry();
    Profile& profile = GetProfile();
    profile.WriteInt(m_section, "Left", r.left());
    profile.WriteInt(m_section, "Top", r.top());
    profile.WriteInt(m_section, "Column", m_columns);
}

void CTvToolbox::OnUpdateCmdUI(CTarvView* view)
{
    if (UpdateCommandButtons(m_grid.Slots(), view, true))
        update();
}

// Returns the slot index, or -1 both outside the cells and on a slot whose id is 0, so a gap in
// the grid can be neither pressed nor prompted for.
int CTvToolbox::HitTest(QPoint p) const
{
    const std::vector<ButtonSlot>& cells = m_grid.Slots();
    const int i = GridHitTest(m_metrics, m_columns, static_cast<int>(cells.size()), {p.x(), p.y()});
    return i >= 0 && cells[static_cast<std::size_t>(i)].id != 0 ? i : -1;
}

QRect CTvToolbox::GetItemRect(int index) const
{
    const DCRect r = GridItemRect(m_metrics, m_columns, index);
    return QRect(r.left, r.top, r.Width(), r.Height());
}

QRect CTvToolbox::CloseButtonRect() const { return QRect(kFrame, kFrame, 12, 9); }

// The side test comes first, so a corner counts as a side edge. In a box 60 wide the inner area
// covers x 4 to 55: x = 3 and x = 56 give 1, while x = 30 with y = 2 gives 2.
int CTvToolbox::EdgeAt(QPoint p) const
{
    const QRect inner = rect().adjusted(kFrame, kFrame, -kFrame, -kFrame);
    if (inner.contains(p))
        return 0;
    return p.x() < kFrame || p.x() >= inner.right() + 1 ? 1 : 2;
}

void CTvToolbox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), SysColor(COLOR_BTNFACE));
    p.setPen(Qt::black);
    // A one-pixel pen draws one pixel beyond the rectangle's width and height, hence the extra -1
    // at the right and bottom here and for the inner frame.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect inner = rect().adjusted(kFrame, kFrame, -kFrame - 1, -kFrame - 1);
    p.drawRect(inner);
    const QRect band(inner.left(), inner.top(), inner.width(), 9);
    p.drawRect(band);
    p.fillRect(band.adjusted(1, 1, 0, 0), Qt::white);
    // The close button at the band's left end.
    const QRect close = CloseButtonRect();
    p.fillRect(close, SysColor(COLOR_BTNFACE));
    p.drawRect(close.adjusted(0, 0, -1, -1));
    const QPoint c = close.center() + QPoint(m_closePressed ? 1 : 0, m_closePressed ? 1 : 0);
    p.drawLine(c + QPoint(-2, -2), c + QPoint(2, 2));
    p.drawLine(c + QPoint(-2, 2), c + QPoint(2, -2));
    PaintButtonGrid(p, m_metrics, m_columns, m_grid.Slots());
}

// Leaves the outline in m_lastOutline, which mouseReleaseEvent uses for the drop. A dock target
// works it out and may change m_outlineGrab, passed by reference. Without one the box keeps its
// size and its grabbed point under the cursor: grabbed at (20, 6) with the cursor at (500, 300),
// the outline starts at (480, 294).
void CTvToolbox::DrawMoveOutline(QPoint global)
{
    if (m_dock) {
        m_lastOutline = m_dock->Outline(this, global, m_outlineGrab);
    } else {
        const QRect own = frameGeometry();
        const QPoint at = global - m_grab;
        m_lastOutline = {DCRect{at.x(), at.y(), at.x() + own.width(), at.y() + own.height()},
                         false, kLocationFloating};
    }
    m_outline.Show(m_lastOutline.rect);
}

// A side edge derives the columns from the cursor's x, the top or bottom edge from its y. The box
// itself keeps its size during the drag; only the outline and m_pendingColumns change, and the
// release applies them.
void CTvToolbox::DrawResizeOutline(QPoint p)
{
    const int n = static_cast<int>(m_grid.Slots().size());
    const GridShape shape = m_resizeMode == 1 ? ResizeByWidth(m_kind, m_metrics, n, p.x())
                                              : ResizeByHeight(m_kind, m_metrics, n, p.y());
    m_pendingColumns = shape.columns;
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    m_outline.Show(ResizeOutline(m_metrics, shape, {origin.x(), origin.y()}));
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
    // Tested before the caption band, because the close button lies inside the band and a press on
    // it would otherwise start a move.
    if (CloseButtonRect().contains(p)) {
        m_closePressed = true;
        update();
        return;
    }
    const int edge = EdgeAt(p);
    if (edge != 0) {
        m_resizeMode = edge;
        m_grab = p;
        DrawResizeOutline(p);
        return;
    }
    if (p.y() <= m_metrics.top) {
        m_moving = true;
        m_grab = p;
        m_outlineGrab = {p.x(), p.y()};
        DrawMoveOutline(event->globalPosition().toPoint());
        return;
    }
    // A press starts just one action: close, resize, move or a button. Only a press that none of
    // the others took reaches the grid, with -1 when it meets no button.
    m_grid.Press(HitTest(p));
}

void CTvToolbox::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const QPoint global = event->globalPosition().toPoint();
    if (m_moving) {
        DrawMoveOutline(global);
        return;
    }
    if (m_resizeMode != 0) {
        DrawResizeOutline(p);
        return;
    }
    // While a fly-out is open it gets the moves in screen coordinates, since it reaches beyond
    // this box; the hover code below is skipped.
    if (m_grid.Flyout()) {
        m_grid.Move(global);
        return;
    }
    const int edge = EdgeAt(p);
    if (edge == 1)
        setCursor(Qt::SizeHorCursor);
    else if (edge == 2)
        setCursor(Qt::SizeVerCursor);
    else
        setCursor(Qt::ArrowCursor);
    // No prompt or tool tip on the edges or while a mouse button is held.
    if (edge != 0 || event->buttons() != Qt::NoButton)
        return;
    const int hit = p.y() > m_metrics.top ? HitTest(p) : -1;
    const std::uint16_t id = hit >= 0 ? m_grid.Slots()[std::size_t(hit)].id : 0;
    ShowCommandPrompt(GetMainFrame(), hit >= 0 ? int(id) : int(kIdlePrompt));
    SharedToolTips().BarMouseMove(true, false, UnderMouse::ThisBar, hit, id,
                                  {global.x(), global.y()});
}

void CTvToolbox::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const QPoint global = event->globalPosition().toPoint();
    if (m_closePressed) {
        m_closePressed = false;
        update();
        // The command goes out only if the button is let go over the close button; sliding off it
        // first cancels the close.
        if (CloseButtonRect().contains(p))
            GetCommandPoster().PostCommand(m_closeId, 0);
        return;
    }
    if (m_moving) {
        m_moving = false;
        CancelToolTip();
        // Worked out once more at the release point, so that the drop uses the final position and
        // not that of the last move event.
        DrawMoveOutline(global);
        m_outline.Hide();
        // A local copy, because Drop takes the outline by reference and may destroy this box
        // together with m_lastOutline. After a successful drop no member may be touched.
        const MoveOutline outline = m_lastOutline;
        if (m_dock && m_dock->Drop(this, outline, global, m_outlineGrab))
            return; // docked: the frame destroys this box
        move(outline.rect.left, outline.rect.top);
        show();
        return;
    }
    if (m_resizeMode != 0) {
        CancelToolTip();
        m_outline.Hide();
        m_resizeMode = 0;
        // The real change of columns happens here, once per drag, and resizes the window.
        if (m_pendingColumns != m_columns)
            SetColumns(m_pendingColumns);
        unsetCursor();
        return;
    }
    m_grid.Release(HitTest(p), global);
}

// Qt sends this event in place of the second press, so the grid hears of that press only through
// DoubleClick. Edges and caption band are left out, as they belong to resizing and moving.
void CTvToolbox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint p = event->position().toPoint();
    if (EdgeAt(p) != 0 || p.y() <= m_metrics.top)
        return;
    m_grid.DoubleClick(HitTest(p));
}
