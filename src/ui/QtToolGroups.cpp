// The tool groups' windows in the main window: boxes, docked bars, docking and the idle update.
#include "ui/QtToolGroups.h"

#include <algorithm>

#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

#include "bars/CBarCmdUI.h"
#include "doc/AppStartup.h"
#include "doc/CMainFrame.h"
#include "platform/TextCodec.h"
#include "ui/FreeAreaLayout.h"
#include "ui/MainToolBar.h"
#include "ui/QtBubble.h"
#include "ui/QtCoordinateBar.h"
#include "ui/ToolGroupWindows.h"

namespace {

// Keeps up to three windows for a tool group, a floating box, a horizontal bar and a vertical bar,
// and moves the group between them as it is dragged. During a drag Outline works out where the
// window would land; Drop then stores the new location in the group's state and builds or moves
// the form. Changes to docked bars note the free area beforehand, and RecalcLayout hands that size
// to the refit of the views. A timer refreshes the command states of the visible windows and the
// status panes.
constexpr int kCxFrame = CTvToolbox::kFrame;
constexpr int kCyFrame = CTvToolbox::kFrame;
constexpr std::uint16_t kPaneIds[] = {26, 25, 10115, 28};

DCRect ToDC(const QRect& r)
{
    // QRect::right() is one less than left + width, so the exclusive edges are summed here: left
    // 10 and width 5 give right 15, not 14.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

bool IsHorizontalLocation(int loc) { return loc == kLocationTop || loc == kLocationBottom; }

Qt::ToolBarArea AreaOf(int location)
{
    // Any value without a case, floating included, ends at the top.
    switch (location) {
    case kLocationBottom: return Qt::BottomToolBarArea;
    case kLocationLeft: return Qt::LeftToolBarArea;
    case kLocationRight: return Qt::RightToolBarArea;
    default: return Qt::TopToolBarArea;
    }
}

int LocationOf(Qt::ToolBarArea area)
{
    switch (area) {
    case Qt::BottomToolBarArea: return kLocationBottom;
    case Qt::LeftToolBarArea: return kLocationLeft;
    case Qt::RightToolBarArea: return kLocationRight;
    default: return kLocationTop;
    }
}

} // namespace

// The window is the QObject parent and so owns this object. The timer starts here, so updates may
// run before any box or bar exists; the empty slots are skipped then.
QtToolGroupForms::QtToolGroupForms(QMainWindow& window, CMainFrame& frame)
    : QObject(&window), m_window(window), m_frame(frame)
{
    m_idle.setInterval(kIdleMs);
    connect(&m_idle, &QTimer::timeout, this, [this] { UpdateCommandStates(); });
    m_idle.start();
}

QtToolGroupForms::~QtToolGroupForms()
{
    // Cleared only while the frame still points here, so forms registered in the meantime stay in
    // place.
    if (m_frame.GetToolGroupForms() == this)
        m_frame.SetToolGroupForms(nullptr);
    // A box that has already gone reads as null through its QPointer, and deleting null does
    // nothing.
    for (Forms& f : m_forms)
        delete f.box.data();
}

// Replaces the group's box. The old one goes first and writes its columns to the group's state,
// but the new box takes the count passed in. If no window can be made, the group is left without a
// box.
bool QtToolGroupForms::CreateBox(ToolGroup group, DCPoint at, int columns, bool visible)
{
    DestroyBox(group);
    CTvToolbox* box = CreateGroupToolbox(group, &m_window);
    if (!box)
        return false;
    const ToolGroupInfo& info = GetToolGroupInfo(group);
    box->SetButtonsAndColumns(info.ids, columns);
    box->SetProfileSection(info.section);
    box->SetDockTarget(this);
    box->move(at.x, at.y);
    box->setVisible(visible);
    m_forms[Index(group)].box = box;
    CancelToolTip();
    return true;
}

void QtToolGroupForms::PlaceBar(CTvBar* bar, int location)
{
    // The size must be taken before the bar joins the layout and takes room from the views.
    NoteFreeArea();
    const Qt::ToolBarArea area = AreaOf(location);
    // The group bars at the top sit on rows of their own under the coordinate bar.
    if (area == Qt::TopToolBarArea)
        m_window.addToolBarBreak(area);
    m_window.addToolBar(area, bar);
    bar->setOrientation(area == Qt::LeftToolBarArea || area == Qt::RightToolBarArea
                            ? Qt::Vertical
                            : Qt::Horizontal);
}

bool QtToolGroupForms::CreateHorizontalBar(ToolGroup group, int location, bool visible)
{
    Forms& f = m_forms[Index(group)];
    DestroyBar(f.hbar);
    CTvBar* bar = CreateGroupBarWindow(group, &m_window, false);
    if (!bar)
        return false;
    bar->SetDockTarget(this);
    // Only a visible bar with a horizontal location gets its own edge: bottom while visible stays
    // bottom, while a hidden bar or a location such as left goes to the top.
    PlaceBar(bar, visible && IsHorizontalLocation(location) ? location : kLocationTop);
    bar->setVisible(visible);
    f.hbar = bar;
    CancelToolTip();
    return true;
}

bool QtToolGroupForms::CreateVerticalBar(ToolGroup group, int location, bool visible)
{
    Forms& f = m_forms[Index(group)];
    DestroyBar(f.vbar);
    CTvBar* bar = CreateGroupBarWindow(group, &m_window, true);
    if (!bar)
        return false;
    bar->SetDockTarget(this);
    // The counterpart for vertical bars: right needs a visible bar, and everything else goes to
    // the left.
    PlaceBar(bar, visible && location == kLocationRight ? kLocationRight : kLocationLeft);
    bar->setVisible(visible);
    f.vbar = bar;
    CancelToolTip();
    return true;
}

std::optional<DCRect> QtToolGroupForms::BoxWindowRect(ToolGroup group)
{
    if (CTvToolbox* box = Box(group))
        return ToDC(box->frameGeometry());
    return std::nullopt;
}

DCPoint QtToolGroupForms::ClientOrigin()
{
    // The menu is no part of the client area; at start-up it is not filled yet, so its
    // height comes from its font.
    QMenuBar* bar = m_window.menuBar();
    // The taller value wins: a size hint of 4 with a font height of 16 gives max(4, 22) = 22.
    const int menu = std::max(bar->sizeHint().height(), bar->fontMetrics().height() + 6);
    const QPoint p = m_window.mapToGlobal(QPoint(0, menu));
    return {p.x(), p.y()};
}

// Any location other than floating, top or bottom means the vertical bar. The result is null when
// that form was not made or its window has gone.
QWidget* QtToolGroupForms::FormWindow(ToolGroup group, int location) const
{
    const Forms& f = m_forms[Index(group)];
    if (location == kLocationFloating)
        return f.box;
    return IsHorizontalLocation(location) ? static_cast<QWidget*>(f.hbar)
                                          : static_cast<QWidget*>(f.vbar);
}

void QtToolGroupForms::ShowForm(ToolGroup group, int location, bool show)
{
    // A floating box takes no room from the views, so only docked forms need the size noted.
    if (location != kLocationFloating)
        NoteFreeArea();
    if (QWidget* w = FormWindow(group, location))
        w->setVisible(show);
}

void QtToolGroupForms::NoteFreeArea()
{
    // Only a laid-out window has views to keep; a change that no layout recalculation
    // follows in the same turn is not remembered past it.
    if (m_areaBefore || !m_window.isVisible())
        return;
    m_areaBefore = FreeAreaSize(m_window);
    QTimer::singleShot(0, this, [this] { m_areaBefore.reset(); });
}

void QtToolGroupForms::RecalcLayout()
{
    // A bar that took or gave room: the views keep to the free area.
    const std::optional<QSize> before = m_areaBefore;
    // The noted size serves one recalculation only. It is empty when nothing was noted, for
    // instance because the window was not visible.
    m_areaBefore.reset();
    RecalcLayoutKeepingViews(m_window, before);
}

bool QtToolGroupForms::FormExists(ToolGroup group, int location)
{
    return FormWindow(group, location) != nullptr;
}

bool QtToolGroupForms::IsFormVisible(ToolGroup group, int location)
{
    QWidget* w = FormWindow(group, location);
    // isHidden() looks at the form's own flag, so a form meant to be shown counts as visible even
    // while the main window is not on screen yet.
    return w && !w->isHidden();
}

void QtToolGroupForms::DestroyBox(ToolGroup group)
{
    Forms& f = m_forms[Index(group)];
    CTvToolbox* box = f.box;
    if (!box)
        return;
    box->WriteProfile();
    GroupState(m_frame, group).columns = std::int16_t(box->Columns());
    // The slot is emptied at once because deleteLater leaves the box alive until the event loop
    // runs; FormExists must already say no, and CreateBox can fill the slot again.
    f.box = nullptr;
    box->hide();
    box->deleteLater(); // the box may be handling the mouse-up that docked it
}

// Takes the slot itself by reference, so the caller's entry becomes null while the local pointer
// carries the bar through removal and deferred deletion.
void QtToolGroupForms::DestroyBar(QPointer<CTvBar>& bar)
{
    CTvBar* b = bar;
    if (!b)
        return;
    NoteFreeArea();
    bar = nullptr;
    m_window.removeToolBar(b);
    b->hide();
    b->deleteLater();
}

void QtToolGroupForms::DestroyForm(ToolGroup group, int location)
{
    Forms& f = m_forms[Index(group)];
    if (location == kLocationFloating)
        DestroyBox(group);
    else if (IsHorizontalLocation(location))
        DestroyBar(f.hbar);
    else
        DestroyBar(f.vbar);
}

void QtToolGroupForms::EnableBox(ToolGroup group, bool enable)
{
    // A hidden or missing box is passed over and keeps the enabled state it had.
    if (CTvToolbox* box = Box(group); box && box->isVisible())
        box->setEnabled(enable);
}

void QtToolGroupForms::FocusFrame() { m_window.setFocus(); }

bool QtToolGroupForms::IsFixedBarVisible(FixedBar bar)
{
    QWidget* w = nullptr;
    switch (bar) {
    case FixedBar::ToolBar:
        w = m_window.findChild<CTvToolBar*>(QStringLiteral("toolbar-0xE800"));
        break;
    case FixedBar::WideCoordBar: w = FindCoordinateBar(&m_window, 4001); break;
    case FixedBar::NarrowCoordBar: w = FindCoordinateBar(&m_window, 4039); break;
    // QMainWindow::statusBar() creates a status bar when there is none, so this pointer is not
    // null, unlike the looked-up bars.
    case FixedBar::StatusBar: w = m_window.statusBar(); break;
    }
    return w && !w->isHidden();
}

void QtToolGroupForms::ShowFixedBar(FixedBar bar, bool show)
{
    NoteFreeArea();
    switch (bar) {
    case FixedBar::ToolBar:
        if (auto* w = m_window.findChild<CTvToolBar*>(QStringLiteral("toolbar-0xE800")))
            w->setVisible(show);
        break;
    case FixedBar::WideCoordBar:
    case FixedBar::NarrowCoordBar:
        if (CoordinateBar* w =
                FindCoordinateBar(&m_window, bar == FixedBar::WideCoordBar ? 4001 : 4039))
            w->setVisible(show);
        break;
    case FixedBar::StatusBar: m_window.statusBar()->setVisible(show); break;
    }
}

DCRect QtToolGroupForms::FreeClientRect() const
{
    // Docked bars and the status bar lie outside the central widget, so its rectangle is what they
    // leave free. Without a central widget the whole window stands in.
    QWidget* central = m_window.centralWidget();
    if (!central)
        return ToDC(m_window.geometry());
    return ToDC(QRect(central->mapToGlobal(QPoint(0, 0)), central->size()));
}

DCRect QtToolGroupForms::FrameWindowRect() const { return ToDC(m_window.frameGeometry()); }

// Finds the group by comparing the dragged window with the three slots of each group. It must be a
// non-null window of some group: null would match the first empty slot, and an unknown window
// comes back as Macro with isBar false.
ToolGroup QtToolGroupForms::GroupOf(QWidget* dragged, bool& isBar) const
{
    for (int g = 0; g < kToolGroupCount; ++g) {
        const Forms& f = m_forms[std::size_t(g)];
        if (dragged == f.box) {
            isBar = false;
            return ToolGroup(g);
        }
        if (dragged == f.hbar || dragged == f.vbar) {
            isBar = true;
            return ToolGroup(g);
        }
    }
    isBar = false;
    return ToolGroup::Macro;
}

MoveOutline QtToolGroupForms::Outline(QWidget* dragged, QPoint global, DCPoint& grab)
{
    bool isBar = false;
    const ToolGroup group = GroupOf(dragged, isBar);
    const BoxKind kind = BoxKindOf(group);
    DCRect free;
    m_frame.GetFreeClientRect(free);
    const DCPoint point{global.x(), global.y()};
    if (!isBar) {
        const DockZones zones = m_frame.GetDockZones(kind, false, DockedSide::None);
        return BoxMoveOutline(kind, zones, free, ToDC(dragged->frameGeometry()), point, grab,
                              kCyFrame, kCxFrame);
    }
    auto* bar = static_cast<CTvBar*>(dragged);
    const int location = LocationOf(m_window.toolBarArea(bar));
    // Only a visible vertical bar reports a side; a horizontal or hidden one leaves it at None.
    DockedSide side = DockedSide::None;
    if (bar->IsVerticalBar() && bar->isVisible())
        side = location == kLocationLeft ? DockedSide::Left : DockedSide::Right;
    const DockZones zones = m_frame.GetDockZones(kind, bar->IsVerticalBar(), side);
    // A docked bar's geometry is relative to the main window, so its rectangle is mapped to screen
    // coordinates like the pointer and the free area.
    const DCRect own = ToDC(QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size()));
    // The column count comes from the group's state, where DestroyBox leaves that of the last box.
    return BarMoveOutline(kind, location, zones, free, own, GroupState(m_frame, group).columns,
                          point, grab, kCyFrame, kCxFrame);
}

