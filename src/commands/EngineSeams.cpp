// The slot of the command engine's hooks into the macro glue and the animation preview.
#include "commands/EngineHooks.h"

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
