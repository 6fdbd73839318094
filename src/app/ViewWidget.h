// The Qt widget of a drawing view: shows the core view's screen image and forwards paint,
// size, scroll, focus, mouse and key events to it.
#pragma once

#include <QWidget>

#include "doc/AppSeams.h"

class CTarvView;
class QScrollBar;

class ViewCanvas;

class ViewWidget : public QWidget, public ViewWindow {
    Q_OBJECT
public:
    explicit ViewWidget(CTarvView& view, QWidget* parent = nullptr);
    ~ViewWidget() override;

    CTarvView& View() const { return m_view; }
    QWidget* Canvas() const;
    bool ScrollBarsVisible() const;

    // ViewWindow.
    void Invalidate(const DCRect* rect, bool erase) override;
    void UpdateWindow() override;
    void ShowScrollBars(bool show) override;
    void RedrawFrame() override;
    void SetScrollSizes(DCSize total, DCSize page, DCSize line) override;
    DCPoint GetScrollPosition() override;
    void ScrollTo(DCPoint position) override;
    bool GetCursorClientPos(DCPoint& pos) override;
    void SetFocus() override;
    void ScreenChanged() override;

private:
    friend class ViewCanvas;
    void OnScrolled();

    CTarvView& m_view;
    ViewCanvas* m_canvas = nullptr;
    QScrollBar* m_horizontal = nullptr;
    QScrollBar* m_vertical = nullptr;
    int m_lastX = 0;
    int m_lastY = 0;
    bool m_erase = false;
    QRegion m_coreInvalid;
};
