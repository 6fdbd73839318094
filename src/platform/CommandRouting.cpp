// The command router: the class library's order of targets, enable checks, update handlers.
#include "platform/CommandRouting.h"

std::vector<CommandTarget*> CommandRouter::Route() const
{
    std::vector<CommandTarget*> route;
    for (CommandTarget* t : {m_view, m_document, m_frame, m_application})
        if (t)
            route.push_back(t);
    return route;
}

bool CommandRouter::RouteCommand(std::uint16_t id, int source)
{
    if (id == 0)
        return false;
    // A command disabled by its update handler is not run, whoever sends it.
    CCmdUI state;
    state.id = id;
    for (CommandTarget* t : Route())
        if (t->OnUpdateCmdMsg(state))
            break;
    if (!state.enabled)
        return false;
    for (CommandTarget* t : Route())
        if (t->OnCmdMsg(id, source))
            return true;
    return false;
}

bool CommandRouter::HasHandler(std::uint16_t id) const
{
    for (CommandTarget* t : Route())
        if (t->HasCommandHandler(id))
            return true;
    return false;
}

CCmdUI CommandRouter::QueryState(std::uint16_t id)
{
    CCmdUI ui;
    ui.id = id;
    for (CommandTarget* t : Route())
        if (t->OnUpdateCmdMsg(ui))
            return ui;
    // No update handler: an item is usable exactly when someone handles it.
    ui.enabled = HasHandler(id);
    return ui;
}

std::vector<CCmdUI> CommandRouter::QueryStates(const std::vector<std::uint16_t>& ids)
{
    std::vector<CCmdUI> states;
    states.reserve(ids.size());
    for (std::uint16_t id : ids)
        states.push_back(QueryState(id));
    return states;
}
