// The wall clock in whole seconds and milliseconds and a short sleep, for waits that must not spin.
#pragma once

#include <cstdint>

class ClockPort {
public:
    virtual ~ClockPort() = default;
    // Seconds since some fixed moment, whole.
    virtual std::int64_t WholeSeconds() = 0;
    // Milliseconds since some fixed moment; paces the pumping of long loops.
    virtual std::int64_t Milliseconds() { return WholeSeconds() * 1000; }
    // Sleeps about this long without handling any input.
    virtual void Sleep(int milliseconds) = 0;
};

ClockPort& GetClockPort();
void SetClockPort(ClockPort* clock); // null restores the default (the system's steady clock)
