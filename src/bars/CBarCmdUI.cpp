// The bars' and boxes' update pass: the route's answers applied to a form's button slots.
#include "bars/CBarCmdUI.h"

#include "doc/AppStartup.h"

namespace {

// Walks a form's button slots twice with the same filter: once to collect the ids the view's route
// is asked about, once to hand the answers back. The answers are paired with slots by order alone,
// so the slots must not change between the two walks. Separators, slots with id 0 and buttons held
// pressed are left out of both.
bool Updated(const ButtonSlot& s)
{
    return s.id != 0 && !(s.style & (kButtonSeparator | kButtonPressed));
}

} // namespace

std::vector<std::uint16_t> UpdatedCommandIds(const std::vector<ButtonSlot>& cells)
{
    std::vector<std::uint16_t> ids;
    ids.reserve(cells.size());
    for (const ButtonSlot& s : cells)
        if (Updated(s))
            ids.push_back(s.id);
    return ids;
}

bool ApplyCommandStates(std::vector<ButtonSlot>& cells, const std::vector<CCmdUI>& states,
                        bool greys)
{
    bool changed = false;
    std::size_t k = 0;
    for (ButtonSlot& s : cells) {
        if (!Updated(s))
            continue;
        // A shorter answer list leaves the remaining slots as they were.
        if (k >= states.size())
            break;
        // With ids 5, 0, 7 the first state goes to 5 and the second to 7.
        const CCmdUI& ui = states[k++];
        std::uint16_t style = s.style & std::uint16_t(~kButtonDisabled);
        if (greys) {
            if (!ui.enabled)
                style |= kButtonDisabled;
            style = ui.checked ? std::uint16_t(style | kButtonChecked)
                               : std::uint16_t(style & ~kButtonChecked);
        }
        if (style != s.style) {
            s.style = style;
            changed = true;
        }
    }
    return changed;
}

bool UpdateCommandButtons(std::vector<ButtonSlot>& cells, CTarvView* view, bool greys)
{
    return ApplyCommandStates(cells, QueryDocumentCommands(view, UpdatedCommandIds(cells)), greys);
}
