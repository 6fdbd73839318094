// A drawing frame's MDI child window around its view widget.
#pragma once

#include <QMdiSubWindow>

#include "doc/AppSeams.h"

// Joins a core drawing frame to the MDI child window that shows its view. The core moves, shows
// and titles the window through the overrides, while posted commands and user closes go back to
// the core frame. Either side can start the teardown, and the frame pointer is cleared before the
// other side is told.
class CTarvFrame;
class ViewWidget;

class DrawingFrame : public QMdiSubWindow, public DrawingFrameWindow {
    Q_OBJECT
public:
    DrawingFrame(CTarvFrame& frame, QWidget* parent = nullptr);
    ~DrawingFrame() override;

    CTarvFrame* Frame() const { return m_frame; }
    ViewWidget* View() const { return m_viewWidget; }

    // DrawingFrameWindow.
    void MoveWindow(const DCRect& rect) override;
    DCRect GetWindowRect() const override;
    int GetShowState() const override;
    DCRect GetNormalRect() const override;
    void ShowState(int state) override;
    void Restore() override;
    void Show() override;
    void Activate() override;
    void PostCommand(std::uint16_t id) override;
    void SetTitle(const std::string& title) override;
    void Destroy() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CTarvFrame* m_frame;
    ViewWidget* m_viewWidget = nullptr;
    // Set before the closing starts, so a Destroy call that comes during a user's close does not
    // call close() again.
    bool m_destroying = false;
    QRect m_normal; // the geometry of the normal state, kept while maximised or minimised
};
