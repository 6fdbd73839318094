// The clock through Qt.
#include "platform/qt/QtClock.h"

#include <QThread>

// Whole seconds are cut down from elapsed milliseconds, and a negative sleep becomes zero.
std::int64_t QtClock::WholeSeconds()
{
    return m_started.elapsed() / 1000;
}

void QtClock::Sleep(int milliseconds)
{
    QThread::msleep(static_cast<unsigned long>(milliseconds > 0 ? milliseconds : 0));
}
