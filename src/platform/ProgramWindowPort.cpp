// The default program windows: nothing to show them on.
#include "platform/ProgramWindowPort.h"

namespace {

// Keeps the installed port in one static pointer and falls back to a do-nothing object while it is
// null, so callers always get a usable reference; the pointer is not owned and must stay valid
// while installed.
class NoProgramWindows : public ProgramWindowPort {
public:
    bool AskProgramInput(const std::string&, std::string&, bool&) override { return false; }
    void CreateTextWindow(int, int) override {}
    void DestroyTextWindow() override {}
    void DrawTextWindowText(int, int, const std::string&, std::uint32_t, std::uint32_t) override
    {
    }
    void ClearTextWindow() override {}
    int WaitForKey() override { return 0; }
};

ProgramWindowPort*& Slot()
{
    static ProgramWindowPort* installed = nullptr;
    return installed;
}

} // namespace

ProgramWindowPort& GetProgramWindowPort()
{
    static NoProgramWindows fallback;
    return Slot() ? *Slot() : fallback;
}

void SetProgramWindowPort(ProgramWindowPort* port)
{
    Slot() = port;
}
