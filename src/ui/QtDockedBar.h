// The docked forms of the tool groups: a grid of buttons inside a tool bar on a frame edge.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include <QToolBar>

#include "bars/ToolGroups.h"
#include "ui/QtToolbox.h"

class CTvBar;
class CTarvView;
class GroupButtons;

// The bar's button grid; a press off the buttons starts the drag to another edge.
class CTvBarGrid : public QWidget {
    Q_OBJECT
public:
    CTvBarGrid(CTvBar& bar, const GridMetrics& metrics);
    ~CTvBarGrid() override;
    int HitTest(QPoint client) const;
    QRect GetItemRect(int index) const;
    ButtonGrid& Grid() { return m_grid; }
    const GridMetrics& Metrics() const { return m_metrics; }
    void Relayout();
    // The colour and snap bars' buttons, the same as their boxes': they take the presses.
    void SetGroupButtons(std::unique_ptr<GroupButtons> buttons);
    GroupButtons* Buttons() const { return m_buttons.get(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    CTvBar& m_bar;
    GridMetrics m_metrics;
    ButtonGrid m_grid;
    std::unique_ptr<GroupButtons> m_buttons;
    bool m_buttonPress = false;
};

class CTvBar : public QToolBar {
    Q_OBJECT
public:
    // A horizontal bar shows every button in one row; vertical bars in `columns` columns.
    CTvBar(QWidget* parent, ToolGroup group, bool vertical, int columns);
    ToolGroup Group() const { return m_group; }
    BoxKind Kind() const { return BoxKindOf(m_group); }
    bool IsVerticalBar() const { return m_vertical; }
    int Columns() const { return m_columns; }
    void SetButtons(std::span<const std::uint16_t> ids, std::uint16_t bitmap);
    CTvBarGrid* GridWidget() const { return m_gridWidget; }
    int HitTest(QPoint gridPoint) const { return m_gridWidget->HitTest(gridPoint); }
    QRect GetItemRect(int index) const { return m_gridWidget->GetItemRect(index); }
    void SetDockTarget(DockTarget* target) { m_dock = target; }
    DockTarget* Dock() const { return m_dock; }
    // The drag of the bar by a point off its buttons (the grid's borders or the bar's own
    // margins): the outline follows the mouse, the release re-docks or floats the group.
    void BeginDrag(QPoint global);
    void DragTo(QPoint global);
    void EndDrag(QPoint global);
    bool IsDragging() const { return m_dragging; }
    const DragOutline& Outline() const { return m_outline; }
    // The update pass of a docked bar: handlers run, but its buttons are never greyed.
    void OnUpdateCmdUI(CTarvView* view);

private:
    ToolGroup m_group;
    bool m_vertical;
    int m_columns;
    DockTarget* m_dock = nullptr;
    CTvBarGrid* m_gridWidget = nullptr;
    bool m_dragging = false;
    DCPoint m_grab{};
    MoveOutline m_lastOutline;
    DragOutline m_outline;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The vertical form; its own class so the frame tells the forms apart.
class CTvVBar : public CTvBar {
    Q_OBJECT
public:
    CTvVBar(QWidget* parent, ToolGroup group, int columns) : CTvBar(parent, group, true, columns)
    {
    }
};
