// A floating tool box: frameless tool window with caption band, close button and button grid.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "bars/ToolGroups.h"
#include "ui/QtFlyout.h"

class CTarvView;
class QRubberBand;

// The frame's answers to a box or bar that is being dragged: the outline at a screen point,
// and the drop (true when the frame docked it, which destroys the dragged window).
class DockTarget {
public:
    virtual ~DockTarget() = default;
    virtual MoveOutline Outline(QWidget* dragged, QPoint global, DCPoint& grab) = 0;
    virtual bool Drop(QWidget* dragged, const MoveOutline& outline, QPoint global,
                      DCPoint grab) = 0;
};

// The move outline: a top-level rubber band, so it shows over the frame and the desktop.
class DragOutline {
public:
    ~DragOutline();
    void Show(const DCRect& r);
    void Hide();
    bool IsShown() const;
    QRect Geometry() const;

private:
    QRubberBand* m_band = nullptr;
};

class CTvToolbox : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFrame = 4; // the frame width on every side

    CTvToolbox(QWidget* owner, std::uint16_t bitmap, std::uint16_t closeId);
    ~CTvToolbox() override;

    // The kind decides resize rules and dock zones; the command kind gets fly-outs and latch.
    void SetKind(BoxKind kind) { m_kind = kind; }
    BoxKind Kind() const { return m_kind; }
    void SetDockTarget(DockTarget* target) { m_dock = target; }
    void SetButtonsAndColumns(std::span<const std::uint16_t> ids, int columns);
    void SetColumns(int columns);
    int Columns() const { return m_columns; }
    int HitTest(QPoint client) const;
    QRect GetItemRect(int index) const;
    QRect CloseButtonRect() const;
    int PressedSlot() const { return m_grid.PressedSlot(); }
    ButtonGrid& Grid() { return m_grid; }
    const DragOutline& Outline() const { return m_outline; }
    // The profile keys the box writes when its window goes ("Left", "Top", "Column").
    void SetProfileSection(const char* section) { m_section = section; }
    void WriteProfile() const;
    // The update pass of a floating box: disabled commands grey, checked ones show down.
    void OnUpdateCmdUI(CTarvView* view);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void ResizeToGrid();
    void DrawMoveOutline(QPoint global);
    void DrawResizeOutline(QPoint client);
    int EdgeAt(QPoint client) const; // 0 inside, 1 a side edge, 2 the top or bottom edge

    GridMetrics m_metrics;
    ButtonGrid m_grid;
    std::uint16_t m_bitmap;
    std::uint16_t m_closeId;
    BoxKind m_kind = BoxKind::Macro;
    DockTarget* m_dock = nullptr;
    const char* m_section = nullptr;
    int m_columns = 2;
    int m_pendingColumns = 2;
    int m_resizeMode = 0;
    bool m_moving = false;
    bool m_closePressed = false;
    QPoint m_grab;
    DCPoint m_outlineGrab{};
    MoveOutline m_lastOutline;
    DragOutline m_outline;
};
