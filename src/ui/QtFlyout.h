// The fly-out box of a held button and the button grid that boxes and docked bars share.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "bars/CommandGroupState.h"
#include "bars/ToolGroups.h"

class QPainter;

// A pop-up row of a fly-out group's commands: no frame band, cells overlapping by one pixel.
// The box that opened it keeps the mouse and hands moves and the release over by screen point.
class CHorToolbox : public QWidget {
    Q_OBJECT
public:
    CHorToolbox(QWidget* owner, std::span<const std::uint16_t> ids, std::uint16_t bitmap,
                const QRect& screenRect);
    int HitTest(QPoint client) const;
    // The button under a screen point, or -1.
    int ButtonAt(QPoint global) const { return HitTest(mapFromGlobal(global)); }
    // A move of the held mouse: the button under it shows pressed.
    void TrackMouse(QPoint global);
    int CapturedIndex() const { return m_captured; }
    std::uint16_t IdAt(int k) const;
    int Count() const { return static_cast<int>(m_ids.size()); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<std::uint16_t> m_ids;
    std::uint16_t m_bitmap;
    int m_captured = -1;
};

// Paints a grid of 27 x 27 buttons with one-pixel overlap from its slots' styles.
void PaintButtonGrid(QPainter& p, const GridMetrics& m, int columns,
                     const std::vector<ButtonSlot>& slots);

// The buttons of a box or bar: their slots, the press, the hold that opens a fly-out (the
// command group's), the release and the double click.
class ButtonGrid {
public:
    // `form` says where a fly-out opens; `cellToScreen` gives a slot's cell on the screen.
    ButtonGrid(QWidget* widget, FormKind form, std::function<QRect(int)> cellToScreen);
    ~ButtonGrid();

    // Plain buttons; the command group's get its fly-outs and latch as well.
    void SetButtons(std::span<const std::uint16_t> ids, std::uint16_t bitmap, bool commandGroup);
    std::vector<ButtonSlot>& Slots();
    const std::vector<ButtonSlot>& Slots() const;
    CommandGroupState* Group() const { return m_group.get(); }
    CHorToolbox* Flyout() const { return m_flyout; }

    void Press(int slot);
    void Move(QPoint global);
    void Release(int slot, QPoint global);
    void DoubleClick(int slot);
    int PressedSlot() const;

private:
    bool OpenFlyout(int slot);
    void CloseFlyout();

    QWidget* m_widget;
    FormKind m_form;
    std::function<QRect(int)> m_cellToScreen;
    std::vector<ButtonSlot> m_slots;
    std::unique_ptr<CommandGroupState> m_group;
    QPointer<CHorToolbox> m_flyout;
    int m_pressed = -1;
};
