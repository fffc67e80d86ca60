/*
 * Moves one value by jumps, timed curves or springs, with a single run at a time. animateTo and
 * animateWith stop the old run, wrap their motion in a function from milliseconds to value and
 * velocity, and hand it to startRun. The run's clock feeds each sample to apply, the one place
 * that emits valueChanged. A run that reaches its end emits completed, then ended; a stopped one
 * emits only ended.
 */
#include "toolkit/unbounded_animation.h"

#include <QAbstractAnimation>

#include <functional>

// One motion: its length in milliseconds and the value and velocity at each of them.
class UnboundedAnimation::Run : public QAbstractAnimation
{
public:
    using Sample = std::function<std::pair<double, double>(int ms)>;
    Run(UnboundedAnimation *owner, int durationMs, Sample sample)
        : QAbstractAnimation(owner)
        , m_owner(owner)
        , m_duration(durationMs)
        , m_sample(std::move(sample))
    {
    }
    int duration() const override { return m_duration; }

protected:
    void updateCurrentTime(int ms) override
    {
        const auto [value, velocity] = m_sample(ms);
        m_owner->apply(value, ms >= m_duration ? 0 : velocity);
    }

private:
    UnboundedAnimation *m_owner;
    int m_duration;
    Sample m_sample;
};

UnboundedAnimation::UnboundedAnimation(QObject *parent, double value)
    : QObject(parent)
    , m_value(value)
{
}

UnboundedAnimation::~UnboundedAnimation()
{
    // A motion torn down with its owner ends quietly: nobody is left to be told.
    if (m_run) {
        m_run->disconnect();
        m_run->stop();
    }
}

bool UnboundedAnimation::isAnimating() const
{
    return m_run && m_run->state() == QAbstractAnimation::Running;
}

void UnboundedAnimation::setValue(double value)
{
    stop();
    apply(value, 0);
}

void UnboundedAnimation::stop()
{
    if (!m_run)
        return;
    Run *run = m_run;
    m_run = nullptr;
    // Disconnected first so that stopping cannot reach the finished handler and report completed.
    // Deletion is deferred because a valueChanged handler may call this from inside the run.
    run->disconnect();
    run->stop();
    run->deleteLater();
    m_velocity = 0;
    Q_EMIT ended();
}

void UnboundedAnimation::apply(double value, double velocity)
{
    // The velocity is updated even when the value stands still, though no signal goes out then.
    m_velocity = velocity;
    if (value == m_value)
        return;
    m_value = value;
    Q_EMIT valueChanged(m_value);
}

void UnboundedAnimation::animateTo(double target, int durationMs, const QEasingCurve &curve)
{
    stop();
    if (durationMs <= 0) {
        apply(target, 0);
        Q_EMIT completed();
        Q_EMIT ended();
        return;
    }
    const double from = m_value;
    startRun(new Run(this, durationMs, [from, target, durationMs, curve](int ms) {
        const double t = std::min(1.0, double(ms) / durationMs);
        const double v = from + (target - from) * curve.valueForProgress(t);
        const double dt = 0.001;
        const double slope = (curve.valueForProgress(std::min(1.0, t + dt)) - curve.valueForProgress(t)) / dt;
        // From 0 to 100 in 200 ms on a linear curve the slope is 1, so the velocity is 100 * 1 *
        // 1000 / 200 = 500 per second. The last value is the target itself, free of rounding.
        return std::make_pair(ms >= durationMs ? target : v, (target - from) * slope * 1000.0 / durationMs);
    }));
}

void UnboundedAnimation::animateWith(SpringDescription spring, double end, double velocity, SpringTolerance tolerance)
{
    stop();
    DampedSpring motion(spring, m_value, end, velocity, tolerance);
    const int duration = motion.settleMs();
    if (duration <= 0) {
        apply(end, 0);
        Q_EMIT completed();
        Q_EMIT ended();
        return;
    }
    startRun(new Run(this, duration, [motion, duration](int ms) {
        if (ms >= duration)
            return std::make_pair(motion.end(), 0.0);
        return std::make_pair(motion.x(ms / 1000.0), motion.dx(ms / 1000.0));
    }));
}

void UnboundedAnimation::startRun(Run *run)
{
    m_run = run;
    connect(run, &QAbstractAnimation::finished, this, [this, run] {
        if (m_run != run)
            return;
        // Cleared before the signals, so a handler sees no run under way and may start another.
        m_run = nullptr;
        run->deleteLater();
        m_velocity = 0;
        Q_EMIT completed();
        Q_EMIT ended();
    });
    run->start();
}