bool QtToolGroupForms::Drop(QWidget* dragged, const MoveOutline& outline, QPoint global,
                            DCPoint grab)
{
    bool isBar = false;
    const ToolGroup group = GroupOf(dragged, isBar);
    ToolGroupState& state = GroupState(m_frame, group);
    const int loc = outline.location;
    if (!isBar) {
        // A box dropped in the free area changes neither form nor state here; false tells the
        // caller so.
        if (!outline.docks)
            return false;
        state.location = std::int16_t(loc);
        if (!CreateGroupBar(m_frame, *this, group, loc))
            return false;
        DestroyBox(group);
        RecalcLayout();
        return true;
    }
    auto* bar = static_cast<CTvBar*>(dragged);
    Forms& f = m_forms[Index(group)];
    // The slot the dragged bar sits in, chosen by its form, so that DestroyBar can empty it after
    // the replacement is made.
    QPointer<CTvBar>& own = bar->IsVerticalBar() ? f.vbar : f.hbar;
    if (!outline.docks) {
        // Into the free area: the floating box, its caption where the bar was taken.
        state.location = kLocationFloating;
        // The grab offset is taken off the pointer: a drop at 300,200 with grab 12,5 puts the box
        // at 288,195.
        const QPoint at = global - QPoint(grab.x, grab.y);
        CreateGroupBox(m_frame, *this, group, DCPoint{at.x(), at.y()});
        DestroyBar(own);
    } else if (IsHorizontalLocation(loc) != bar->IsVerticalBar()) {
        // The same form on the other edge: the bar itself moves there.
        state.location = std::int16_t(loc);
        // PlaceBar notes the area too, but by then the bar has been removed and its room is
        // already free, so the note has to come first.
        NoteFreeArea();
        m_window.removeToolBar(bar);
        PlaceBar(bar, loc);
        // removeToolBar hides the bar, so it has to be shown again after it is placed.
        bar->show();
    } else {
        // Here the form changes, for example from top to left: the new bar fills the other slot,
        // so the old one can stay until DestroyBar.
        state.location = std::int16_t(loc);
        CreateGroupBar(m_frame, *this, group, loc);
        DestroyBar(own);
    }
    RecalcLayout();
    FocusFrame();
    return true;
}

