#pragma once

#include "utils/clock.h"

#include <QList>
#include <QPointer>

class FakeClockTimer;

// A clock whose time moves only when the test says so. It installs itself as the process-wide
// clock while alive. advance() fires due timers in time order, processing events after each.
class FakeClock : public Clock
{
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    ~FakeClock() override;

    QDateTime now() const override { return m_now; }
    ClockTimer *createTimer(QObject *parent) const override;

    void setNow(const QDateTime &now) { m_now = now; }
    void advance(qint64 ms);
    int activeTimers() const;
    // Milliseconds until the earliest active timer fires, or -1.
    qint64 nextDueIn() const;
    // Network replies still on their way whose deadline runs on this clock: moving the clock
    // past such a deadline times the request out however soon its real reply would come.
    int repliesUnderway() const;

private:
    friend class FakeClockTimer;
    mutable QList<QPointer<FakeClockTimer>> m_timers;
    QDateTime m_now;
};

class FakeClockTimer : public ClockTimer
{
    Q_OBJECT
public:
    FakeClockTimer(const FakeClock *clock, QObject *parent);
    void start(qint64 intervalMs) override;
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }

    qint64 dueMs() const { return m_dueMs; }
    qint64 intervalMs() const { return m_intervalMs; }
    void fire();

private:
    friend class FakeClock;
    const FakeClock *m_clock;
    bool m_active = false;
    qint64 m_intervalMs = 0;
    qint64 m_dueMs = 0;
};
