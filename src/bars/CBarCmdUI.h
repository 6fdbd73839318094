// The bars' and boxes' update pass: the route's answers applied to a form's button slots.
#pragma once

#include <cstdint>
#include <vector>

#include "bars/CommandGroupState.h"
#include "platform/CommandRouting.h"

class CTarvView;

// The ids the pass asks about: every button that is no separator and not held pressed.
std::vector<std::uint16_t> UpdatedCommandIds(const std::vector<ButtonSlot>& cells);
// Applies the states (one per id above, in order). A floating box greys and checks (`greys`);
// the docked bars' and main tool bar's update object (CBarCmdUI) enables whatever the handler
// says and leaves checks alone. True when a button changed.
bool ApplyCommandStates(std::vector<ButtonSlot>& cells, const std::vector<CCmdUI>& states,
                        bool greys);
// One pass over the active view's route.
bool UpdateCommandButtons(std::vector<ButtonSlot>& cells, CTarvView* view, bool greys);