void QtToolGroupForms::UpdateCommandStates()
{
    // May be null when no child is active; it is passed on as it is.
    CTarvView* view = m_frame.GetActiveChildView();
    for (Forms& f : m_forms) {
        if (f.box && f.box->isVisible())
            f.box->OnUpdateCmdUI(view);
        for (CTvBar* bar : {f.hbar.data(), f.vbar.data()})
            if (bar && bar->isVisible())
                bar->OnUpdateCmdUI(view);
    }
    if (auto* toolBar = m_window.findChild<CTvToolBar*>(QStringLiteral("toolbar-0xE800")))
        if (toolBar->isVisible())
            toolBar->OnUpdateCmdUI(view);
    const std::vector<CCmdUI> panes =
        QueryDocumentCommands(view, std::vector<std::uint16_t>(std::begin(kPaneIds),
                                                               std::end(kPaneIds)));
    for (const CCmdUI& ui : panes) {
        // A command that gives no text leaves its pane's label unchanged.
        if (!ui.text)
            continue;
        // Labels are found by object name, such as pane-26 for id 26. The text goes from code page
        // 1252 to UTF-8 first, because fromStdString expects UTF-8.
        if (auto* label = m_window.findChild<QLabel*>(QStringLiteral("pane-%1").arg(ui.id)))
            label->setText(QString::fromStdString(Cp1252ToUtf8(*ui.text)));
    }
}

// Saves the same values as DestroyBox but keeps the boxes alive. Hidden boxes are written as well.
void QtToolGroupForms::WriteBoxProfiles()
{
    for (int g = 0; g < kToolGroupCount; ++g) {
        if (CTvToolbox* box = m_forms[std::size_t(g)].box) {
            box->WriteProfile();
            GroupState(m_frame, ToolGroup(g)).columns = std::int16_t(box->Columns());
        }
    }
}
