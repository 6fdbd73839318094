// The command group's buttons: fly-out groups, the pressed and latched slots, the 300 ms hold.
#include "bars/CommandGroupState.h"

#include <utility>

#include "doc/CMainFrame.h"
#include "platform/TimerService.h"

namespace {

// Turns mouse gestures on a row of toolbar buttons into posted commands. MouseDown captures a slot
// and starts the hold timer, and MouseUp over that same slot posts its id. If the hold elapses
// first, a slot with a filled group opens its fly-out, and FlyoutUp posts the chosen entry and
// puts it on the button. The slot number doubles as the row number in the table below, so button
// order and table order must agree. DoubleClick latches a slot by setting m_flyoutHeld in the
// frame, which the two latch-releasing methods clear again.
constexpr std::array<FlyoutGroup, kFlyoutGroups> kFlyouts = {{
    {},
    {10041, 10063, 10080, 10229, 10038, 10039, 10081},
    {10025, 10211, 10017, 10021, 10026, 10027, 10028},
    {10029, 10062, 10064, 10065, 10067, 10079},
    {10068, 10076},
    {10030, 10074, 10075},
    {10069, 10077, 10078},
    {10134, 10135, 10136},
    {10120, 10121},
    {10113, 10110, 10114},
}};

// Indexed by the same group number as kFlyouts: entries 1 to 9 belong to the filled groups, and
// the others hold the 5020 that FlyoutGroupBitmap also gives for a group out of range.
constexpr std::uint16_t kFlyoutBitmaps[kFlyoutGroups] = {5020, 5006, 5007, 5008, 5009, 5010,
                                                         5011, 5012, 5013, 5018, 5020, 5020,
                                                         5020, 5020, 5020, 5020, 5020, 5020};

} // namespace

const std::array<FlyoutGroup, kFlyoutGroups>& FlyoutTable() { return kFlyouts; }

std::uint16_t FlyoutGroupBitmap(int group)
{
    return group >= 0 && group < kFlyoutGroups ? kFlyoutBitmaps[group] : 5020;
}

int FlyoutGroupLength(int group)
{
    if (group < 0 || group >= kFlyoutGroups)
        return 0;
    int n = 0;
    // Entries not listed in the table are zero, so group 4 with 10068 and 10076 counts 2. The
    // length test ends the loop for a full row, which would have no closing 0.
    while (n < kFlyoutGroupLength && kFlyouts[static_cast<std::size_t>(group)][n] != 0)
        ++n;
    return n;
}

DCRect FlyoutRect(FormKind form, const DCRect& cell, int commands, DCSize button, DCSize screen)
{
    int x = cell.right - 1;
    int y = cell.top;
    if (form == FormKind::HorizontalBar) {
        x = cell.right + 1;
        y = cell.top + 4;
    }
    // Adjacent buttons overlap by one pixel: 7 commands on buttons 24 wide take 7 * 23 + 1 = 162
    // pixels.
    const int width = commands * (button.cx - 1) + 1;
    const int height = button.cy;
    // For a box cell from 900 to 924, a width of 162 and a screen of 1024, x is 923 and the right
    // edge would be 1085; x becomes 923 - 186 = 737, which ends at 899, just left of the cell.
    if (x + width > screen.cx)
        x -= cell.Width() + width; // opens on the left of the button
    if (y + height > screen.cy)
        y -= cell.Width();
    return {x, y, x + width, y + height};
}

CommandGroupState::CommandGroupState(CMainFrame& frame, TimerService& timers, int timerBase,
                                     Poster post, FlyoutOpener open)
    : m_frame(frame), m_timers(timers), m_timerId(timerBase + kHoldTimer), m_post(std::move(post)),
      m_open(std::move(open))
{
}

// The timer callback holds this, so a pending hold must be cancelled before the object goes away.
CommandGroupState::~CommandGroupState() { m_timers.KillTimer(m_timerId); }

void CommandGroupState::SetButtons(std::span<const std::uint16_t> ids, std::uint16_t bitmap)
{
    m_slots.clear();
    int image = 0;
    for (std::uint16_t id : ids) {
        const std::uint16_t style = id == 0 ? std::uint16_t(kButtonSeparator) : std::uint16_t(0);
        ButtonSlot slot{id, style, bitmap, image};
        // A separator uses up no picture: ids 10041, 0, 10063 give the two buttons images 0 and 1.
        if (id != 0)
            ++image;
        m_slots.push_back(slot);
    }
}

void CommandGroupState::PressButton(int slot)
{
    if (!Valid(slot))
        return;
    // A slot pressed earlier is not released here; SelectCommand does that first, or two buttons
    // would stay down.
    m_pressed = slot;
    m_slots[static_cast<std::size_t>(slot)].style |= kButtonPressed;
}

void CommandGroupState::ReleasePressedButton()
{
    if (!Valid(m_pressed))
        return;
    m_slots[static_cast<std::size_t>(m_pressed)].style &= std::uint16_t(~kButtonPressed);
    m_pressed = -1;
}

