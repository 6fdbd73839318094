// Command routing: static message-map tables per class and the router over the targets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The state a command's update handler sets: menu items and buttons show it.
struct CCmdUI {
    std::uint16_t id = 0;
    bool enabled = true;
    bool checked = false;
    std::optional<std::string> text; // set: the item's new text (Windows-1252)

    void Enable(bool on = true) { enabled = on; }
    void SetCheck(bool on = true) { checked = on; }
    void SetText(std::string newText) { text = std::move(newText); }
};

// One row of a class's message map: a command id or an id range with its handler, or its
// update handler. A class lists its rows in `static const MessageMapEntry<CClass>
// kMessageMap[]`, ended by MessageMapEnd<CClass>(); the first row that fits wins.
template <class T> struct MessageMapEntry {
    std::uint16_t firstId = 0;
    std::uint16_t lastId = 0;
    void (T::*onCommand)() = nullptr;                // ON_COMMAND
    void (T::*onCommandId)(std::uint16_t) = nullptr; // ON_COMMAND_RANGE: gets the id
    void (T::*onUpdate)(CCmdUI&) = nullptr;          // ON_UPDATE_COMMAND_UI(_RANGE)
    bool IsEnd() const { return !onCommand && !onCommandId && !onUpdate; }
    bool Covers(std::uint16_t id) const { return id >= firstId && id <= lastId; }
};

template <class T> constexpr MessageMapEntry<T> OnCommand(std::uint16_t id, void (T::*handler)())
{
    return {id, id, handler, nullptr, nullptr};
}
template <class T>
constexpr MessageMapEntry<T> OnCommandRange(std::uint16_t first, std::uint16_t last,
                                            void (T::*handler)(std::uint16_t))
{
    return {first, last, nullptr, handler, nullptr};
}
template <class T>
constexpr MessageMapEntry<T> OnUpdateCommand(std::uint16_t id, void (T::*handler)(CCmdUI&))
{
    return {id, id, nullptr, nullptr, handler};
}
template <class T>
constexpr MessageMapEntry<T> OnUpdateCommandRange(std::uint16_t first, std::uint16_t last,
                                                  void (T::*handler)(CCmdUI&))
{
    return {first, last, nullptr, nullptr, handler};
}
template <class T> constexpr MessageMapEntry<T> MessageMapEnd()
{
    return {};
}

// Something that takes part in routing. Classes with a table implement these three with
// the helpers below (and may try a base class's table when their own has no row).
class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    // Runs the handler for `id`; false when this target has none.
    virtual bool OnCmdMsg(std::uint16_t id, int source) = 0;
    // Runs the update handler for ui.id; false when this target has none.
    virtual bool OnUpdateCmdMsg(CCmdUI& ui) = 0;
    virtual bool HasCommandHandler(std::uint16_t id) const = 0;
    // The source word of the command being handled now (0 menu, 1 accelerator, 4 macro).
    int CurrentCommandSource() const { return m_currentSource; }

protected:
    int m_currentSource = 0;
    template <class T>
    friend bool DispatchCommand(T&, const MessageMapEntry<T>*, std::uint16_t, int);
};

template <class T>
bool DispatchCommand(T& target, const MessageMapEntry<T>* map, std::uint16_t id, int source)
{
    for (const MessageMapEntry<T>* e = map; e && !e->IsEnd(); ++e) {
        if (!e->Covers(id) || (!e->onCommand && !e->onCommandId))
            continue;
        CommandTarget& base = target;
        const int outer = base.m_currentSource;
        base.m_currentSource = source;
        if (e->onCommand)
            (target.*(e->onCommand))();
        else
            (target.*(e->onCommandId))(id);
        base.m_currentSource = outer;
        return true;
    }
    return false;
}

template <class T> bool DispatchUpdate(T& target, const MessageMapEntry<T>* map, CCmdUI& ui)
{
    for (const MessageMapEntry<T>* e = map; e && !e->IsEnd(); ++e)
        if (e->Covers(ui.id) && e->onUpdate) {
            (target.*(e->onUpdate))(ui);
            return true;
        }
    return false;
}

template <class T> bool MapHasCommand(const MessageMapEntry<T>* map, std::uint16_t id)
{
    for (const MessageMapEntry<T>* e = map; e && !e->IsEnd(); ++e)
        if (e->Covers(id) && (e->onCommand || e->onCommandId))
            return true;
    return false;
}

// Implements the three CommandTarget methods over `T::kMessageMap` for a class T that
// derives from MessageMapTarget<T> (the table public, or this template a friend).
template <class T> class MessageMapTarget : public CommandTarget {
public:
    bool OnCmdMsg(std::uint16_t id, int source) override
    {
        return DispatchCommand(static_cast<T&>(*this), T::kMessageMap, id, source);
    }
    bool OnUpdateCmdMsg(CCmdUI& ui) override
    {
        return DispatchUpdate(static_cast<T&>(*this), T::kMessageMap, ui);
    }
    bool HasCommandHandler(std::uint16_t id) const override
    {
        return MapHasCommand(T::kMessageMap, id);
    }
};

// Offers commands to the targets in the class library's order: active view, document,
// frame, application; the first that has a handler takes it. Any target may be null.
class CommandRouter {
public:
    void SetActiveView(CommandTarget* view) { m_view = view; }
    void SetDocument(CommandTarget* doc) { m_document = doc; }
    void SetFrame(CommandTarget* frame) { m_frame = frame; }
    void SetApplication(CommandTarget* app) { m_application = app; }
    CommandTarget* GetActiveView() const { return m_view; }
    CommandTarget* GetDocument() const { return m_document; }

    // Routes a command. Menu and accelerator commands (and macro ones) whose update handler
    // disables them are not run, as a disabled menu item cannot be chosen; returns true when
    // a handler ran.
    bool RouteCommand(std::uint16_t id, int source);
    // The command's state: the first update handler on the route sets it; without one the
    // command is enabled exactly when some target handles it.
    CCmdUI QueryState(std::uint16_t id);
    // Runs the update handlers of many ids (a menu that opens, the idle update of bars).
    std::vector<CCmdUI> QueryStates(const std::vector<std::uint16_t>& ids);
    bool HasHandler(std::uint16_t id) const;

private:
    std::vector<CommandTarget*> Route() const;

    CommandTarget* m_view = nullptr;
    CommandTarget* m_document = nullptr;
    CommandTarget* m_frame = nullptr;
    CommandTarget* m_application = nullptr;
};
