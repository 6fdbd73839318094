// A floating tool box: frameless tool window with caption band, close button and button grid.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <QWidget>

#include "doc/ToolGroups.h"

class CTvToolbox : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFrame = 4; // the frame width on every side

    CTvToolbox(QWidget* owner, std::uint16_t bitmap, std::uint16_t closeId);

    void SetButtonsAndColumns(std::span<const std::uint16_t> ids, int columns);
    void SetColumns(int columns);
    int Columns() const { return m_columns; }
    int HitTest(QPoint client) const;
    QRect GetItemRect(int index) const;
    QRect CloseButtonRect() const;
    int PressedSlot() const { return m_pressed; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ResizeToGrid();

    GridMetrics m_metrics;
    std::vector<std::uint16_t> m_ids;
    std::vector<int> m_images; // image index per slot, -1 none
    std::uint16_t m_bitmap;
    std::uint16_t m_closeId;
    int m_columns = 2;
    int m_pressed = -1;
    bool m_moving = false;
    bool m_closePressed = false;
    QPoint m_grab;
};
