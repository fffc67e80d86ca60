#pragma once

#include <QString>

#include <functional>

// Value labels that always show over bars of the focus charts (the reports, the review's days
// and months): the bars above 0 carry format(value), the others nothing.
std::function<QString(double)> alwaysOnBarLabels(std::function<QString(double)> format);
// Hours and minutes of a bar's seconds, "1:30"; the minutes round halves away from zero.
QString barClock(qint64 seconds);
