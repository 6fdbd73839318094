// The recording, scripted message sink of the tests.
#include "support/FakeMessageSink.h"

// Swaps the sink in on construction and puts the former one back on destruction, so nested sinks
// must end in reverse order; in between, calls are logged and answered from a queue.
FakeMessageSink::FakeMessageSink() : m_previous(&GetMessageSink())
{
    SetMessageSink(this);
}

FakeMessageSink::~FakeMessageSink()
{
    SetMessageSink(m_previous);
}

void FakeMessageSink::QueueAnswers(std::initializer_list<int> answers)
{
    for (int answer : answers)
        m_answers.push_back(answer);
}

std::vector<std::string> FakeMessageSink::Texts() const
{
    std::vector<std::string> texts;
    for (const Message& m : m_messages)
        texts.push_back(m.text);
    return texts;
}

// Unused answers go too, so they cannot reach a later message.
void FakeMessageSink::Clear()
{
    m_messages.clear();
    m_answers.clear();
    m_beeps = 0;
}

int FakeMessageSink::ShowMessage(const std::string& title, const std::string& text, unsigned style)
{
    m_messages.push_back({title, text, style});
    if (m_answers.empty())
        return IDOK;
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}
