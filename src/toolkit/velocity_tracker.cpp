/*
 * Keeps the latest pointer samples and fits a line through the recent ones to get a velocity.
 */
#include "toolkit/velocity_tracker.h"

void VelocityTracker::addPosition(qint64 timeMs, QPointF position)
{
    m_samples.append({timeMs, position});
    if (m_samples.size() > kMaxSamples)
        m_samples.removeFirst();
}

std::optional<QPointF> VelocityTracker::velocity() const
{
    if (m_samples.size() < 2)
        return std::nullopt;
    const qint64 newest = m_samples.last().timeMs;
    QList<Sample> recent;
    qint64 previous = newest;
    for (auto it = m_samples.crbegin(); it != m_samples.crend(); ++it) {
        // Walks back from the newest sample and stops at the first long gap: times 0, 10, 60 and
        // 70 keep only 60 and 70, as 50 exceeds 40.
        if (newest - it->timeMs > kHorizonMs || previous - it->timeMs > kAssumeStoppedMs)
            break;
        recent.prepend(*it);
        previous = it->timeMs;
    }
    if (recent.size() < 2)
        return QPointF(0, 0);
    // Least-squares slope of position over time, per axis.
    double st = 0, sx = 0, sy = 0, stt = 0, stx = 0, sty = 0;
    const double n = double(recent.size());
    for (const Sample &s : recent) {
        const double t = (s.timeMs - newest) / 1000.0;
        st += t;
        sx += s.position.x();
        sy += s.position.y();
        stt += t * t;
        stx += t * s.position.x();
        sty += t * s.position.y();
    }
    const double denominator = n * stt - st * st;
    // Zero when all samples share one time, which has no slope. Two samples 10 ms and 5 px apart
    // give 0.05 / 0.0001 = 500 px per second.
    if (denominator <= 0)
        return QPointF(0, 0);
    return QPointF((n * stx - st * sx) / denominator, (n * sty - st * sy) / denominator);
}
