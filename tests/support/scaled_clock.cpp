/*
 * Stretches real time by a factor: now() multiplies the real time since a shared start, and timers
 * divide their intervals by the same factor, so both agree.
 */
#include "support/scaled_clock.h"

#include <QTimer>

#include <algorithm>
#include <limits>

namespace {

class ScaledTimer : public ClockTimer
{
public:
    ScaledTimer(int factor, QObject *parent)
        : ClockTimer(parent)
        , m_factor(factor)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // QTimer repeats by default. Stopping before the signal lets a slot start the timer
            // again without that being undone.
            if (m_singleShot)
                m_timer.stop();
            Q_EMIT timeout();
        });
    }
    void start(qint64 intervalMs) override
    {
        // At factor 40, 20000 ms becomes 500; negative intervals become 0, and huge ones are cut
        // to what QTimer's int holds.
        const qint64 real = std::clamp<qint64>(intervalMs / m_factor, 0, std::numeric_limits<int>::max());
        m_timer.start(static_cast<int>(real));
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    int m_factor;
    QTimer m_timer;
};

} // namespace

// A factor below 1 becomes 1, which keeps the timers from dividing by zero.
ScaledClock::ScaledClock(QDateTime start, qint64 realStartMs, int factor)
    : m_start(std::move(start))
    , m_realStartMs(realStartMs)
    , m_factor(std::max(factor, 1))
{
    Clock::setInstance(this);
}

ScaledClock::~ScaledClock()
{
    Clock::setInstance(nullptr);
}

QDateTime ScaledClock::now() const
{
    const qint64 real = QDateTime::currentMSecsSinceEpoch() - m_realStartMs;
    return m_start.addMSecs(real * m_factor);
}

ClockTimer *ScaledClock::createTimer(QObject *parent) const
{
    return new ScaledTimer(m_factor, parent);
}
