// The program's Qt wiring: ports, main window, MDI frames, menus from the menu tables and the
// drawing's accelerators, closing with the offer to save.
#include "app/TarvApplication.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QFile>
#include <QIcon>
#include <QLibraryInfo>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QTranslator>
#include <QUrl>

#include "app/DrawingFrame.h"
#include "app/MainFrameWindow.h"
#include "app/QtFileDialogs.h"
#include "app/ViewWidget.h"
#include "bars/ToolTipState.h"
#include "doc/AppStartup.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "doc/DocTemplate.h"
#include "handlers/DocCommandTable.h"
#include "platform/TextCodec.h"
#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtClock.h"
#include "platform/qt/QtCommandPoster.h"
#include "platform/qt/QtEventPump.h"
#include "platform/qt/QtMessageSink.h"
#include "platform/qt/QtPointerPort.h"
#include "platform/qt/QtPrinterPort.h"
#include "platform/qt/QtRasterDC.h"
#include "platform/qt/QtTimerService.h"
#include "resources/Accelerators.h"
#include "resources/Menus.h"
#include "resources/Strings.h"
#include "ui/CPartsListDlg.h"
#include "ui/ImportProgressWidget.h"
#include "ui/PrintDialogWidgets.h"
#include "ui/ProgramWindows.h"
#include "ui/QtCoordinateBar.h"
#include "ui/QtInfobox.h"
#include "ui/TemplateWindow.h"
#include "ui/ToolWindowStacking.h"
#include "ui/XyzImportOptionsDlg.h"

namespace {

// Connects the core to Qt through global ports: the constructor registers them, Start runs the
// core's start-up, CreateMainFrame builds the window when the core asks for it, and the destructor
// closes the documents before it takes the ports back. Menu items, shortcuts and the command
// poster meet in the main window's DispatchCommand, with source 0 from menus and 1 from shortcuts.
// m_window is null until CreateMainFrame, so the port methods test it and some fall back to
// m_headless. The activated MDI window decides m_activeView, which in turn picks the menu shown
// and answers for the state of its items.
constexpr const char* kCommandProperty = "tarvCommand";
constexpr unsigned kFrameMenu = 2;
constexpr unsigned kDrawingMenu = 3;

QString FromCp(const std::string& text) { return QString::fromStdString(Cp1252ToUtf8(text)); }

// An accelerator as a Qt key sequence; an empty sequence when Qt has no such key.
QKeySequence KeySequenceOf(const Accelerator& accelerator)
{
    // Qt keeps the key code and the modifier bits in one int, so they are collected here and OR-ed
    // onto the key at the end: 'S' with Ctrl becomes 0x53 | Qt::CTRL.
    int modifiers = 0;
    if (accelerator.modifiers & kAccelShift)
        modifiers |= Qt::SHIFT;
    if (accelerator.modifiers & kAccelCtrl)
        modifiers |= Qt::CTRL;
    if (accelerator.modifiers & kAccelAlt)
        modifiers |= Qt::ALT;
    // A non-virtual entry holds a character. Qt's own text parser finds its key, which drops the
    // letter's case: 'a' and 'A' both give Qt::Key_A, and Shift comes in through the modifier flag
    // alone.
    if (!accelerator.virtualKey) {
        const QString text = QString(QChar(char16_t(accelerator.key)));
        const QKeySequence typed(text);
        if (typed.isEmpty())
            return {};
        return QKeySequence(typed[0].toCombined() | modifiers);
    }
    const std::uint16_t key = accelerator.key;
    int qtKey = 0;
    // Letters and digits have the same codes in both systems and pass unchanged. The function keys
    // run in sequence in both, so an offset is enough: kVkF1 + 4 gives Qt::Key_F5.
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        qtKey = key;
    else if (key >= kVkF1 && key < kVkF1 + 24)
        qtKey = Qt::Key_F1 + (key - kVkF1);
    else {
        switch (key) {
        case kVkBack: qtKey = Qt::Key_Backspace; break;
        case kVkTab: qtKey = Qt::Key_Tab; break;
        case kVkReturn: qtKey = Qt::Key_Return; break;
        case kVkEscape: qtKey = Qt::Key_Escape; break;
        case kVkSpace: qtKey = Qt::Key_Space; break;
        case kVkPrior: qtKey = Qt::Key_PageUp; break;
        case kVkNext: qtKey = Qt::Key_PageDown; break;
        case kVkEnd: qtKey = Qt::Key_End; break;
        case kVkHome: qtKey = Qt::Key_Home; break;
        case kVkLeft: qtKey = Qt::Key_Left; break;
        case kVkUp: qtKey = Qt::Key_Up; break;
        case kVkRight: qtKey = Qt::Key_Right; break;
        case kVkDown: qtKey = Qt::Key_Down; break;
        case kVkInsert: qtKey = Qt::Key_Insert; break;
        case kVkDelete: qtKey = Qt::Key_Delete; break;
        // The number pad's operators map to the plain character keys; no keypad modifier is added
        // to tell them apart.
        case kVkMultiply: qtKey = Qt::Key_Asterisk; break;
        case kVkAdd: qtKey = Qt::Key_Plus; break;
        case kVkSubtract: qtKey = Qt::Key_Minus; break;
        case kVkDivide: qtKey = Qt::Key_Slash; break;
        case kVkDecimal: qtKey = Qt::Key_Period; break;
        // An unmapped key gives the empty sequence, which InstallAccelerators skips, so one
        // unknown entry does not stop the rest of the table.
        default: return {};
        }
    }
    return QKeySequence(qtKey | modifiers);
}

} // namespace

