#pragma once

#include <QRect>

class QWidget;

// Page titles a toast must leave readable. A screen marks its title and the lines that belong
// with it (the question under a step's title); the toast presenter then moves a toast that
// would cover a visible marked line down to just below it, and below the next one it meets.
namespace ToastClearance {

// The gap kept between a title's bottom edge and a toast moved below it.
inline constexpr int kGap = 8;

void markTitle(QWidget *title);

// How far `pill` (in `window`'s coordinates) moves down so that it covers none of the
// window's visible marked titles; 0 when it covers none.
int shiftBelowTitles(const QWidget *window, const QRect &pill);

} // namespace ToastClearance
