#include "support/animation_clock.h"

#include "support/fake_clock.h"
#include "support/test_env.h"

#include <QAbstractAnimation>
#include <QAnimationDriver>

#include <algorithm>

// Stands in for Qt's frame timer: it reports itself running from install to uninstall and no
// time ever passing, so Qt's unified timer never moves an animation on its own, whatever real
// time goes by.
class AnimationClock::Driver : public QAnimationDriver
{
public:
    qint64 elapsed() const override { return 0; }
    void begin() { QAnimationDriver::start(); }
    void end() { QAnimationDriver::stop(); }

protected:
    void start() override {}
    void stop() override {}
};

namespace {

QList<QPointer<QAbstractAnimation>> running(QObject *scope)
{
    QList<QPointer<QAbstractAnimation>> list;
    if (scope)
        for (QAbstractAnimation *a : scope->findChildren<QAbstractAnimation *>())
            if (a->state() == QAbstractAnimation::Running && !a->group())
                list << a;
    return list;
}

qint64 totalTime(const QAbstractAnimation *a)
{
    return qint64(a->currentLoop()) * a->duration() + a->currentTime();
}

} // namespace

AnimationClock::AnimationClock(FakeClock &clock, QObject *scope, int frameMs)
    : m_clock(clock)
    , m_scope(scope)
    , m_frameMs(std::max(1, frameMs))
    , m_driver(std::make_unique<Driver>())
{
    m_driver->install();
    m_driver->begin();
}

AnimationClock::~AnimationClock()
{
    // Qt stops the driver it replaces back; this one stays running until it is out.
    m_driver->uninstall();
    m_driver->end();
}

qint64 AnimationClock::untilNextEnd() const
{
    qint64 best = -1;
    for (const QPointer<QAbstractAnimation> &a : running(m_scope)) {
        if (a->loopCount() < 0)
            continue;
        const qint64 left = a->direction() == QAbstractAnimation::Forward ? a->totalDuration() - totalTime(a) : totalTime(a);
        if (left > 0 && (best < 0 || left < best))
            best = left;
    }
    return best;
}

void AnimationClock::step(qint64 ms)
{
    // Animations reach the moment first, then the timers due at it fire: a step a timer starts
    // begins at its own millisecond.
    m_clock.setNow(m_clock.now().addMSecs(ms));
    if (ms > 0) {
        for (const QPointer<QAbstractAnimation> &a : running(m_scope)) {
            if (!a || a->state() != QAbstractAnimation::Running)
                continue;
            const qint64 to = totalTime(a) + (a->direction() == QAbstractAnimation::Forward ? ms : -ms);
            a->setCurrentTime(int(a->loopCount() < 0 ? to : std::clamp<qint64>(to, 0, a->totalDuration())));
        }
    }
    m_clock.advance(0);
}

void AnimationClock::run(qint64 ms)
{
    const qint64 end = m_elapsed + ms;
    qint64 frameEnd = m_elapsed + m_frameMs;
    while (m_elapsed < end) {
        qint64 next = std::min(end, frameEnd) - m_elapsed;
        for (qint64 due : {m_clock.nextDueIn(), untilNextEnd()})
            if (due >= 0)
                next = std::min(next, due);
        step(next);
        m_elapsed += next;
        if (m_elapsed >= frameEnd) {
            frameEnd = m_elapsed + m_frameMs;
            if (m_onFrame)
                m_onFrame(m_elapsed);
        }
    }
    step(0);
}