// Our own icon for the main window and the drawing frames (they take the application's).
QIcon ProgramIcon()
{
    // The resources live in a static library: make sure they are linked in and registered.
    Q_INIT_RESOURCE(tarvendix);
    // Q_INIT_RESOURCE declares a function of the global namespace, so this function has to stay
    // outside the unnamed namespaces around it. Qt picks the best of the three sizes for each use.
    QIcon icon;
    for (int size : {16, 32, 64})
        icon.addFile(QStringLiteral(":/icons/tarvendix-%1.png").arg(size), QSize(size, size));
    return icon;
}

namespace {

// Qt's German texts for its standard buttons and dialogs; null when they are not installed,
// and Qt then speaks English.
std::unique_ptr<QTranslator> LoadQtTranslations()
{
    // Qt refers to an installed translator without owning it. The caller must therefore hold the
    // result as long as it is installed; on both failure paths the object is freed here.
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_de"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    if (!QCoreApplication::installTranslator(translator.get()))
        return nullptr;
    return translator;
}

// The parts-list dialog the command shows.
QtPartsListDialogs& PartsListDialogs()
{
    // A local static is made on the first call and lives to the end of the program, so it outlasts
    // the TarvApplication whose destructor merely clears the port.
    static QtPartsListDialogs dialogs;
    return dialogs;
}

// Held the same way as the parts-list dialogs: one static object, registered as a port by the
// constructor.
QtXyzOptionsDialogs& XyzOptionsDialogs()
{
    static QtXyzOptionsDialogs dialogs;
    return dialogs;
}

} // namespace

// A QApplication must exist already, since the icon and the translator need it. The ports receive
// plain pointers to objects owned here, so an object must be created before its Set call and
// outlive its registration. No main window exists yet; whatever needs one asks for it later
// through MainWidget().
TarvApplication::TarvApplication()
{
    QApplication::setWindowIcon(ProgramIcon());
    m_qtTranslations = LoadQtTranslations();
    m_messages = std::make_unique<QtMessageSink>();
    m_pump = std::make_unique<QtEventPump>();
    m_poster = std::make_unique<QtCommandPoster>();
    m_surfaces = std::make_unique<QtRasterDCFactory>();
    m_dialogs = std::make_unique<QtFileDialogs>();
    m_pointer = std::make_unique<QtPointerPort>();
    m_clipboard = std::make_unique<QtClipboard>();
    m_choosers = std::make_unique<QtChoosers>();
    m_printer = std::make_unique<QtPrinterPort>();
    m_printDialogs = std::make_unique<QtPrintDialogs>();
    SetPrinterPort(m_printer.get());
    SetPrintDialogPort(m_printDialogs.get());
    SetClipboardPort(m_clipboard.get());
    SetChooserPort(m_choosers.get());
    SetMessageSink(m_messages.get());
    SetEventPump(m_pump.get());
    SetClockPort(&m_clock);
    SetCommandPoster(m_poster.get());
    SetDeviceContextFactory(m_surfaces.get());
    SetFileDialogs(m_dialogs.get());
    SetPointerPort(m_pointer.get());
    m_programWindows = std::make_unique<QtProgramWindows>();
    SetProgramWindowPort(m_programWindows.get());
    m_timers = std::make_unique<QtTimerService>();
    SetTimerService(m_timers.get());
    SetPartsListDialogPort(&PartsListDialogs());
    SetXyzOptionsDialogPort(&XyzOptionsDialogs());
    SetImportProgressWindowFactory(&CreateImportProgressWidget);
    SetMainWindowPort(this);
    SetToolWindowPort(&m_toolWindows);
    // The lambda is asked at the time of use: it gives null before CreateMainFrame and the real
    // window afterwards, so the registration need not be repeated.
    ShellInfoboxes().SetMainWindow([this] { return MainWidget(); });
    SetInfoboxPort(&ShellInfoboxes());
    SetCommandDialogPort(&m_commandDialogs);
    SetEmbeddingHost(&m_container);
    SetMainFrame(&m_frame);
    // The poster may deliver a command while there is no window, before CreateMainFrame or during
    // shut-down; such a command is dropped. The source goes on unchanged.
    m_poster->SetTarget([this](std::uint16_t id, int source) {
        if (m_window)
            m_window->DispatchCommand(id, source);
    });
}

