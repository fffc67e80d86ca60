#pragma once

#include <QPointer>

#include <functional>
#include <memory>

class FakeClock;
class QObject;

// Runs the animations owned (at any depth) by one object on a FakeClock: while alive, they move
// only when run() moves the clock, and Qt's own animation timer moves none. Time goes on in
// frames, broken where a clock timer is due or an animation ends, so a step that waits for a
// completion or a delay starts at its exact millisecond, and a test gives the same frames every
// time however slowly it paints.
class AnimationClock
{
public:
    AnimationClock(FakeClock &clock, QObject *scope, int frameMs = 16);
    ~AnimationClock();

    // Called after every whole frame, with the time run so far.
    void onFrame(std::function<void(qint64 elapsedMs)> step) { m_onFrame = std::move(step); }

    void run(qint64 ms);
    qint64 elapsed() const { return m_elapsed; }

private:
    class Driver;
    qint64 untilNextEnd() const;
    void step(qint64 ms);

    FakeClock &m_clock;
    QPointer<QObject> m_scope;
    int m_frameMs;
    std::unique_ptr<Driver> m_driver;
    std::function<void(qint64)> m_onFrame;
    qint64 m_elapsed = 0;
};
