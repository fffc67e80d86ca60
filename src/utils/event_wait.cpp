#include "utils/event_wait.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace {

bool drainFor(QAbstractEventDispatcher *dispatcher, const QElapsedTimer &spent, int maxMs)
{
    bool any = false;
    while (dispatcher->processEvents(QEventLoop::AllEvents)) {
        any = true;
        if (spent.elapsed() > maxMs)
            break;
    }
    return any;
}

} // namespace

namespace EventWait {

bool drain(int maxMs)
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher)
        return false;
    QElapsedTimer spent;
    spent.start();
    return drainFor(dispatcher, spent, maxMs);
}

void once(int maxMs)
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher)
        return;
    QElapsedTimer spent;
    spent.start();
    if (drainFor(dispatcher, spent, maxMs))
        return;
    {
        // Its expiry is an event of its own, so the wait ends by then.
        QTimer wake;
        wake.setSingleShot(true);
        wake.start(std::max(0, maxMs - int(spent.elapsed())));
        dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    // What came in may have posted more.
    drainFor(dispatcher, spent, maxMs);
}

} // namespace EventWait