// Defined here because the header only forward-declares MainFrameWindow, and converting its
// pointer to QWidget needs the full type.
QWidget* TarvApplication::MainWidget() const
{
    return m_window.get();
}

TarvApplication::~TarvApplication()
{
    // The documents go first, while the window and the ports they may still call exist.
    if (CTarvDocTemplate* docTemplate = GetDocTemplate())
        docTemplate->CloseAllDocuments();
    // The Cancel dialog lies inside the main window, so it goes before its parent does. The ports
    // are then cleared while their objects still live; the members are destroyed after this body,
    // and no port is left pointing at a freed object.
    m_cancelDialog.reset();
    m_window.reset();
    SetMainFrame(nullptr);
    SetEmbeddingHost(nullptr);
    SetCommandDialogPort(nullptr);
    SetInfoboxPort(nullptr);
    SetToolWindowPort(nullptr);
    SetMainWindowPort(nullptr);
    SetFileDialogs(nullptr);
    SetTimerService(nullptr);
    SetProgramWindowPort(nullptr);
    SetPartsListDialogPort(nullptr);
    SetXyzOptionsDialogPort(nullptr);
    SetPointerPort(nullptr);
    SetImportProgressWindowFactory(nullptr);
    SetDeviceContextFactory(nullptr);
    SetCommandPoster(nullptr);
    SetClockPort(nullptr);
    SetEventPump(nullptr);
    SetMessageSink(nullptr);
    SetChooserPort(nullptr);
    SetClipboardPort(nullptr);
    SetPrintDialogPort(nullptr);
    SetPrinterPort(nullptr);
    // The pointer is set only for a translator that was really installed, so it is taken out of Qt
    // here before the member frees it.
    if (m_qtTranslations)
        QCoreApplication::removeTranslator(m_qtTranslations.get());
}

bool TarvApplication::Start(const std::string& commandLine)
{
    // Embedding into another program cannot be had on this desktop: a start that asks for it
    // opens the program as usual instead of five tool boxes and no window.
    return GetTarvApp().InitInstance(WithoutEmbeddingSwitches(commandLine));
}

int TarvApplication::Finish() { return GetTarvApp().ExitInstance(); }

bool TarvApplication::CreateMainFrame()
{
    // The core's frame must know its window before OnCreate runs. A result other than 0 means
    // failure and ends the set-up before menus and shortcuts exist.
    m_window = std::make_unique<MainFrameWindow>(m_frame);
    m_frame.AttachWindow(m_window.get());
    if (m_frame.OnCreate() != 0)
        return false;
    // Both ports were made before there was a window; from here on their boxes and dialogs have an
    // owner.
    m_messages->SetParentWidget(m_window.get());
    m_dialogs->SetOwner(m_window.get());
    // The filter lets eventFilter see the window's close, drag and drop events before the window
    // itself handles them.
    m_window->installEventFilter(this);
    new ToolWindowKeeper(m_window.get());
    m_window->MdiArea()->setBackground(QColor(0x80, 0x80, 0x80));
    connect(m_window->MdiArea(), &QMdiArea::subWindowActivated, this,
            [this](QMdiSubWindow* w) { OnSubWindowActivated(w); });
    InstallMenu(kFrameMenu);
    InstallAccelerators("3");
    return true;
}

