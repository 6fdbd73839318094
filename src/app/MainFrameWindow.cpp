// The main frame's Qt window and its forwarding to the core frame.
#include "app/MainFrameWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMoveEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QVBoxLayout>

#include "doc/CTarvDoc.h"
#include "doc/DocTemplate.h"
#include "exchange/ImportCommands.h"
#include "platform/Profile.h"
#include "platform/TextCodec.h"
#include "resources/Strings.h"
#include "ui/MainToolBar.h"
#include "ui/QtCoordinateBar.h"
#include "ui/QtToolGroups.h"

namespace {

// The core's texts are in code page 1252 and fromStdString expects UTF-8, so accented letters
// would be garbled without the conversion.
QString FromCp1252(const std::string& text)
{
    return QString::fromStdString(Cp1252ToUtf8(text));
}

// The right and bottom edges of a DCRect lie one past the last pixel, while QRect::right() is the
// last pixel itself. A QRect at (10, 20) of 100 by 50 gives {10, 20, 110, 70}; right() would have
// given 109.
DCRect ToDCRect(const QRect& rect)
{
    return DCRect{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

QLabel* MakePaneLabel(QWidget* parent, int minimumWidth)
{
    auto* label = new QLabel(parent);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMinimumWidth(minimumWidth);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

QColor ColorFromColorRef(ColorRef color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

ProgressPane::ProgressPane(QWidget* parent) : QWidget(parent)
{
    // A plain widget has no size hint of its own, so the pane asks for one line of text plus a
    // little room.
    setMinimumHeight(fontMetrics().height() + 6);
}

void ProgressPane::SetText(const QString& text)
{
    // New text in the pane takes the painted bar away, as a status pane's repaint does.
    m_text = text;
    m_bar = QRect();
    update();
}

void ProgressPane::SetBar(const QRect& bar, const QColor& color)
{
    m_bar = bar;
    m_barColor = color;
    repaint(); // the long loops that call this let no paint message through
}

void ProgressPane::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().color(QPalette::Mid));
    // A one-pixel pen draws the right and bottom edges just outside the rectangle it is given, so
    // the rectangle is shrunk by one to keep them within the pane.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (!m_bar.isEmpty())
        painter.fillRect(m_bar, m_barColor);
    painter.setPen(palette().color(QPalette::WindowText));
    // Drawn after the bar, so the text stays readable where the bar runs beneath it.
    painter.drawText(rect().adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, m_text);
}

MainFrameWindow::MainFrameWindow(CMainFrame& frame, QWidget* parent)
    : QMainWindow(parent), m_frame(frame)
{
    setWindowTitle(QStringLiteral("Tarvendix 3-D"));
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_mdiArea = new QMdiArea(central);
    // The stretch of 1 gives the MDI area all the spare height; the progress line below takes just
    // what it needs.
    column->addWidget(m_mdiArea, 1);

    // The second status line sits where the status bar is while a long pass runs.
    m_progressLine = new QWidget(central);
    auto* row = new QHBoxLayout(m_progressLine);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(2);
    m_pane0 = new ProgressPane(m_progressLine);
    row->addWidget(m_pane0, 1);
    m_panes[0] = MakePaneLabel(m_progressLine, 40);
    m_panes[1] = MakePaneLabel(m_progressLine, 60);
    m_panes[2] = MakePaneLabel(m_progressLine, 44);
    for (QLabel* label : m_panes)
        row->addWidget(label);
    m_progressLine->hide();
    column->addWidget(m_progressLine);
    setCentralWidget(central);
    auto* toolBar = new CTvToolBar(this);
    addToolBar(Qt::TopToolBarArea, toolBar);
    // With nothing stored the default of 1 shows the bar; a stored 0 hides it.
    toolBar->setVisible(GetProfile().GetInt("Tool Bar", "Show", 1) != 0);
    // The break starts a new row, so the coordinate bars do not end up beside the tool bar.
    addToolBarBreak(Qt::TopToolBarArea);
    auto* coordBar = new CoordinateBar(this);
    addToolBar(Qt::TopToolBarArea, coordBar);
    coordBar->setVisible(GetProfile().GetInt("Coord Bar", "Show", 1) != 0);
    // The narrow bar stands in when the window gets too narrow for the wide one.
    auto* narrowBar = new CoordinateBar(this, true);
    addToolBar(Qt::TopToolBarArea, narrowBar);
    narrowBar->hide();

    // Panes 26, 25, 10115 and 28 (points, zoom, projection, bitmap), sized by their strings.
    static constexpr int kPaneIds[] = {26, 25, 10115, 28};
    for (int id : kPaneIds) {
        const QString text = FromCp1252(LoadResStringOrEmpty(unsigned(id)));
        QLabel* pane = MakePaneLabel(this, fontMetrics().horizontalAdvance(text) + 12);
        // No member keeps these panes; a name such as pane-26 lets them be found by their id.
        pane->setObjectName(QStringLiteral("pane-%1").arg(id));
        pane->setText(text);
        statusBar()->addPermanentWidget(pane);
    }
    statusBar()->showMessage(QString());
    // Attached last, because the core may call the FrameWindow methods from here on and they use
    // the panes made above.
    m_frame.AttachWindow(this);
}

MainFrameWindow::~MainFrameWindow()
{
    // Covers a window deleted without being closed, and does nothing after an accepted close. It
    // must run in this body, while the child widgets still exist for findChild.
    DestroyOnce();
    // Detaches only if the core still points here, so a window attached in the meantime is left
    // alone.
    if (m_frame.GetWindow() == this)
        m_frame.AttachWindow(nullptr);
}

QString MainFrameWindow::ProgressPaneText(int pane) const
{
    if (pane == 0)
        return m_pane0->Text();
    // Panes 1 to 3 are the labels at index 0 to 2, so pane 2 reads m_panes[1]. Any other number
    // gives an empty text.
    if (pane >= 1 && pane <= 3)
        return m_panes[pane - 1]->text();
    return QString();
}

void MainFrameWindow::DispatchCommand(std::uint16_t id, int source)
{
    // The source travels in the high word of the second argument: an accelerator (1) gives
    // 0x00010000 and the macro runner (4) gives 0x00040000. The mask keeps the source to 16 bits
    // before the shift.
    m_frame.OnCommand(id, std::uint32_t(source & 0xFFFF) << 16);
}

void MainFrameWindow::SetMessageText(const std::string& text)
{
    // Kept as well as shown, so that event() can bring it back once a status tip ends.
    m_prompt = FromCp1252(text);
    statusBar()->showMessage(m_prompt);
}

bool MainFrameWindow::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        statusBar()->showMessage(tip.isEmpty() ? m_prompt : tip);
        // Returning here keeps QMainWindow from handling the tip too, which would put an empty tip
        // into the status bar and wipe the prompt.
        return true;
    }
    return QMainWindow::event(event);
}

DCRect MainFrameWindow::GetWindowRect() const
{
    return ToDCRect(frameGeometry());
}

bool MainFrameWindow::IsMinimized() const
{
    return isMinimized();
}

bool MainFrameWindow::GetWindowPlacement(WindowPlacement& placement) const
{
    // The normal geometry is the place to restore to, whatever the present state; when Qt has
    // none, the current geometry serves.
    QRect normal = normalGeometry();
    if (normal.isEmpty())
        normal = geometry();
    placement.normal = ToDCRect(normal);
    const Qt::WindowStates state = windowState();
    placement.minimized = state.testFlag(Qt::WindowMinimized);
    // Qt can hold both flags at once. A maximised window that was then minimised reports minimized
    // and restoreToMaximized, but not maximized.
    placement.maximized = !placement.minimized && state.testFlag(Qt::WindowMaximized);
    placement.restoreToMaximized = placement.minimized && state.testFlag(Qt::WindowMaximized);
    return true;
}

void MainFrameWindow::RecalcLayout()
{
    // Lays out the column now instead of when the event loop next runs.
    if (QLayout* layout = centralWidget()->layout())
        layout->activate();
}

void MainFrameWindow::ShowStatusBar(bool show)
{
    statusBar()->setVisible(show);
}

void MainFrameWindow::ShowProgressLine(bool show)
{
    m_progressLine->setVisible(show);
}

void MainFrameWindow::SetProgressPaneText(int pane, const std::string& text)
{
    if (pane == 0)
        m_pane0->SetText(FromCp1252(text));
    else if (pane >= 1 && pane <= 3)
        m_panes[pane - 1]->setText(FromCp1252(text));
}

DCRect MainFrameWindow::GetProgressPaneRect(int pane) const
{
    // These rectangles are in the coordinates of the progress line, the panes' parent, and
    // FillProgressPane expects the same.
    if (pane == 0)
        return ToDCRect(m_pane0->geometry());
    if (pane >= 1 && pane <= 3)
        return ToDCRect(m_panes[pane - 1]->geometry());
    return DCRect{};
}

void MainFrameWindow::FillProgressPane(const DCRect& rect, ColorRef color)
{
    // Moves the rectangle from the progress line's coordinates into the pane's own. With the pane
    // at (2, 1), a rectangle starting at (52, 1) becomes a bar starting at (50, 0).
    const QPoint origin = m_pane0->pos();
    const QRect bar(rect.left - origin.x(), rect.top - origin.y(), rect.Width(), rect.Height());
    m_pane0->SetBar(bar, ColorFromColorRef(color));
}

void MainFrameWindow::UpdateProgressLine()
{
    // Paints at once; update() would wait for an event loop that a long pass does not reach.
    m_progressLine->repaint();
}

void MainFrameWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    m_frame.OnSize(event->size().width());
}

void MainFrameWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    m_frame.OnMove();
}

void MainFrameWindow::closeEvent(QCloseEvent* event)
{
    // An import still reading is cancelled first; the program stays until it ends.
    bool importing = false;
    if (CTarvDocTemplate* docTemplate = GetDocTemplate())
        for (const auto& doc : docTemplate->GetDocuments())
            if (doc->importProgress) {
                PressImportCancel(*doc);
                importing = true;
            }
    if (importing) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    // A refused close must leave the core frame alive, so the teardown waits until the base class
    // has accepted the event.
    if (event->isAccepted())
        DestroyOnce();
}

void MainFrameWindow::DestroyOnce()
{
    if (m_destroyed)
        return;
    // Set before the calls below, so a close or delete that they set off cannot run the teardown a
    // second time.
    m_destroyed = true;
    // The floating boxes go with the frame: they write their places and columns first.
    if (auto* forms = findChild<QtToolGroupForms*>())
        forms->WriteBoxProfiles();
    m_frame.OnDestroy();
}

void CenterDialogOnWindow(QWidget* dialog, int mode, QWidget* window)
{
    if (!dialog || !window)
        return;
    // A window without a screen falls back to the primary one, and with no screen at all the size
    // passed on is 0 by 0.
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->size() : QSize(0, 0);
    const QSize client = dialog->size();
    const DCPoint at = CenterDialogPosition(DCSize{client.width(), client.height()},
                                            DCSize{screenSize.width(), screenSize.height()},
                                            ToDCRect(window->frameGeometry()));
    dialog->move(at.x, at.y);
    // Either mode puts the dialog on top of the window order; mode 1 also takes away a
    // stay-on-top wish, so it sits at the top of the ordinary windows.
    if (mode == 1 && dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        // Changing a window flag hides the widget in Qt, so a dialog that was visible has to be
        // shown again afterwards.
        const bool visible = dialog->isVisible();
        dialog->setWindowFlag(Qt::WindowStaysOnTopHint, false);
        if (visible)
            dialog->show();
    }
    dialog->raise();
}
