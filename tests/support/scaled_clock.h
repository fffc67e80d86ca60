#pragma once

#include "utils/clock.h"

// A clock that runs `factor` times faster than real time from a moment shared by every
// process of one scenario, so a child killed and started again goes on in the same time line
// and a 20-second window passes in a fraction of a second. Installs itself while alive.
class ScaledClock : public Clock
{
public:
    // `start` is the clock's time at the real moment `realStartMs` (ms since the epoch).
    ScaledClock(QDateTime start, qint64 realStartMs, int factor);
    ~ScaledClock() override;

    QDateTime now() const override;
    ClockTimer *createTimer(QObject *parent) const override;

private:
    QDateTime m_start;
    qint64 m_realStartMs;
    int m_factor;
};