QMenuBar* TarvApplication::MenuBar() const { return m_window ? m_window->menuBar() : nullptr; }

// Fills the menu bar from a menu table unless that menu is already shown. m_shownMenu starts at 0,
// so the first call gets through.
void TarvApplication::InstallMenu(unsigned id)
{
    if (!m_window || m_shownMenu == id)
        return;
    const MenuResource* resource = FindMenu(id);
    QMenuBar* bar = m_window->menuBar();
    bar->clear();
    // Recorded before the resource is tested: an unknown id leaves an empty bar, and asking for it
    // again returns early.
    m_shownMenu = id;
    if (!resource)
        return;
    // The top level takes popups and direct commands; a separator there is passed over.
    for (const MenuItem& item : resource->items) {
        if (item.kind == MenuItem::Kind::Popup) {
            QMenu* menu = bar->addMenu(FromCp(item.text));
            AddMenuItems(menu, item.children);
        } else if (item.kind == MenuItem::Kind::Command) {
            QAction* action = bar->addAction(FromCp(item.text));
            action->setProperty(kCommandProperty, item.commandId);
            // The lambda copies the id rather than refer to the table entry, so it depends on no
            // loop variable when the action fires later.
            const std::uint16_t command = std::uint16_t(item.commandId);
            connect(action, &QAction::triggered, this,
                    [this, command] { m_window->DispatchCommand(command, 0); });
        }
    }
}

namespace {

// Marks the entries UpdateWindowList adds, so the next rebuild removes exactly those and leaves
// the items from the menu table alone.
constexpr const char* kWindowListProperty = "tarvWindowList";
// AddMenuItems recognizes the window menu by this command among its direct items.
constexpr unsigned kNewWindowCommand = 57648;
// The range includes both ends: 10230 to 10293 are 64 colour commands, and their menu items get a
// swatch.
constexpr unsigned kFirstColorCommand = 10230;
constexpr unsigned kLastColorCommand = 10293;
constexpr unsigned kWindowListStatusText = 61215;

// A colour command's swatch: the shade it sets, framed.
QIcon ColorSwatch(unsigned id)
{
    const ColorRef shade = GetColourCommandValue(std::uint16_t(id));
    QPixmap swatch(16, 16);
    swatch.fill(ColorFromColorRef(shade));
    QPainter painter(&swatch);
    painter.setPen(Qt::black);
    // A one-pixel pen draws the outline one pixel beyond the given width and height, so 15 by 15
    // exactly frames the 16 by 16 swatch.
    painter.drawRect(0, 0, 15, 15);
    return QIcon(swatch);
}

} // namespace

// Rebuilds the list from scratch each time the menu opens, so closed, renamed and newly active
// windows need no tracking in between.
void TarvApplication::UpdateWindowList(QMenu* menu)
{
    // actions() returns a copy of the list, so removing entries during the loop does not disturb
    // it. The deletion is left to the event loop.
    for (QAction* action : menu->actions())
        if (action->property(kWindowListProperty).isValid()) {
            menu->removeAction(action);
            action->deleteLater();
        }
    if (!m_window)
        return;
    QMdiArea* area = m_window->MdiArea();
    // Creation order keeps a window's number steady while the user switches between windows; it
    // moves up only when an earlier one closes.
    const QList<QMdiSubWindow*> windows = area->subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty())
        return;
    QAction* separator = menu->addSeparator();
    separator->setProperty(kWindowListProperty, true);
    int number = 0;
    for (QMdiSubWindow* window : windows) {
        ++number;
        // The first nine get their digit as the key, as the window list always had.
        const QString key = number <= 9 ? QStringLiteral("&%1 ").arg(number)
                                        : QStringLiteral("%1 ").arg(number);
        // A drawing shown in several windows: ":1", ":2", ... tell them apart.
        const QString title = window->windowTitle();
        // Counts the windows with this title and notes this one's place among them. With windows
        // A, B, A the third finds same = 2 and ordinal = 2 and reads "&3 A:2"; B finds same = 1
        // and stays "&2 B".
        int same = 0, ordinal = 0;
        for (QMdiSubWindow* other : windows) {
            if (other->windowTitle() != title)
                continue;
            ++same;
            if (other == window)
                ordinal = same;
        }
        const QString shown = same > 1 ? QStringLiteral("%1:%2").arg(title).arg(ordinal) : title;
        QAction* action = menu->addAction(key + shown);
        action->setProperty(kWindowListProperty, true);
        action->setStatusTip(FromCp(LoadResStringOrEmpty(kWindowListStatusText)));
        action->setCheckable(true);
        action->setChecked(window == area->activeSubWindow());
        // The window may be gone by the time its entry is chosen; the QPointer is then null and
        // the click does nothing.
        QPointer<QMdiSubWindow> target(window);
        connect(action, &QAction::triggered, this, [area, target] {
            if (target)
                area->setActiveSubWindow(target);
        });
    }
}

