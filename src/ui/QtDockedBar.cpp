// The docked forms of the tool groups: a grid of buttons inside a tool bar on a frame edge.
#include "ui/QtDockedBar.h"

#include <QMouseEvent>
#include <QPainter>

#include "bars/CBarCmdUI.h"
#include "doc/CMainFrame.h"
#include "platform/SystemColors.h"
#include "ui/QtBubble.h"
#include "ui/QtGroupButtons.h"

namespace {

// Shows a tool group as a button grid on a frame edge and turns the mouse into button presses or a
// drag of the whole bar. The grid widget sorts the events: a running drag takes moves and releases
// before any button does, and a press off the buttons starts one. The bar then shows an outline
// from its dock target and hands that target the drop. SetButtons must fill the slots before the
// grid is laid out, because size and hit test depend on their number.
QColor SysColor(int index)
{
    const ColorRef c = GetSysColor(index);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

constexpr unsigned kIdlePrompt = 57345;
constexpr int kFrameX = 4;
constexpr int kFrameY = 4;

// The sides are 4 in both forms. A vertical bar gets 6 above and 7 below its buttons, a horizontal
// one 3 and 3.
GridMetrics BarMetrics(bool vertical)
{
    GridMetrics m;
    if (vertical) {
        m.left = kFrameX;
        m.right = kFrameX;
        m.top = kFrameY + 2;
        m.bottom = kFrameY + 3;
    } else {
        m.left = 4;
        m.right = 4;
        m.top = kFrameY - 1;
        m.bottom = kFrameY - 1;
    }
    return m;
}

} // namespace

CTvBarGrid::CTvBarGrid(CTvBar& bar, const GridMetrics& metrics)
    : QWidget(&bar), m_bar(bar), m_metrics(metrics),
      m_grid(this, bar.IsVerticalBar() ? FormKind::VerticalBar : FormKind::HorizontalBar,
             [this](int slot) {
                 // Worked out at each call, so the screen position stays right after the bar has
                 // moved.
                 const QRect cell = GetItemRect(slot);
                 return QRect(mapToGlobal(cell.topLeft()), cell.size());
             })
{
    // Without tracking, moves arrive only while a button is held, and prompts and tips would not
    // follow the mouse.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

CTvBarGrid::~CTvBarGrid() = default;

void CTvBarGrid::SetGroupButtons(std::unique_ptr<GroupButtons> buttons)
{
    // Replaces and deletes any earlier set; null brings the plain button grid back.
    m_buttons = std::move(buttons);
    update();
}

void CTvBarGrid::Relayout()
{
    const int n = static_cast<int>(m_grid.Slots().size());
    const DCSize size = GridWindowSize(m_metrics, m_bar.Columns(), n);
    setFixedSize(size.cx, size.cy);
    update();
}

int CTvBarGrid::HitTest(QPoint p) const
{
    const std::vector<ButtonSlot>& cells = m_grid.Slots();
    const int i =
        GridHitTest(m_metrics, m_bar.Columns(), static_cast<int>(cells.size()), {p.x(), p.y()});
    // A slot with id 0 counts as a miss, so a press on it drags the bar like a press on the
    // border.
    return i >= 0 && cells[std::size_t(i)].id != 0 ? i : -1;
}

QRect CTvBarGrid::GetItemRect(int index) const
{
    const DCRect r = GridItemRect(m_metrics, m_bar.Columns(), index);
    return QRect(r.left, r.top, r.Width(), r.Height());
}

void CTvBarGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), SysColor(COLOR_BTNFACE));
    if (m_buttons)
        m_buttons->Paint(p, nullptr); // a docked bar never greys
    else
        PaintButtonGrid(p, m_metrics, m_bar.Columns(), m_grid.Slots());
}

void CTvBarGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int hit = HitTest(event->position().toPoint());
    if (hit >= 0 && m_buttons) {
        CancelToolTip();
        // Remembers that the press began on a button, so that the release acts only then.
        m_buttonPress = true;
        m_buttons->Down(hit);
    } else if (hit >= 0)
        m_grid.Press(hit);
    else
        m_bar.BeginDrag(event->globalPosition().toPoint());
}

void CTvBarGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint global = event->globalPosition().toPoint();
    if (m_bar.IsDragging()) {
        m_bar.DragTo(global);
        return;
    }
    // An open flyout gets the moves in screen coordinates, since the mouse may be outside this
    // widget.
    if (m_grid.Flyout()) {
        m_grid.Move(global);
        return;
    }
    if (m_buttons && m_buttons->Track(global))
        return;
    // A held button means a press is going on, so neither prompt nor tip changes.
    if (event->buttons() != Qt::NoButton)
        return;
    const int hit = HitTest(event->position().toPoint());
    const std::uint16_t id = hit >= 0 ? m_grid.Slots()[std::size_t(hit)].id : 0;
    // Off the buttons the idle prompt replaces that of the last button.
    ShowCommandPrompt(GetMainFrame(), hit >= 0 ? int(id) : int(kIdlePrompt));
    SharedToolTips().BarMouseMove(true, false, UnderMouse::ThisBar, hit, id,
                                  {global.x(), global.y()});
}

