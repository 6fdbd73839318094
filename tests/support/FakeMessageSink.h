// A message sink for tests: records every message and beep, answers from a script.
#pragma once

#include "platform/MessageSink.h"

#include <deque>
#include <string>
#include <vector>

// Installs itself while it lives and puts the previous sink back afterwards.
class FakeMessageSink : public MessageSink {
public:
    struct Message {
        std::string title;
        std::string text;
        unsigned style = 0;
    };

    FakeMessageSink();
    ~FakeMessageSink() override;
    FakeMessageSink(const FakeMessageSink&) = delete;
    FakeMessageSink& operator=(const FakeMessageSink&) = delete;

    // Answers given in order; when they run out, IDOK.
    void QueueAnswer(int answer) { m_answers.push_back(answer); }
    void QueueAnswers(std::initializer_list<int> answers);

    const std::vector<Message>& Messages() const { return m_messages; }
    // The texts alone, in order (what most tests compare).
    std::vector<std::string> Texts() const;
    int BeepCount() const { return m_beeps; }
    void Clear();

    int ShowMessage(const std::string& title, const std::string& text, unsigned style) override;
    void Beep() override { ++m_beeps; }

private:
    MessageSink* m_previous;
    std::deque<int> m_answers;
    std::vector<Message> m_messages;
    int m_beeps = 0;
};
