// The clock through Qt: a monotonic timer started with the program and the thread's sleep.
#pragma once

#include "platform/ClockPort.h"

#include <QElapsedTimer>

class QtClock : public ClockPort {
public:
    QtClock() { m_started.start(); }
    std::int64_t WholeSeconds() override;
    std::int64_t Milliseconds() override { return m_started.elapsed(); }
    void Sleep(int milliseconds) override;

private:
    QElapsedTimer m_started;
};
