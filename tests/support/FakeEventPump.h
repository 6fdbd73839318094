// An event pump for tests: counts pumps, answers click and abort questions from a script.
#pragma once

#include "platform/EventPump.h"

#include <deque>

// Installs itself while it lives and puts the previous pump back afterwards.
class FakeEventPump : public EventPump {
public:
    FakeEventPump() : m_previous(&GetEventPump()) { SetEventPump(this); }
    ~FakeEventPump() override { SetEventPump(m_previous); }
    FakeEventPump(const FakeEventPump&) = delete;
    FakeEventPump& operator=(const FakeEventPump&) = delete;

    // Answers of IsLeftClickWaiting in order; when they run out, `clickWaiting`.
    void QueueClickAnswer(bool waiting) { m_clickAnswers.push_back(waiting); }
    // The abort word turns on after this many more pumps (0: now); ClearAbort clears it.
    void RequestAbortAfterPumps(int pumps)
    {
        m_abortCountdown = pumps;
        UpdateAbort();
    }
    void SetAbort(bool abort) { m_abort = abort; }

    int PumpCount() const { return m_pumps; }
    int ClickQuestions() const { return m_clickQuestions; }
    int AbortQuestions() const { return m_abortQuestions; }

    bool clickWaiting = false;

    void PumpPendingEvents() override
    {
        ++m_pumps;
        if (m_abortCountdown > 0)
            --m_abortCountdown;
        UpdateAbort();
    }
    bool IsLeftClickWaiting() override
    {
        ++m_clickQuestions;
        if (m_clickAnswers.empty())
            return clickWaiting;
        const bool answer = m_clickAnswers.front();
        m_clickAnswers.pop_front();
        return answer;
    }
    bool IsAbortRequested() override
    {
        ++m_abortQuestions;
        return m_abort;
    }
    void ClearAbort() override { m_abort = false; }
    // A look into the queue counts as a pump: a scripted Escape arrives through it.
    bool PollEscape() override
    {
        ++m_escapePolls;
        PumpPendingEvents();
        return m_abort;
    }
    int EscapePolls() const { return m_escapePolls; }

private:
    void UpdateAbort()
    {
        if (m_abortCountdown == 0) {
            m_abort = true;
            m_abortCountdown = -1;
        }
    }

    EventPump* m_previous;
    std::deque<bool> m_clickAnswers;
    int m_abortCountdown = -1;
    bool m_abort = false;
    int m_pumps = 0;
    int m_clickQuestions = 0;
    int m_abortQuestions = 0;
    int m_escapePolls = 0;
};
