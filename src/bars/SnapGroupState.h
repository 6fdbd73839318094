// The snap group's buttons: a one-shot snap by a click, a held snap by a double click.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "bars/CommandGroupState.h"

class CMainFrame;

class SnapGroupState {
public:
    using Poster = std::function<void(std::uint16_t)>;
    // Clears the active drawing's pending snap; false when no drawing is active.
    using PendingClear = std::function<bool()>;

    SnapGroupState(CMainFrame& frame, Poster post, PendingClear clearPending);

    void SetButtons(std::span<const std::uint16_t> ids, std::uint16_t bitmap);
    const std::vector<ButtonSlot>& Slots() const { return m_slots; }
    std::vector<ButtonSlot>& Slots() { return m_slots; }

    void PressButton(int slot);
    void ReleasePressedButton();
    void ReleaseSnap();
    // After a one-shot snap placed its point: slot 0 is shown again.
    void Refresh();

    void MouseDown(int slot);
    void MouseUp(int slot);
    void DoubleClick(int slot);

    int ShownIndex() const { return m_shown; }
    int HeldIndex() const { return m_held; }

private:
    bool Valid(int slot) const { return slot >= 0 && slot < static_cast<int>(m_slots.size()); }

    CMainFrame& m_frame;
    Poster m_post;
    PendingClear m_clearPending;
    std::vector<ButtonSlot> m_slots;
    int m_shown = -1;
    int m_held = -1;
    int m_captured = -1;
};
