/*
 * Runs sync passes one loop at a time. Both timers end in trigger(false), which joins the running
 * loop, starts a new one, or arms the retry timer while a back-off lasts. run() repeats the
 * operation while its outcome asks for more, and keeps the failure count and the earliest next
 * start in m_failures and m_notBeforeMs. Everyone waiting on a loop shares the Completer held in
 * m_inFlight, whose presence marks the runner as busy.
 */
#include "features/productivity/common/sync_runner.h"

#include "features/productivity/common/sync_clock.h"
#include "utils/clock.h"
#include "utils/detached.h"

#include <algorithm>

namespace {

const QString kTag = QStringLiteral("[SyncRunner] ");

} // namespace

SyncRunner::SyncRunner(Sync sync, Options options, QObject *parent)
    : QObject(parent)
    , m_sync(std::move(sync))
    , m_options(std::move(options))
{
    m_debounceTimer = Clock::instance().createTimer(this);
    m_debounceTimer->setSingleShot(true);
    connect(m_debounceTimer, &ClockTimer::timeout, this, [this] { Detached::start(trigger(false), kTag); });
    m_retryTimer = Clock::instance().createTimer(this);
    m_retryTimer->setSingleShot(true);
    connect(m_retryTimer, &ClockTimer::timeout, this, [this] { Detached::start(trigger(false), kTag); });
}

SyncRunner::SyncRunner(Sync sync, QObject *parent)
    : SyncRunner(std::move(sync), Options{}, parent)
{
}

qint64 SyncRunner::now() const
{
    return m_options.clock ? m_options.clock() : SyncClock::nowMs();
}

bool SyncRunner::isDebouncing() const
{
    return m_debounceTimer->isActive();
}

bool SyncRunner::isRetryArmed() const
{
    return m_retryTimer->isActive();
}

void SyncRunner::schedule()
{
    if (m_disposed)
        return;
    m_debounceTimer->stop();
    m_debounceTimer->start(m_options.debounceMs);
}

QCoro::Task<> SyncRunner::trigger(bool force)
{
    if (m_disposed)
        co_return;
    if (m_inFlight) {
        m_again = true;
        // A copy, because run() clears m_inFlight before it completes the waiters.
        const Completer<bool> running = *m_inFlight;
        co_await running.wait();
        co_return;
    }
    const qint64 remaining = m_notBeforeMs - now();
    if (force || remaining <= 0) {
        cancelDebounce();
        cancelRetry();
        Completer<bool> done;
        // Set before the loop starts: a loop that ends without suspending clears it again, and
        // setting it afterwards would leave the runner busy for good.
        m_inFlight = done;
        // The loop starts at once and may end before this line is left.
        Detached::start(run(QPointer<SyncRunner>(this), done), kTag);
        co_await done.wait();
        co_return;
    }
    // An armed retry already covers this trigger, so it is not pushed back.
    if (!m_retryTimer->isActive())
        armRetry(remaining);
}

QCoro::Task<> SyncRunner::run(QPointer<SyncRunner> self, Completer<bool> done)
{
    for (;;) {
        if (!self || self->m_disposed)
            break;
        // Cleared before the pass, so a trigger that arrives during it is seen afterwards.
        self->m_again = false;
        // Changes made before this pass are in it: their debounce is absorbed.
        self->cancelDebounce();
        SyncOutcome outcome = SyncOutcome::retriable;
        try {
            // The copy keeps the function and its captures alive while suspended, even if the
            // runner is deleted meanwhile.
            const SyncRunner::Sync sync = self->m_sync;
            outcome = co_await sync();
        } catch (...) {
            outcome = SyncOutcome::retriable;
        }
        // The runner may have been deleted or disposed during the await, so check before touching
        // any member.
        if (!self || self->m_disposed)
            break;
        bool next = false;
        switch (outcome) {
        case SyncOutcome::ok:
            self->m_failures = 0;
            self->m_notBeforeMs = 0;
            next = self->m_again;
            break;
        case SyncOutcome::more:
            self->m_failures = 0;
            self->m_notBeforeMs = 0;
            next = true;
            break;
        case SyncOutcome::skipped:
            next = self->m_again;
            break;
        // No back-off and no further pass, even when a trigger came in meanwhile; the failure
        // count stays as it was.
        case SyncOutcome::offline:
        case SyncOutcome::auth:
            break;
        case SyncOutcome::retriable: {
            ++self->m_failures;
            const qint64 delay = self->backoffFor(self->m_failures);
            self->m_notBeforeMs = self->now() + delay;
            // A timer is armed only if someone asked during the pass; otherwise the next unforced
            // trigger arms it for the time left.
            if (self->m_again && !self->m_retryTimer->isActive())
                self->armRetry(delay);
            break;
        }
        case SyncOutcome::rejected:
            ++self->m_failures;
            self->m_notBeforeMs = self->now() + self->m_options.maxBackoffMs;
            break;
        }
        if (!next)
            break;
    }
    // Cleared before completing, so a resumed waiter that triggers again starts a new loop instead
    // of joining the finished one.
    if (self)
        self->m_inFlight.reset();
    done.complete(true);
}

qint64 SyncRunner::backoffFor(int failures) const
{
    if (failures < 1)
        return 0;
    // Caps the shift so the multiplication stays in range. With the defaults, 3 failures give 2000
    // * 4 = 8000 ms, and 5 give 32000, cut to 30000.
    const int exponent = std::min(failures - 1, 20);
    const qint64 delay = m_options.baseBackoffMs * (qint64(1) << exponent);
    return delay >= m_options.maxBackoffMs ? m_options.maxBackoffMs : delay;
}

void SyncRunner::reset()
{
    cancelDebounce();
    cancelRetry();
    m_again = false;
    m_failures = 0;
    m_notBeforeMs = 0;
}

void SyncRunner::dispose()
{
    reset();
    m_disposed = true;
}

void SyncRunner::cancelDebounce()
{
    m_debounceTimer->stop();
}

void SyncRunner::cancelRetry()
{
    m_retryTimer->stop();
}

void SyncRunner::armRetry(qint64 delayMs)
{
    m_retryTimer->stop();
    m_retryTimer->start(std::max<qint64>(0, delayMs));
}