// Fills one popup and calls itself for nested ones, so each level has its own aboutToShow handler
// and is updated when it opens.
void TarvApplication::AddMenuItems(QMenu* menu, const std::vector<MenuItem>& items)
{
    const bool windowMenu =
        std::any_of(items.begin(), items.end(), [](const MenuItem& item) {
            return item.kind == MenuItem::Kind::Command && item.commandId == kNewWindowCommand;
        });
    // States are worked out when the menu opens, not when commands change them. The window list
    // comes last; its entries carry no command id, so UpdateMenu would pass over them anyway.
    connect(menu, &QMenu::aboutToShow, this, [this, menu, windowMenu] {
        m_frame.OnInitMenu();
        UpdateMenu(menu);
        if (windowMenu)
            UpdateWindowList(menu);
    });
    for (const MenuItem& item : items) {
        switch (item.kind) {
        case MenuItem::Kind::Separator:
            menu->addSeparator();
            break;
        case MenuItem::Kind::Popup:
            AddMenuItems(menu->addMenu(FromCp(item.text)), item.children);
            break;
        case MenuItem::Kind::Command: {
            QAction* action = menu->addAction(FromCp(item.text));
            action->setProperty(kCommandProperty, item.commandId);
            // Highlighted, the item says in the status line what it does, as a button does.
            action->setStatusTip(FromCp(StatusTextOf(LoadResStringOrEmpty(item.commandId))));
            if (item.commandId >= kFirstColorCommand && item.commandId <= kLastColorCommand)
                action->setIcon(ColorSwatch(item.commandId));
            const std::uint16_t command = std::uint16_t(item.commandId);
            connect(action, &QAction::triggered, this,
                    [this, command] { m_window->DispatchCommand(command, 0); });
            break;
        }
        }
    }
}

// Asks the core for the state of each command in the popup, applies it to the action and returns
// the states in menu order.
std::vector<MenuCommandState> TarvApplication::UpdateMenu(QMenu* menu)
{
    std::vector<MenuCommandState> states;
    for (QAction* action : menu->actions()) {
        const QVariant id = action->property(kCommandProperty);
        // Separators, submenus and window list entries have no command id and keep their state.
        if (!id.isValid())
            continue;
        // m_activeView goes along as it is, null when no drawing is active.
        const CCmdUI ui = QueryDocumentCommand(m_activeView, std::uint16_t(id.toUInt()));
        action->setEnabled(ui.enabled);
        // An item is checkable just while it is checked, so an unchecked command looks like a
        // plain item instead of showing an empty box.
        action->setCheckable(ui.checked);
        action->setChecked(ui.checked);
        states.push_back({id.toUInt(), ui.enabled, ui.checked});
    }
    return states;
}

// Makes one QShortcut per usable entry, owned by the main window; m_shortcuts merely refers to
// them. An unknown table name adds nothing.
void TarvApplication::InstallAccelerators(const std::string& tableName)
{
    const AcceleratorTable* table = FindAcceleratorTable(tableName);
    if (!table || !m_window)
        return;
    for (const Accelerator& accelerator : table->entries) {
        const QKeySequence keys = KeySequenceOf(accelerator);
        if (keys.isEmpty())
            continue;
        auto* shortcut = new QShortcut(keys, m_window.get());
        // The shortcut works wherever the focus is within the main window. Qt tests shortcuts
        // before it delivers the key press, so a key bound here does not arrive at the view canvas
        // as OnKeyDown.
        shortcut->setContext(Qt::WindowShortcut);
        const std::uint16_t command = std::uint16_t(accelerator.commandId);
        connect(shortcut, &QShortcut::activated, this,
                [this, command] { m_window->DispatchCommand(command, 1); });
        m_shortcuts.push_back(shortcut);
    }
}

