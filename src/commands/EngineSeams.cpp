// The command engine behind the seams the document, views and drawing loop call, and the
// slot of the engine's own hooks.
#include "commands/CommandEngine.h"
#include "commands/EngineHooks.h"
#include "commands/Feedback.h"
#include "doc/AppSeams.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"

namespace {

EngineHooks g_defaultHooks;
EngineHooks* g_hooks = &g_defaultHooks;

} // namespace

EngineHooks& GetEngineHooks()
{
    return *g_hooks;
}

void SetEngineHooks(EngineHooks* hooks)
{
    g_hooks = hooks ? hooks : &g_defaultHooks;
}

void CommandEngineSeams::StartCommand(CTarvDoc& doc, std::uint16_t id, std::uint32_t flags)
{
    ::StartCommand(doc, MakeStartWord(uint16_t(flags), id), GetTarvApp());
}

void CommandEngineSeams::EndCommand(CTarvDoc& doc, std::uint16_t id, std::uint32_t flags)
{
    ::EndCommand(id, uint16_t(flags), 0, doc);
}

void CommandEngineSeams::DrawScreenGrid(int gridMode, DeviceContext& dc, CTarvView& view)
{
    ::DrawScreenGrid(gridMode, dc, view);
}

void CommandEngineSeams::DrawReferencePointsInView(CTarvView& view, DeviceContext& dc, int mode)
{
    if (CTarvDoc* doc = view.GetDocument())
        ::DrawReferencePointsInView(view, dc, mode, *doc);
}

void CommandEngineSeams::DrawCursorMarkInView(CTarvView& view, const PointRecord& point,
                                              DeviceContext* dc)
{
    ::DrawCursorMarkInView(view, point, dc);
}
