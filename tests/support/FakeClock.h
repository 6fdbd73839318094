// A clock for tests: every sleep moves it on, so waits end at once and can be counted.
#pragma once

#include "platform/ClockPort.h"

class FakeClock : public ClockPort {
public:
    FakeClock() { SetClockPort(this); }
    ~FakeClock() override { SetClockPort(nullptr); }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    std::int64_t WholeSeconds() override { return milliseconds / 1000; }
    void Sleep(int ms) override
    {
        milliseconds += ms;
        ++sleeps;
    }
    std::int64_t milliseconds = 250; // a little into a second, as a real start is
    int sleeps = 0;
};
