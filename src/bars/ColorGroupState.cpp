// The colour group's buttons: a click sets a colour, a 300 ms hold opens the row's shades.
#include "bars/ColorGroupState.h"

#include "bars/ColorGroup.h"
#include "bars/ToolboxContents.h"
#include "platform/TimerService.h"
#include "resources/ToolImages.h"

// Runs the press, hold and release of the colour buttons. MouseDown marks a slot and starts the
// timer; MouseUp posts the slot's command, while HoldElapsed opens a fly-out whose choice arrives
// in FlyoutUp. Three indexes carry the state, with -1 for none: m_captured lasts from press to
// release, m_pressed stays on so the clicked colour remains marked, and m_flyout names the slot
// whose fly-out is open.
ColorGroupState::ColorGroupState(TimerService& timers, int timerBase, Poster post,
                                 FlyoutOpener open, DrawingTest drawing)
    : m_timers(timers), m_timerId(timerBase + kHoldTimer), m_post(std::move(post)),
      m_open(std::move(open)), m_drawing(std::move(drawing))
{
}

ColorGroupState::~ColorGroupState()
{
    // The timer's callback holds this, so it must be stopped before the object goes.
    m_timers.KillTimer(m_timerId);
}

void ColorGroupState::SetButtons(std::span<const std::uint16_t> ids, std::uint16_t bitmap)
{
    m_slots.clear();
    // Separators use up no image: for ids 5, 0, 7 the two buttons get images 0 and 1.
    int image = 0;
    for (std::uint16_t id : ids) {
        m_slots.push_back(ButtonSlot{
            id, id == 0 ? std::uint16_t(kButtonSeparator) : std::uint16_t(0), bitmap, image});
        if (id != 0)
            ++image;
    }
    // The pictures keep the same length as the slots, so one index check serves both.
    m_pictures.assign(m_slots.size(), std::nullopt);
}

const std::optional<DCBitmap>& ColorGroupState::SlotPicture(int slot) const
{
    static const std::optional<DCBitmap> none;
    return Valid(slot) ? m_pictures[std::size_t(slot)] : none;
}

void ColorGroupState::ReleasePressedButton()
{
    if (!Valid(m_pressed))
        return;
    m_slots[std::size_t(m_pressed)].style &= std::uint16_t(~kButtonPressed);
    m_pressed = -1;
}

void ColorGroupState::SetButtonImage(int slot, std::uint16_t id, int image, const DCBitmap& flyout)
{
    if (!Valid(slot))
        return;
    // The id changes even if no picture can be copied below.
    m_slots[std::size_t(slot)].id = id;
    DCBitmap picture;
    picture.width = kToolImageWidth;
    picture.height = kToolImageHeight;
    picture.pixels.assign(std::size_t(kToolImageWidth) * kToolImageHeight, 0);
    // Without the fly-out's picture (no drawing) the slot keeps its image.
    if (CopyStripImage(flyout, image, picture, 0))
        m_pictures[std::size_t(slot)] = std::move(picture);
}

void ColorGroupState::MouseDown(int slot)
{
    ReleasePressedButton();
    m_captured = -1;
    if (Valid(slot) && !(m_slots[std::size_t(slot)].style & kButtonSeparator)) {
        m_captured = slot;
        m_slots[std::size_t(slot)].style |= kButtonPressed;
    }
    // The timer also starts over a separator, but m_pressed is then -1 and HoldElapsed opens
    // nothing.
    m_timers.SetTimer(m_timerId, kHoldMs, [this] { HoldElapsed(); });
    m_pressed = m_captured;
}

void ColorGroupState::HoldElapsed()
{
    m_timers.KillTimer(m_timerId);
    // After a release m_captured is -1 while m_pressed keeps its slot, so a late tick stops here.
    if (m_captured != m_pressed || !ColorSlotOpensFlyout(m_pressed, m_drawing && m_drawing()))
        return;
    if (m_open && m_open(m_pressed))
        m_flyout = m_pressed;
}

void ColorGroupState::MouseUp(int slot)
{
    m_timers.KillTimer(m_timerId);
    std::uint16_t command = 0;
    if (Valid(m_captured)) {
        // The clicked colour stays shown pressed.
        const ButtonSlot& s = m_slots[std::size_t(m_captured)];
        // Releasing over another slot cancels the click.
        if (slot == m_captured && !(s.style & kButtonDisabled))
            command = s.id;
        m_captured = -1;
    }
    if (command != 0 && m_post)
        m_post(command);
    if (slot >= 0 && slot == m_flyout)
        m_flyout = -1;
}

void ColorGroupState::FlyoutUp(int k, const DCBitmap& flyout)
{
    // If m_flyout is already cleared, the pressed button still names the row. Row 2 with cell 3
    // posts 10249.
    const int row = m_flyout >= 0 ? m_flyout : m_pressed;
    std::uint16_t command = 0;
    if (row >= 0 && row < kColorRows && k >= 0 && k < 8)
        command = ColorCommandTable()[std::size_t(row)][std::size_t(k)];
    if (command != 0) {
        if (m_post)
            m_post(command);
        // The button takes over the chosen id, so a plain click repeats that shade.
        SetButtonImage(m_pressed, command, k, flyout);
    } else {
        ReleasePressedButton();
    }
    m_captured = -1;
    m_flyout = -1;
}