// Without a main window the headless port does the work. Otherwise the MDI area takes the new
// window as its child, and the core's frame is given both the window and its view.
bool TarvApplication::CreateFrameWindows(CTarvFrame& frame)
{
    if (!m_window)
        return m_headless.CreateFrameWindows(frame);
    auto* window = new DrawingFrame(frame);
    QMdiArea* area = m_window->MdiArea();
    area->addSubWindow(window);
    // The desktop's default for a new child: three quarters of the area, cascaded; a new
    // drawing's four frames are moved to their places right after.
    const QSize free = area->viewport()->size();
    // The new window is already in the list, hence the minus one: the first opens at 0, the fourth
    // at 72, and the ninth starts again at 0.
    const int step = 24 * (int(area->subWindowList().size() - 1) % 8);
    // An area 1000 by 800 gives 750 by 600. An area 300 wide would give 225, so the minimum of 240
    // applies.
    window->setGeometry(step, step, std::max(free.width() * 3 / 4, 240),
                        std::max(free.height() * 3 / 4, 180));
    frame.SetWindows(window, window->View());
    return true;
}

DCRect TarvApplication::GetFreeClientRect()
{
    if (!m_window)
        return m_headless.GetFreeClientRect();
    const QRect r = m_window->MdiArea()->viewport()->rect();
    // Built from width and height because the right and bottom edges are exclusive here: a
    // viewport 800 wide gives 800, where QRect::right() would say 799.
    return {0, 0, r.width(), r.height()};
}

void TarvApplication::BeginCancelDialog(CTarvDoc& doc)
{
    if (!m_window)
        return;
    // A shading or hidden-line run shows its Cancel dialog as its command's pane already.
    if (dynamic_cast<CAbortDlg*>(doc.commandPane))
        return;
    // Over the tool bar like a pane; its button sets the abort word the read looks at.
    m_cancelDialog = std::make_unique<CAbortDlg>();
    m_cancelDialog->Create(4035);
    // The dialog's window comes as a PaneWindow; it is placed only if there is one and it is also
    // a Qt widget.
    if (PaneWindow* window = m_cancelDialog->Window())
        if (auto* widget = dynamic_cast<QWidget*>(window))
            PlaceOverToolbar(m_window.get(), widget);
}

void TarvApplication::EndCancelDialog(CTarvDoc& doc)
{
    (void)doc;
    // Destroys the dialog. When BeginCancelDialog made none, this does nothing, so the caller need
    // not know which case it was.
    m_cancelDialog.reset();
}

void TarvApplication::EnableMainWindow(bool enable)
{
    if (!m_window)
        return;
    // Everything but the Cancel dialog, which lies over the tool bar as the window's child.
    m_window->menuBar()->setEnabled(enable);
    // Qt disables children along with their parent. Disabling the main window itself would take
    // the Cancel dialog with it, so the menu bar and the central widget are switched separately.
    if (QWidget* client = m_window->centralWidget())
        client->setEnabled(enable);
}

// Qt stacks override cursors, so each BeginWaitCursor needs its own EndWaitCursor before the
// normal pointer returns.
void TarvApplication::BeginWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void TarvApplication::EndWaitCursor() { QApplication::restoreOverrideCursor(); }

DCSize TarvApplication::GetScreenSize()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return m_headless.GetScreenSize();
    // geometry() is the whole primary screen, including the parts the desktop keeps for its own
    // bars.
    return {screen->geometry().width(), screen->geometry().height()};
}

void TarvApplication::PlaceMainWindow(const DCRect& normal, int show, bool restoreMaximized)
{
    if (!m_window)
        return;
    // The normal rectangle is set before the window state, so a maximized or minimized window has
    // it to return to. An empty rectangle still gives 200 by 150.
    m_window->setGeometry(normal.left, normal.top, std::max(normal.Width(), 200),
                          std::max(normal.Height(), 150));
    // 2 starts minimized without taking the activation, 1 maximized, and other values show the
    // window at its normal size. With restoreMaximized both state flags are set, so the minimized
    // window opens to full size later.
    if (show == 2) {
        m_window->setAttribute(Qt::WA_ShowWithoutActivating);
        m_window->setWindowState(restoreMaximized ? (Qt::WindowMinimized | Qt::WindowMaximized)
                                                  : Qt::WindowMinimized);
        m_window->show();
    } else if (show == 1) {
        m_window->showMaximized();
    } else {
        m_window->show();
    }
    // The free client area must have its size before the first drawing is laid out.
    QCoreApplication::processEvents();
}

