// The colour group's buttons: a click sets a colour, a 300 ms hold opens the row's shades.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "bars/CommandGroupState.h"

class TimerService;

class ColorGroupState {
public:
    static constexpr int kHoldTimer = 1;
    static constexpr int kHoldMs = 300;

    using Poster = std::function<void(std::uint16_t)>;
    // Opens the colour fly-out of a row slot; false when it cannot be made.
    using FlyoutOpener = std::function<bool(int slot)>;
    // Whether a drawing is active (a fly-out needs its palette).
    using DrawingTest = std::function<bool()>;

    ColorGroupState(TimerService& timers, int timerBase, Poster post, FlyoutOpener open,
                    DrawingTest drawing);
    ~ColorGroupState();
    ColorGroupState(const ColorGroupState&) = delete;
    ColorGroupState& operator=(const ColorGroupState&) = delete;

    void SetButtons(std::span<const std::uint16_t> ids, std::uint16_t bitmap);
    const std::vector<ButtonSlot>& Slots() const { return m_slots; }
    // The picture a slot took from the colour fly-out, when it took one.
    const std::optional<DCBitmap>& SlotPicture(int slot) const;

    void ReleasePressedButton();
    // The slot carries id and shows image `image` of the colour fly-out picture.
    void SetButtonImage(int slot, std::uint16_t id, int image, const DCBitmap& flyout);

    void MouseDown(int slot);
    void MouseUp(int slot);
    // The release on an open fly-out at cell k (-1: away from every cell).
    void FlyoutUp(int k, const DCBitmap& flyout);

    int PressedIndex() const { return m_pressed; }
    int FlyoutSlot() const { return m_flyout; }

private:
    bool Valid(int slot) const { return slot >= 0 && slot < static_cast<int>(m_slots.size()); }
    void HoldElapsed();

    TimerService& m_timers;
    int m_timerId;
    Poster m_post;
    FlyoutOpener m_open;
    DrawingTest m_drawing;
    std::vector<ButtonSlot> m_slots;
    std::vector<std::optional<DCBitmap>> m_pictures;
    int m_pressed = -1;
    int m_captured = -1;
    int m_flyout = -1;
};
