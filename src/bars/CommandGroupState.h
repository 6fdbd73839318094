// The command group's buttons: fly-out groups, the pressed and latched slots, the 300 ms hold.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "platform/DeviceContext.h"

class CMainFrame;
class TimerService;

inline constexpr int kFlyoutGroups = 18;
inline constexpr int kFlyoutGroupLength = 18;

// Group g of the fly-outs belongs to button slot g; a group ends at its first 0.
using FlyoutGroup = std::array<std::uint16_t, kFlyoutGroupLength>;
const std::array<FlyoutGroup, kFlyoutGroups>& FlyoutTable();
// The image strip of a group's commands, in table order (5020 for a group without one).
std::uint16_t FlyoutGroupBitmap(int group);
int FlyoutGroupLength(int group);

// Toolbar button style bits.
enum : std::uint16_t {
    kButtonSeparator = 0x0001,
    kButtonCheckBox = 0x0002,
    kButtonChecked = 0x0100,
    kButtonIndeterminate = 0x0200,
    kButtonDisabled = 0x0400,
    kButtonPressed = 0x0800,
};

struct ButtonSlot {
    std::uint16_t id = 0;
    std::uint16_t style = 0;
    std::uint16_t bitmap = 0; // the strip the slot's image comes from
    int image = 0;            // its index there
};

// Where a fly-out opens for the held cell (screen rectangle) of a form.
enum class FormKind { Box, HorizontalBar, VerticalBar };
DCRect FlyoutRect(FormKind form, const DCRect& cell, int commands, DCSize button, DCSize screen);

// One form of the command group (box or bar): its slots and the frame's latch words.
class CommandGroupState {
public:
    static constexpr int kHoldTimer = 1;
    static constexpr int kHoldMs = 300;

    using Poster = std::function<void(std::uint16_t)>;
    // Opens the fly-out of a slot; false when it cannot be made.
    using FlyoutOpener = std::function<bool(int slot)>;

    CommandGroupState(CMainFrame& frame, TimerService& timers, int timerBase, Poster post,
                      FlyoutOpener open);
    ~CommandGroupState();
    CommandGroupState(const CommandGroupState&) = delete;
    CommandGroupState& operator=(const CommandGroupState&) = delete;

    // The group's table: ids and the bitmap, image i for the i-th id.
    void SetButtons(std::span<const std::uint16_t> ids, std::uint16_t bitmap);
    const std::vector<ButtonSlot>& Slots() const { return m_slots; }
    std::vector<ButtonSlot>& Slots() { return m_slots; }

    void PressButton(int slot);
    void ReleasePressedButton();
    void ReleaseFlyoutButton();
    void SetButtonImage(int slot, std::uint16_t id, int image);
    void SelectCommand(std::uint16_t id);

    // Mouse: a press on a slot (-1 none), the hold timer, the release over a slot, a double
    // click, and the release on an open fly-out at its button k (-1: away from every button).
    void MouseDown(int slot);
    void MouseUp(int slot);
    void DoubleClick(int slot);
    void FlyoutUp(int k);

    int PressedIndex() const { return m_pressed; }
    int LatchedIndex() const { return m_latched; }
    int CapturedIndex() const { return m_captured; }
    int FlyoutSlot() const { return m_flyout; }
    bool FocusToFrame() const { return m_focusToFrame; }

private:
    bool Valid(int slot) const { return slot >= 0 && slot < static_cast<int>(m_slots.size()); }
    void HoldElapsed();
    void ReleaseLatch();

    CMainFrame& m_frame;
    TimerService& m_timers;
    int m_timerId;
    Poster m_post;
    FlyoutOpener m_open;
    std::vector<ButtonSlot> m_slots;
    int m_pressed = -1;
    int m_latched = -1;
    int m_captured = -1;
    int m_flyout = -1;
    bool m_focusToFrame = false;
};
