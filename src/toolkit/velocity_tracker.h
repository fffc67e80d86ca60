#pragma once

#include <QList>
#include <QPointF>

#include <optional>

// How fast a pointer moved when it was let go: a straight line fitted through the samples of
// the last 100 ms (at most 20), so one late jittery sample does not decide a fling.
class VelocityTracker
{
public:
    static constexpr int kHorizonMs = 100;
    static constexpr int kMaxSamples = 20;
    // A pause this long before the release means the pointer stood still.
    static constexpr int kAssumeStoppedMs = 40;

    void addPosition(qint64 timeMs, QPointF position);
    // Logical pixels per second; none with fewer than two recent samples.
    std::optional<QPointF> velocity() const;
    void reset() { m_samples.clear(); }

private:
    struct Sample {
        qint64 timeMs;
        QPointF position;
    };
    QList<Sample> m_samples;
};
