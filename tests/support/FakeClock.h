// A clock for tests: every sleep moves it on, so waits end at once and can be counted.
#pragma once

#include "platform/ClockPort.h"
#include "platform/EventPump.h"

class FakeClock : public ClockPort {
public:
    FakeClock() { SetClockPort(this); }
    ~FakeClock() override { SetClockPort(nullptr); }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    std::int64_t WholeSeconds() override { return milliseconds / 1000; }
    // Every reading moves the clock on by `stepPerReading`, as work between readings would.
    std::int64_t Milliseconds() override
    {
        milliseconds += stepPerReading;
        ++readings;
        return milliseconds;
    }
    void Sleep(int ms) override
    {
        milliseconds += ms;
        ++sleeps;
    }
    std::int64_t milliseconds = 250; // a little into a second, as a real start is
    int sleeps = 0;
    int stepPerReading = 0;
    int readings = 0;
};

// A clock on which every long loop's pump is due at each row, record or entity: the per-item
// pumping that tests script their events (a cancel after so many pumps) by.
class PumpEveryItemClock : public FakeClock {
public:
    PumpEveryItemClock() { stepPerReading = PumpPacer::kPumpIntervalMs; }
};