void CommandGroupState::ReleaseLatch()
{
    m_frame.m_flyoutHeld = 0;
    // When the latched slot has just been pressed again it stays down, since MouseDown set its bit
    // already. ReleaseFlyoutButton makes no such exception.
    if (Valid(m_latched) && m_latched != m_captured)
        m_slots[static_cast<std::size_t>(m_latched)].style &= std::uint16_t(~kButtonPressed);
    m_latched = -1;
}

void CommandGroupState::ReleaseFlyoutButton()
{
    m_frame.m_flyoutHeld = 0;
    if (Valid(m_latched))
        m_slots[static_cast<std::size_t>(m_latched)].style &= std::uint16_t(~kButtonPressed);
    m_latched = -1;
}

void CommandGroupState::SetButtonImage(int slot, std::uint16_t id, int image)
{
    if (!Valid(slot))
        return;
    ButtonSlot& s = m_slots[static_cast<std::size_t>(slot)];
    s.id = id;
    s.bitmap = FlyoutGroupBitmap(slot);
    s.image = image;
}

void CommandGroupState::SelectCommand(std::uint16_t id)
{
    int group = -1;
    int position = 0;
    for (int g = 1; g < kFlyoutGroups && group < 0; ++g)
        for (int k = 0; k < FlyoutGroupLength(g); ++k)
            if (kFlyouts[static_cast<std::size_t>(g)][static_cast<std::size_t>(k)] == id) {
                group = g;
                position = k;
                break;
            }
    if (group < 0)
        return;
    if (Valid(m_pressed)) {
        const ButtonSlot& s = m_slots[static_cast<std::size_t>(m_pressed)];
        // Selecting the command that is already shown and down changes nothing; in other cases the
        // old button comes up before the new one goes down.
        if (s.id == id && (s.style & kButtonPressed))
            return;
        ReleasePressedButton();
    }
    SetButtonImage(group, id, position);
    PressButton(group);
}

void CommandGroupState::MouseDown(int slot)
{
    m_focusToFrame = false;
    if (Valid(m_pressed))
        ReleasePressedButton();
    m_captured = -1;
    if (Valid(slot) && !(m_slots[static_cast<std::size_t>(slot)].style & kButtonSeparator)) {
        m_captured = slot;
        m_slots[static_cast<std::size_t>(slot)].style |= kButtonPressed;
    }
    // The timer starts even when no slot was captured; HoldElapsed then sees -1, whose group
    // length is 0, and opens nothing.
    m_timers.SetTimer(m_timerId, kHoldMs, [this] { HoldElapsed(); });
    m_pressed = m_captured;
    // m_captured must be set by now, because ReleaseLatch compares the latched slot with it.
    if (Valid(m_pressed) && m_frame.m_flyoutHeld != 0)
        ReleaseLatch();
}

void CommandGroupState::HoldElapsed()
{
    m_timers.KillTimer(m_timerId);
    // MouseUp clears m_captured but leaves m_pressed, so a hold that arrives after the release
    // fails the second test.
    if (FlyoutGroupLength(m_pressed) == 0 || m_captured != m_pressed)
        return;
    if (m_open && m_open(m_pressed))
        m_flyout = m_pressed;
}

void CommandGroupState::MouseUp(int slot)
{
    m_timers.KillTimer(m_timerId);
    std::uint16_t command = 0;
    if (Valid(m_captured)) {
        ButtonSlot& s = m_slots[static_cast<std::size_t>(m_captured)];
        if (slot == m_captured && !(s.style & kButtonDisabled)) {
            command = s.id;
            // A click flips the checked bit and ends the indeterminate state: 0x0202 becomes
            // 0x0102, and 0x0102 becomes 0x0002.
            if (s.style & kButtonCheckBox)
                s.style = std::uint16_t((s.style ^ kButtonChecked) & ~kButtonIndeterminate);
        }
        m_captured = -1;
    }
    if (command != 0) {
        if (m_frame.m_flyoutHeld != 0)
            m_frame.m_flyoutCommand = command;
        if (m_post)
            m_post(command);
    }
    if (slot >= 0 && slot == m_flyout)
        m_flyout = -1;
}

void CommandGroupState::DoubleClick(int slot)
{
    m_captured = Valid(slot) ? slot : -1;
    if (m_captured < 0)
        return;
    m_frame.m_flyoutHeld = 1;
    ButtonSlot& s = m_slots[static_cast<std::size_t>(slot)];
    if (s.style & kButtonDisabled) {
        m_captured = -1;
        return;
    }
    s.style |= kButtonPressed;
    m_latched = slot;
}

void CommandGroupState::FlyoutUp(int k)
{
    // Without an open fly-out the pressed slot names the group; a k outside that group counts as a
    // release away from the buttons.
    const int group = m_flyout >= 0 ? m_flyout : m_pressed;
    std::uint16_t command = 0;
    if (k >= 0 && k < FlyoutGroupLength(group))
        command = kFlyouts[static_cast<std::size_t>(group)][static_cast<std::size_t>(k)];
    if (command != 0) {
        if (m_post)
            m_post(command);
        SetButtonImage(m_pressed, command, k);
    } else {
        m_focusToFrame = true;
        ReleasePressedButton();
    }
    m_captured = -1;
    m_flyout = -1;
}
