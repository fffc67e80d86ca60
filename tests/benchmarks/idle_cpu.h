#pragma once

#include "toolkit/idle_pausable_loops.h"
#include "utils/idle_gate.h"

#include <QEventLoop>
#include <QTimer>

#include <ctime>

// What an idle stretch of the event loop costs the process: the benchmarks of screens at rest.
namespace IdleCpu {

inline double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Runs the event loop for `ms`, sleeping while nothing happens.
inline void run(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

inline double cpuOver(int ms)
{
    const double start = cpuSeconds();
    run(ms);
    return cpuSeconds() - start;
}

// Until the screen is at rest: the user counts as idle, and the loops have settled over their
// 300 ms (with a frame to spare), so the stretch measured after it holds no settling.
inline void waitIdle()
{
    while (IdleGate::isActive())
        run(200);
    run(IdlePausableLoops::kSettleMs + 200);
}

} // namespace IdleCpu
