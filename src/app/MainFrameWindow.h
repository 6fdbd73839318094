// The main frame's Qt window: the MDI area, the status bar and the second status line.
#pragma once

#include <QColor>
#include <QMainWindow>

#include "doc/CMainFrame.h"

class QLabel;
class QMdiArea;
class QWidget;

// Pane 0 of the second status line: a text with the progress bar painted over it.
class ProgressPane : public QWidget {
    Q_OBJECT
public:
    explicit ProgressPane(QWidget* parent = nullptr);
    void SetText(const QString& text);
    QString Text() const { return m_text; }
    // The bar in the pane's own coordinates; an empty rectangle paints none.
    void SetBar(const QRect& bar, const QColor& color);
    QRect Bar() const { return m_bar; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QRect m_bar;
    QColor m_barColor;
};

class MainFrameWindow : public QMainWindow, public FrameWindow {
    Q_OBJECT
public:
    // The core frame outlives the window; the window tells it every message it gets.
    explicit MainFrameWindow(CMainFrame& frame, QWidget* parent = nullptr);
    ~MainFrameWindow() override;

    CMainFrame& Frame() const { return m_frame; }
    QMdiArea* MdiArea() const { return m_mdiArea; }
    QWidget* ProgressLine() const { return m_progressLine; }
    QString ProgressPaneText(int pane) const;
    ProgressPane* ProgressBarPane() const { return m_pane0; }

    // A command from a menu (source 0), an accelerator (1) or the macro runner (4).
    void DispatchCommand(std::uint16_t id, int source);

    // FrameWindow.
    void SetMessageText(const std::string& text) override;
    DCRect GetWindowRect() const override;
    bool IsMinimized() const override;
    bool GetWindowPlacement(WindowPlacement& placement) const override;
    void RecalcLayout() override;
    void ShowStatusBar(bool show) override;
    void ShowProgressLine(bool show) override;
    void SetProgressPaneText(int pane, const std::string& text) override;
    DCRect GetProgressPaneRect(int pane) const override;
    void FillProgressPane(const DCRect& rect, ColorRef color) override;
    void UpdateProgressLine() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A status tip (a highlighted menu item) shows over the prompt; an empty one, which a
    // closing menu or a widget left sends, brings the prompt back instead of a blank line.
    bool event(QEvent* event) override;

private:
    void DestroyOnce();

    CMainFrame& m_frame;
    QMdiArea* m_mdiArea = nullptr;
    QWidget* m_progressLine = nullptr;
    ProgressPane* m_pane0 = nullptr;
    QLabel* m_panes[3] = {};
    bool m_destroyed = false;
    QString m_prompt; // what the core last put into the status line
};

// Places a dialog centred over a window (over the screen in a direction where the window is
// smaller) without resizing or activating it, on top of the window order (mode 1: on top of
// the windows that do not stay on top).
void CenterDialogOnWindow(QWidget* dialog, int mode, QWidget* window);

// A colour value of the core (0x02bbggrr or 0x00bbggrr) as Qt sees it.
QColor ColorFromColorRef(ColorRef color);