void CTvBarGrid::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint global = event->globalPosition().toPoint();
    if (m_bar.IsDragging()) {
        // This widget is the bar's child and goes with it, so no member may be used after this
        // call.
        m_bar.EndDrag(global); // may destroy the bar
        return;
    }
    if (m_buttons) {
        if (m_buttonPress && event->button() == Qt::LeftButton) {
            m_buttonPress = false;
            // A release off the buttons passes -1, so the set still learns that the press has
            // ended.
            m_buttons->UpAt(HitTest(event->position().toPoint()), global);
            ShowCommandPrompt(GetMainFrame(), int(kIdlePrompt));
        }
        return;
    }
    m_grid.Release(HitTest(event->position().toPoint()), global);
}

void CTvBarGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int hit = HitTest(event->position().toPoint());
    if (m_buttons) {
        if (hit < 0)
            return;
        m_buttonPress = true; // the second release belongs to the double click
        m_buttons->DoubleClick(hit);
        return;
    }
    // A miss is passed on as -1 here, unlike in the branch above.
    m_grid.DoubleClick(hit);
}

CTvBar::CTvBar(QWidget* parent, ToolGroup group, bool vertical, int columns)
    : QToolBar(parent), m_group(group), m_vertical(vertical), m_columns(columns)
{
    // Our dock zones decide where the bar goes: Qt neither moves nor floats it.
    setMovable(false);
    setFloatable(false);
    setContentsMargins(0, 0, 0, 0);
    setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
    setObjectName(QStringLiteral("%1bar-%2")
                      .arg(vertical ? QStringLiteral("v") : QStringLiteral("h"))
                      .arg(GetToolGroupInfo(group).barId));
    // The grid's constructor asks the bar for its direction, which the initializer list has
    // already set.
    m_gridWidget = new CTvBarGrid(*this, BarMetrics(vertical));
    addWidget(m_gridWidget);
}

void CTvBar::SetButtons(std::span<const std::uint16_t> ids, std::uint16_t bitmap)
{
    // One row: 12 ids make 12 columns, whatever count the constructor was given.
    if (!m_vertical)
        m_columns = static_cast<int>(ids.size());
    m_columns = UsableColumns(m_columns, static_cast<int>(ids.size()));
    m_gridWidget->Grid().SetButtons(ids, bitmap, m_group == ToolGroup::Command);
    m_gridWidget->Relayout();
}

void CTvBar::OnUpdateCmdUI(CTarvView* view)
{
    // Repaints only when the update reports a change.
    if (UpdateCommandButtons(m_gridWidget->Grid().Slots(), view, false))
        m_gridWidget->update();
}

void CTvBar::BeginDrag(QPoint global)
{
    m_dragging = true;
    // The grab point is in bar coordinates and stays fixed for the whole drag: a press at (210,
    // 105) on a bar at (200, 100) keeps (10, 5). Taking a screen point lets grid and bar share
    // this method.
    const QPoint inBar = mapFromGlobal(global);
    m_grab = {inBar.x(), inBar.y()};
    // Shows the outline at the press, before the mouse has moved.
    DragTo(global);
}

void CTvBar::DragTo(QPoint global)
{
    // Also drops plain moves, since mouseMoveEvent calls this without checking for a drag. Without
    // a dock target the drag runs but shows nothing.
    if (!m_dragging || !m_dock)
        return;
    m_lastOutline = m_dock->Outline(this, global, m_grab);
    m_outline.Show(m_lastOutline.rect);
}

void CTvBar::EndDrag(QPoint global)
{
    if (!m_dragging)
        return;
    // The drag state must be cleared before Drop, after which the bar may no longer exist.
    m_dragging = false;
    m_outline.Hide();
    if (!m_dock)
        return;
    // Computed afresh for the release point, which may differ from the last move.
    m_lastOutline = m_dock->Outline(this, global, m_grab);
    m_dock->Drop(this, m_lastOutline, global, m_grab); // may destroy this bar
}

void CTvBar::mousePressEvent(QMouseEvent* event)
{
    // Gets the presses on the bar's own margins; those on the grid go through CTvBarGrid.
    if (event->button() == Qt::LeftButton)
        BeginDrag(event->globalPosition().toPoint());
}

void CTvBar::mouseMoveEvent(QMouseEvent* event) { DragTo(event->globalPosition().toPoint()); }

void CTvBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        EndDrag(event->globalPosition().toPoint());
}
