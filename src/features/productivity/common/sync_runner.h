#pragma once

#include "utils/completer.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class ClockTimer;

// The result of one sync pass, as the runner reads it.
enum class SyncOutcome {
    ok,        // nothing is left to send
    more,      // a batch was cut: another pass follows at once
    skipped,   // the pass did nothing
    offline,   // the device is offline; the owner triggers again when it is back
    auth,      // the session was not accepted
    retriable, // a transient failure: back off
    rejected,  // the server refused the request: back off the longest
};

// A debounced, single-flight loop of sync passes with exponential back-off. Changes call
// schedule(); a pass starts once they have stopped for the debounce. Triggers that arrive
// while a pass runs collapse into one more pass. A failed pass holds unforced triggers back
// for 2, 4, 8, 16, then 30 s; a forced trigger always starts at once (or joins the running
// loop). The sync operation may fail in any way: the runner counts that as retriable.
class SyncRunner : public QObject
{
    Q_OBJECT
public:
    using Sync = std::function<QCoro::Task<SyncOutcome>()>;
    using TimeSource = std::function<qint64()>;

    struct Options {
        qint64 debounceMs = 1500;
        qint64 baseBackoffMs = 2000;
        qint64 maxBackoffMs = 30000;
        TimeSource clock; // the wall clock when empty
    };

    SyncRunner(Sync sync, Options options, QObject *parent = nullptr);
    explicit SyncRunner(Sync sync, QObject *parent = nullptr);

    // A pass after the debounce; later calls within it push the pass back.
    void schedule();
    // Starts the loop of passes (or joins the running one) and completes when it has ended;
    // completes at once while a back-off holds an unforced trigger back, or once disposed.
    QCoro::Task<> trigger(bool force = false);
    qint64 backoffFor(int failures) const;
    // Back to idle: no timers, no failures, no back-off. A running pass goes on.
    void reset();
    // reset(), then nothing more: schedule and trigger do nothing and a running loop ends at
    // its next check without acting on its outcome.
    void dispose();

    bool isRunning() const { return m_inFlight.has_value(); }
    bool isDisposed() const { return m_disposed; }
    bool isDebouncing() const;
    bool isRetryArmed() const;
    int failures() const { return m_failures; }
    qint64 notBeforeMs() const { return m_notBeforeMs; }

private:
    static QCoro::Task<> run(QPointer<SyncRunner> self, Completer<bool> done);
    qint64 now() const;
    void cancelDebounce();
    void cancelRetry();
    void armRetry(qint64 delayMs);

    Sync m_sync;
    Options m_options;
    ClockTimer *m_debounceTimer = nullptr;
    ClockTimer *m_retryTimer = nullptr;
    std::optional<Completer<bool>> m_inFlight;
    bool m_again = false;
    int m_failures = 0;
    qint64 m_notBeforeMs = 0;
    bool m_disposed = false;
};
