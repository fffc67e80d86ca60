/*
 * Counts the tasks started here until they end, so that the exit can process events until none is
 * left or the time is up.
 */
#include "utils/quit_work.h"

#include "utils/detached.h"
#include "utils/event_wait.h"

#include <QDeadlineTimer>

namespace {

int &count()
{
    static int pending = 0;
    return pending;
}

QCoro::Task<> counted(QCoro::Task<> task)
{
    ++count();
    try {
        co_await std::move(task);
    } catch (...) {
        // Lowered on failure too; otherwise finish would wait out its whole timeout.
        --count();
        throw;
    }
    --count();
}

} // namespace

namespace QuitWork {

void start(QCoro::Task<> task, const QString &tag)
{
    Detached::start(counted(std::move(task)), tag);
}

int pending()
{
    return count();
}

bool finish(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (count() > 0 && !deadline.hasExpired())
        EventWait::once(10);
    return count() == 0;
}

} // namespace QuitWork
