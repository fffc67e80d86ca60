#pragma once

#include "support/test_env.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <algorithm>
#include <vector>

namespace BenchScroll {

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median of `frames` frames that each scroll `view` down by 37 px and paint its viewport, in
// milliseconds, once a screenful's fonts and pictures are in their caches (`settleMs` of events
// after each warm-up step).
inline double medianFrameMs(QAbstractItemView *view, int frames, int settleMs)
{
    QScrollBar *bar = view->verticalScrollBar();
    for (int i = 0; i < 40; ++i) {
        bar->setValue(bar->value() + 37);
        view->viewport()->repaint();
        TestEnv::pump(settleMs);
    }
    bar->setValue(0);
    std::vector<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < frames; ++i) {
        timer.start();
        bar->setValue(bar->value() + 37);
        view->viewport()->repaint();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        QApplication::processEvents();
    }
    return median(times);
}

} // namespace BenchScroll
