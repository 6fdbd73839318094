// The default command dialog port: every dialog is cancelled, nothing is shown.
#include "platform/CommandDialogPort.h"

namespace {

class CancellingDialogs : public CommandDialogPort {
public:
    bool RunDrawingUnits(double&) override { return false; }
    bool RunExtrusionScales(float*, int) override { return false; }
    void ShowLineDistance(const std::string&) override {}
};

CancellingDialogs g_cancelling;
CommandDialogPort* g_port = nullptr;

} // namespace

int CommandDialogPort::RunModal(PaneWindowOwner&, const DialogTemplate&)
{
    return 2; // IDCANCEL
}

CommandDialogPort& GetCommandDialogPort()
{
    return g_port ? *g_port : g_cancelling;
}

void SetCommandDialogPort(CommandDialogPort* port)
{
    g_port = port;
}
