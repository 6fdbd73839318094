// The snap group's buttons: a one-shot snap by a click, a held snap by a double click.
#include "bars/SnapGroupState.h"

#include <utility>

#include "doc/CMainFrame.h"

// Tracks which snap button looks pressed and turns mouse events into posted commands. A press
// captures a slot, a release on that same slot posts its id, and a double click holds the snap
// until the next press or ReleaseSnap. The look is a bit in each slot's style, while m_shown,
// m_held and m_captured are slot indexes or -1; the hold flag itself belongs to the frame.
// SetButtons must fill the slots first, and slot 0 is the one shown when no other snap is.
SnapGroupState::SnapGroupState(CMainFrame& frame, Poster post, PendingClear clearPending)
    : m_frame(frame), m_post(std::move(post)), m_clearPending(std::move(clearPending))
{
}

void SnapGroupState::SetButtons(std::span<const std::uint16_t> ids, std::uint16_t bitmap)
{
    m_slots.clear();
    int image = 0;
    for (std::uint16_t id : ids) {
        const std::uint16_t style = id == 0 ? std::uint16_t(kButtonSeparator) : std::uint16_t(0);
        // Separators use up no image: ids 10, 0, 11 get images 0, 1, 1.
        m_slots.push_back({id, style, bitmap, id != 0 ? image++ : image});
    }
}

void SnapGroupState::PressButton(int slot)
{
    if (!Valid(slot))
        return;
    m_shown = slot;
    m_slots[static_cast<std::size_t>(slot)].style |= kButtonPressed;
}

void SnapGroupState::ReleasePressedButton()
{
    if (!Valid(m_shown))
        return;
    m_slots[static_cast<std::size_t>(m_shown)].style &= std::uint16_t(~kButtonPressed);
    m_shown = -1;
}

void SnapGroupState::ReleaseSnap()
{
    m_frame.m_snapHeld = 0;
    // With no active drawing the hold flag is already down, but the buttons keep their look.
    if (!m_clearPending || !m_clearPending())
        return;
    if (Valid(m_held))
        m_slots[static_cast<std::size_t>(m_held)].style &= std::uint16_t(~kButtonPressed);
    m_held = -1;
    PressButton(0);
}

void SnapGroupState::Refresh()
{
    ReleasePressedButton();
    PressButton(0);
}

void SnapGroupState::MouseDown(int slot)
{
    if (Valid(m_shown))
        ReleasePressedButton();
    m_captured = -1;
    if (Valid(slot) && !(m_slots[static_cast<std::size_t>(slot)].style & kButtonSeparator)) {
        m_captured = slot;
        m_slots[static_cast<std::size_t>(slot)].style |= kButtonPressed;
    }
    m_shown = m_captured;
    if (m_frame.m_snapHeld == 1) {
        // The hold ends first; the clicked slot then shows alone for its one-shot snap, so
        // that the later refresh raises it (slot 0 would otherwise stay down beside it).
        const int clicked = m_captured;
        ReleaseSnap();
        if (Valid(clicked) && clicked != m_shown) {
            ReleasePressedButton();
            PressButton(clicked);
        }
    }
}

void SnapGroupState::MouseUp(int slot)
{
    if (!Valid(m_captured))
        return;
    const ButtonSlot& s = m_slots[static_cast<std::size_t>(m_captured)];
    const bool hit = slot == m_captured && !(s.style & kButtonDisabled);
    const std::uint16_t id = s.id;
    // Cleared before posting, so a second release posts nothing.
    m_captured = -1;
    if (hit && m_post)
        m_post(id);
}

void SnapGroupState::DoubleClick(int slot)
{
    // Captured again, so the release that follows the double click posts the command too.
    m_captured = Valid(slot) ? slot : -1;
    if (m_captured < 0)
        return;
    m_frame.m_snapHeld = 1;
    ButtonSlot& s = m_slots[static_cast<std::size_t>(slot)];
    if (s.style & kButtonDisabled) {
        m_captured = -1;
        return;
    }
    s.style |= kButtonPressed;
    m_held = slot;
}
