// The colour and snap groups' buttons, one code path for a group's box and its docked bars.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QPixmap>
#include <QPointer>
#include <QRect>

#include "bars/ColorGroupState.h"
#include "bars/SnapGroupState.h"
#include "bars/ToolGroups.h"

class CMainFrame;
class ColorFlyoutWindow;
class QPainter;
class QWidget;

// A form's buttons that keep their own pressed look. The host widget paints them over its
// cells and hands presses, moves and releases on; forms rank 0 box, 1 horizontal bar,
// 2 vertical bar, and the first visible one answers the frame's requests.
class GroupButtons {
public:
    using CellRect = std::function<QRect(int)>;
    GroupButtons(QWidget* host, ToolGroup group, int rank, CellRect cell);
    virtual ~GroupButtons();
    GroupButtons(const GroupButtons&) = delete;
    GroupButtons& operator=(const GroupButtons&) = delete;

    ToolGroup Group() const { return m_group; }
    QWidget* Host() const { return m_host; }
    virtual const std::vector<ButtonSlot>& Slots() const = 0;
    virtual QPixmap SlotImage(int slot) const;
    virtual void Down(int slot) = 0;
    // The release with its screen point (an open fly-out under it takes it).
    virtual void UpAt(int slot, QPoint global) = 0;
    virtual void DoubleClick(int slot) { (void)slot; }
    // A move of the held mouse; true when an open fly-out took it.
    virtual bool Track(QPoint global)
    {
        (void)global;
        return false;
    }
    // The buttons over the host's cells; `greyed` adds the disabled bits of a box's update.
    void Paint(QPainter& painter, const std::vector<ButtonSlot>* greyed) const;

    static std::vector<GroupButtons*> All(ToolGroup group);
    static GroupButtons* FirstVisible(ToolGroup group);

protected:
    QRect CellOnScreen(int slot) const;
    void Repaint() const;

private:
    QWidget* m_host;
    ToolGroup m_group;
    int m_rank;
    CellRect m_cell;
};

// The colour group: a click sets a colour, a 300 ms hold opens the row's eight shades.
class ColorGroupButtons : public GroupButtons {
public:
    ColorGroupButtons(QWidget* host, int rank, FormKind form, CellRect cell);
    ~ColorGroupButtons() override;

    const ColorGroupState& State() const { return m_state; }
    bool FlyoutOpen() const;
    void ReleasePressedButton();
    void SetButtonImage(int slot, std::uint16_t id, int image);
    void FlyoutReleased(int k);

    const std::vector<ButtonSlot>& Slots() const override { return m_state.Slots(); }
    QPixmap SlotImage(int slot) const override;
    void Down(int slot) override;
    void UpAt(int slot, QPoint global) override;
    bool Track(QPoint global) override;

private:
    bool OpenFlyout(int slot);
    void CloseFlyout();

    FormKind m_form;
    ColorGroupState m_state;
    QPointer<ColorFlyoutWindow> m_flyout;
};

// The snap group: a click arms a one-shot snap, a double click holds it.
class SnapGroupButtons : public GroupButtons {
public:
    SnapGroupButtons(QWidget* host, int rank, CMainFrame& frame, CellRect cell);

    const SnapGroupState& State() const { return m_state; }
    void PressButton(int slot);
    void ReleasePressedButton();
    void ReleaseSnap();
    void Refresh();

    const std::vector<ButtonSlot>& Slots() const override { return m_state.Slots(); }
    void Down(int slot) override;
    void UpAt(int slot, QPoint global) override;
    void DoubleClick(int slot) override;

private:
    SnapGroupState m_state;
};

// Each form's hold timer needs ids of its own.
int NextTimerBase();
