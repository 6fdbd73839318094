// The runner's drawing commands: posting them with their sections, the watchdog and going on.
#include "macro/VelmacroRunner.h"

#include <algorithm>
#include <cstdio>

#include "doc/CTarvApp.h"
#include "platform/CommandPoster.h"
#include "platform/EventPump.h"
#include "platform/MessageSink.h"
#include "platform/TimerService.h"

namespace {

constexpr int kWatchdogMilliseconds = 1000;
constexpr std::uint16_t kStartPointCommand = 10373;

// Every runner has a timer of its own, so an ended runner's timer never reaches a newer one.
int NextTimerId()
{
    static int next = 0x29000;
    return ++next;
}

} // namespace

void VelmacroRunner::ArmWatchdog(std::uint16_t id)
{
    if (m_timerId == 0)
        m_timerId = NextTimerId();
    m_awaiting = true;
    m_delivered = false;
    m_postedId = id;
    WatchdogFlag = 1;
    GetTimerService().SetTimer(m_timerId, kWatchdogMilliseconds, [this] { OnTimer(); });
}

void VelmacroRunner::KillWatchdog()
{
    if (m_timerId != 0)
        GetTimerService().KillTimer(m_timerId);
    WatchdogFlag = 0;
}

int VelmacroRunner::RunNamedCommand(const char* name, std::uint16_t id)
{
    char text[96];
    if (name == nullptr) {
        std::snprintf(text, sizeof text, "ID:%u", unsigned(id));
        CommandText = text;
        ArmWatchdog(id);
        GetCommandPoster().PostCommand(id, CMDSRC_MACRO);
        return 1;
    }
    const std::uint16_t found = m_commandNames.FindCommandName(name);
    if (found == 0)
        return 0;
    if (CurrentLine >= LineCount() || m_lines[CurrentLine].empty() ||
        m_lines[CurrentLine][0] != '{')
        return 0;
    ++CurrentLine;
    CTarvApp& app = GetTarvApp();
    app.FreeMacroParameters();
    app.FreeMacroPoints();
    bool closed = false;
    std::string line;
    while (CurrentLine < LineCount() && AbortFlag == 0) {
        line.assign(m_lines[CurrentLine]);
        ++CurrentLine;
        if (!line.empty() && line[0] == '}') {
            closed = true;
            break;
        }
        if (!line.empty() && line[0] == '<') {
            if (m_handler == nullptr || m_handler->RunParameterLine(*this, line) == 0)
                return 0;
            continue;
        }
        const int result = ExecuteStatement(line);
        if (result == kResultEnd || result == kResultStop)
            return 0;
    }
    if (!closed)
        return 0;
    std::snprintf(text, sizeof text, "%.60s  ID:%u", name, unsigned(found));
    CommandText = text;
    ArmWatchdog(found);
    GetCommandPoster().PostCommand(found, CMDSRC_MACRO);
    return 1;
}

void VelmacroRunner::OnTimer()
{
    KillWatchdog();
    if (m_awaiting) {
        // Should a command still waiting in the queue start later, its end must not resume
        // the program a second time. One that was delivered and refused never starts.
        if (!m_delivered)
            m_givenUp.push_back(m_postedId);
        m_awaiting = false;
    }
    char text[160];
    std::snprintf(text, sizeof text, "Error executing Tarvendix command - %s",
                  CommandText.c_str());
    TarvMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    RunProgramLoop();
}

void VelmacroRunner::BeginDelivery(std::uint16_t id)
{
    // What the late command sends meanwhile (10369) belongs to its delivery.
    if (m_deliveringLate) {
        ++m_nestedDeliveries;
        return;
    }
    // Posts arrive in order: a given-up command comes before the one awaited now.
    const auto late = std::find(m_givenUp.begin(), m_givenUp.end(), id);
    if (late != m_givenUp.end()) {
        m_givenUp.erase(late);
        m_deliveringLate = true;
        // The pending values belong to the command awaited now.
        CTarvApp& app = GetTarvApp();
        m_heldParameterKeys.clear();
        m_heldParameterTexts.clear();
        for (const CTarvApp::MacroParameter& p : app.MacroParameters) {
            m_heldParameterKeys.push_back(p.keyword);
            m_heldParameterTexts.push_back(p.text);
        }
        m_heldPoints = app.MacroPoints;
        app.FreeMacroParameters();
        app.FreeMacroPoints();
        return;
    }
    if (m_awaiting && !m_delivered && id == m_postedId)
        m_delivered = true;
}

void VelmacroRunner::EndDelivery()
{
    if (m_nestedDeliveries > 0) {
        --m_nestedDeliveries;
        return;
    }
    if (!m_deliveringLate)
        return;
    m_deliveringLate = false;
    CTarvApp& app = GetTarvApp();
    app.FreeMacroParameters();
    for (std::size_t i = 0; i < m_heldParameterKeys.size(); ++i)
        app.MacroParameters.push_back({m_heldParameterKeys[i], m_heldParameterTexts[i]});
    app.MacroPoints = m_heldPoints;
}

void VelmacroRunner::OnCommandStarted(std::uint16_t id)
{
    (void)id;
    if (m_deliveringLate) {
        ++m_lateRunning;
        return;
    }
    KillWatchdog();
}

void VelmacroRunner::ClearWaiting()
{
    // The Escape that dropped the command must not stop the program as well.
    GetEventPump().ClearAbort();
}

void VelmacroRunner::OnContinue()
{
    switch (State) {
    case kStateWaitingStart: {
        State = kStateRunning;
        GetTarvApp().PlaybackOrigin = PointRecord{};
        if (RunNamedCommand(nullptr, kStartPointCommand) == 0)
            RunProgramLoop();
        return;
    }
    case kStateRunning:
        if (m_lateRunning > 0) {
            // The end of a command the watchdog gave up on: the program went on already.
            --m_lateRunning;
            return;
        }
        m_awaiting = false;
        KillWatchdog();
        RunProgramLoop();
        return;
    default:
        if (TarvMessageBox("Terminate the Velmacro/Macro now?", MB_YESNO | MB_ICONQUESTION) ==
            IDYES) {
            ClearVariables(false);
            FreeProgram();
            GetCommandPoster().PostCommand(kEndProgramCommand, CMDSRC_MENU);
        }
        return;
    }
}
