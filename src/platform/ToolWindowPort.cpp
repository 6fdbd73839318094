// The tool windows in force: the shell's, a test's fake, or none.
#include "platform/ToolWindowPort.h"

namespace {

NoToolWindows g_noToolWindows;
ToolWindowPort* g_toolWindows = nullptr;

} // namespace

ToolWindowPort& GetToolWindowPort()
{
    return g_toolWindows ? *g_toolWindows : g_noToolWindows;
}

void SetToolWindowPort(ToolWindowPort* port)
{
    g_toolWindows = port;
}