void TarvApplication::AcceptDroppedFiles()
{
    // Qt sends drag and drop events just to widgets that accept drops; this brings the matching
    // branches of eventFilter to life.
    if (m_window)
        m_window->setAcceptDrops(true);
}

void TarvApplication::SetSecondAccelerators(const std::string& tableName)
{
    m_secondAccelerators = tableName;
}

void TarvApplication::ShowAboutBox()
{
    QMessageBox::about(m_window.get(), FromCp(LoadResStringOrEmpty(1)),
                       FromCp(LoadResStringOrEmpty(62004)));
}

void TarvApplication::CloseMainWindow()
{
    // close() sends a close event, so the offer to save in eventFilter runs here too and the
    // window may stay open.
    if (m_window)
        m_window->close();
}

CTarvFrame* TarvApplication::GetActiveFrame()
{
    if (!m_window)
        return nullptr;
    // The cast gives null both when no window is active and when the active one is not a drawing.
    auto* frame = qobject_cast<DrawingFrame*>(m_window->MdiArea()->activeSubWindow());
    return frame ? frame->Frame() : nullptr;
}

// Moves the core's activation from one view to the next and switches the menu to match.
void TarvApplication::OnSubWindowActivated(QMdiSubWindow* window)
{
    auto* drawing = qobject_cast<DrawingFrame*>(window);
    CTarvFrame* frame = drawing ? drawing->Frame() : nullptr;
    CTarvView* previous = m_activeView;
    CTarvDocTemplate* docTemplate = GetDocTemplate();
    // The remembered view may have gone with its frame. If the document template no longer finds
    // it, it is forgotten here instead of being told that it loses the activation.
    if (previous && (!docTemplate || !docTemplate->FindFrame(*previous)))
        previous = nullptr;
    if (!frame) {
        // Some other window became active: the drawing's view and menu stay as they are. Only a
        // null window, meaning none is active, goes on to clear them.
        if (window)
            return;
        m_activeView = nullptr;
        m_frame.SetActiveChild(nullptr, nullptr);
        for (int bar : {4001, 4039})
            if (CoordinateBar* coordinates = FindCoordinateBar(m_window.get(), bar))
                coordinates->ShowZeros();
        InstallMenu(kFrameMenu);
        return;
    }
    CTarvView* view = &frame->GetView();
    // The old view is deactivated first. m_activeView then changes before the frame and the new
    // view are told, so command states queried from those calls already refer to the new view.
    if (previous && previous != view)
        previous->OnActivateView(false, view, previous);
    m_activeView = view;
    frame->ActivateFrame();
    view->OnActivateView(true, view, previous);
    // Going from one drawing to another costs nothing here, since InstallMenu returns at once for
    // the menu already shown.
    InstallMenu(kDrawingMenu);
}

// Returning true ends the event here; what is not handled goes on to the base class and then to
// the window.
bool TarvApplication::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window.get()) {
        if (event->type() == QEvent::Close) {
            // If saving is called off, the event is ignored and held back, so the window stays
            // open. Otherwise it falls through and the close takes its normal course.
            if (!GetTarvApp().SaveAllModified()) {
                event->ignore();
                return true;
            }
        } else if (event->type() == QEvent::DragEnter) {
            auto* drag = static_cast<QDragEnterEvent*>(event);
            // A drag without URLs is not accepted, so no drop follows from it, but the event still
            // ends here.
            if (drag->mimeData()->hasUrls())
                drag->acceptProposedAction();
            return true;
        } else if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            std::vector<std::string> paths;
            // URLs that are not local files are left out. The names go to the core as bytes in the
            // file system's encoding, not as Qt strings.
            for (const QUrl& url : drop->mimeData()->urls())
                if (url.isLocalFile())
                    paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
            GetTarvApp().OnDropFiles(paths);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
