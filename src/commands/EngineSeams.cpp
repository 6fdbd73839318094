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
