// Pumping Qt events during long operations; held-back view clicks; Escape as the abort word.
#pragma once

#include "platform/EventPump.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QEvent;
class QMouseEvent;

// While a long operation pumps, a left press aimed at a view is held back (the operation
// would otherwise get it in the middle of drawing) and reported by IsLeftClickWaiting; the
// held clicks are delivered once the event loop is idle again, so the click still acts.
class QtEventPump : public QObject, public EventPump {
public:
    // `maxMilliseconds` bounds one pump, so a flood of events cannot stall the operation.
    explicit QtEventPump(int maxMilliseconds = 50);
    ~QtEventPump() override;

    void PumpPendingEvents() override;
    bool IsLeftClickWaiting() override;
    bool IsAbortRequested() override;
    void ClearAbort() override;
    // One pass of the queue in which every key and button press is held for later (an
    // Escape is taken as the abort word) and posted commands wait.
    bool PollEscape() override;

    // How often PumpPendingEvents ran (long loops pump by time; tests count it).
    int PumpRuns() const { return m_pumpRuns; }

    // Delivers the held clicks now (also happens by itself when the loop goes idle).
    void ReleaseHeldClicks();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Held {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };

    int m_maxMilliseconds;
    int m_pumpDepth = 0;
    int m_pumpRuns = 0;
    PumpPacer m_clickPacer;
    bool m_clickWaiting = false;
    bool m_abort = false;
    bool m_holdAll = false;
    std::vector<Held> m_held;
    std::vector<const QEvent*> m_released; // re-posted by us: let through
};
