// The print job's abort word and procedure, which every loop that draws onto a printer asks.
#include "display/PrintAbort.h"

#include "doc/CMainFrame.h"
#include "platform/EventPump.h"

std::int16_t& PrintAbortWord()
{
    static std::int16_t headless = 0;
    CMainFrame* frame = GetMainFrame();
    return frame ? frame->m_abort : headless;
}

int PrintAbortProc(DeviceContext*, int)
{
    // The printing loops ask often: the events are pumped by time, not by question.
    static PumpPacer pacer;
    if (!PrintAbortWord())
        pacer.PumpIfDue();
    return PrintAbortWord() ? 0 : 1;
}
