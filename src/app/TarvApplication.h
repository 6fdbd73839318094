// The Qt wiring of the program: the ports, the main window, drawing frames, menus and
// accelerators around the core's application object.
#pragma once

#include <QObject>
#include <memory>
#include <string>
#include <vector>

#include "doc/AppSeams.h"
#include "doc/CMainFrame.h"
#include "platform/EmbeddingHost.h"
#include "platform/ToolWindowPort.h"
#include "platform/qt/QtClock.h"
#include "ui/QtToolWindows.h"

class MainFrameWindow;
class QAction;
class QIcon;
class QMenu;
class QMenuBar;
class QMdiSubWindow;
class QShortcut;
class QMessageBox;
class QTranslator;
class QtCommandPoster;
class QtProgramWindows;
class QtTimerService;
class QtEventPump;
class QtFileDialogs;
class QtMessageSink;
class QtPointerPort;
class QtRasterDCFactory;
struct MenuItem;
struct MenuResource;

// The program's window icon, drawn for 16, 32 and 64 pixels.
QIcon ProgramIcon();

// One menu item's command and whether it may be chosen now.
struct MenuCommandState {
    unsigned id = 0;
    bool enabled = false;
    bool checked = false;
};

class TarvApplication : public QObject, public MainWindowPort {
    Q_OBJECT
public:
    TarvApplication();
    ~TarvApplication() override;

    // Runs the core's start-up; false ends the program.
    bool Start(const std::string& commandLine);
    // The core's shut-down after the event loop.
    int Finish();

    MainFrameWindow* Window() const { return m_window.get(); }
    CMainFrame& Frame() { return m_frame; }
    // The resource id of the menu shown now (2 without a drawing, 3 with one).
    unsigned ShownMenu() const { return m_shownMenu; }
    // Runs the update handlers of a popup's commands (what opening it does).
    std::vector<MenuCommandState> UpdateMenu(QMenu* menu);
    QMenuBar* MenuBar() const;
    std::vector<QShortcut*> Shortcuts() const { return m_shortcuts; }
    // Whether Qt's own German texts (standard buttons, file dialogs) were found and loaded.
    bool HasQtTranslations() const { return m_qtTranslations != nullptr; }

    // MainWindowPort; before the main window exists the headless answers stand in.
    bool CreateFrameWindows(CTarvFrame& frame) override;
    bool CreateMainFrame() override;
    DCRect GetFreeClientRect() override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    DCSize GetScreenSize() override;
    DCSize GetFrameBorderSize() override { return {4, 4}; }
    void PlaceMainWindow(const DCRect& normal, int show, bool restoreMaximized) override;
    void AcceptDroppedFiles() override;
    void SetSecondAccelerators(const std::string& tableName) override;
    void BeginCancelDialog(CTarvDoc& doc) override;
    void EndCancelDialog(CTarvDoc& doc) override;
    void EnableMainWindow(bool enable) override;
    void ShowAboutBox() override;
    void CloseMainWindow() override;
    CTarvFrame* GetActiveFrame() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* MainWidget() const;
    void InstallMenu(unsigned id);
    void AddMenuItems(QMenu* menu, const std::vector<MenuItem>& items);
    // The open drawing windows below the window menu's own items, the active one checked.
    void UpdateWindowList(QMenu* menu);
    void InstallAccelerators(const std::string& tableName);
    void OnSubWindowActivated(QMdiSubWindow* window);

    CMainFrame m_frame;
    HeadlessMainWindow m_headless;
    // The desktop has no tool windows yet and serves no container: what the core asks of them
    // has nowhere to show.
    QtToolWindows m_toolWindows{[this] { return MainWidget(); }};
    QtCommandDialogs m_commandDialogs{[this] { return MainWidget(); }};
    NoContainer m_container;
    std::unique_ptr<MainFrameWindow> m_window;
    std::unique_ptr<QtMessageSink> m_messages;
    std::unique_ptr<QtEventPump> m_pump;
    QtClock m_clock;
    std::unique_ptr<QtCommandPoster> m_poster;
    std::unique_ptr<QtRasterDCFactory> m_surfaces;
    std::unique_ptr<QtFileDialogs> m_dialogs;
    std::unique_ptr<QtPointerPort> m_pointer;
    std::unique_ptr<QtProgramWindows> m_programWindows;
    std::unique_ptr<QtTimerService> m_timers;
    std::unique_ptr<class QtClipboard> m_clipboard;
    std::unique_ptr<class QtChoosers> m_choosers;
    std::unique_ptr<class QtPrinterPort> m_printer;
    std::unique_ptr<class QtPrintDialogs> m_printDialogs;
    std::unique_ptr<QTranslator> m_qtTranslations;
    std::unique_ptr<CAbortDlg> m_cancelDialog;
    std::vector<QShortcut*> m_shortcuts;
    std::string m_secondAccelerators;
    unsigned m_shownMenu = 0;
    CTarvView* m_activeView = nullptr;
};
