/*
 * Backs the clock interface with system time and QTimer. Clock::instance() answers the installed
 * override, else a static real clock, and singleShot and sleep ask it for a timer when called, so
 * a clock installed later does not touch waits already begun. The override is not owned: it must
 * live as long as it is installed.
 */
#include "utils/clock.h"

#include <QCoroSignal>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <memory>

namespace {

class RealTimer : public ClockTimer
{
public:
    explicit RealTimer(QObject *parent)
        : ClockTimer(parent)
        , m_timer(this)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // Stopped before the signal, so a slot sees an inactive timer and can start it again.
            if (m_singleShot)
                m_timer.stop();
            Q_EMIT timeout();
        });
    }

    void start(qint64 intervalMs) override
    {
        // QTimer takes an int: negative waits become 0, longer ones are cut to about 24.8 days.
        m_timer.start(static_cast<int>(std::clamp<qint64>(intervalMs, 0, std::numeric_limits<int>::max())));
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

Clock *g_override = nullptr;

} // namespace

QDateTime Clock::now() const
{
    return QDateTime::currentDateTime();
}

ClockTimer *Clock::createTimer(QObject *parent) const
{
    return new RealTimer(parent);
}

Clock &Clock::instance()
{
    static Clock real;
    return g_override ? *g_override : real;
}

void Clock::setInstance(Clock *clock)
{
    g_override = clock;
}

namespace ClockUtil {

void singleShot(qint64 ms, QObject *context, std::function<void()> fn)
{
    ClockTimer *timer = Clock::instance().createTimer(context);
    timer->setSingleShot(true);
    QObject::connect(timer, &ClockTimer::timeout, timer, [timer, fn = std::move(fn)] {
        // Scheduled before `fn` runs, since `fn` may destroy the context and this child timer with
        // it.
        timer->deleteLater();
        fn();
    });
    timer->start(ms);
}

QCoro::Task<> sleep(qint64 ms)
{
    std::unique_ptr<ClockTimer> timer(Clock::instance().createTimer(nullptr));
    timer->setSingleShot(true);
    timer->start(ms);
    co_await qCoro(timer.get(), &ClockTimer::timeout);
}

QString localDate(const QDateTime &moment)
{
    return moment.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace ClockUtil
