/*
 * Keeps one list of marked titles for the whole app and works out how far a toast must drop to
 * clear those visible in its window.
 */
#include "widgets/common/toast_clearance.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace {

QList<QPointer<QWidget>> &marked()
{
    static QList<QPointer<QWidget>> titles;
    return titles;
}

} // namespace

namespace ToastClearance {

void markTitle(QWidget *title)
{
    QList<QPointer<QWidget>> &titles = marked();
    // Guarded pointers turn null when their title is destroyed, so titles need no unmarking; the
    // dead entries are swept out here.
    titles.removeIf([](const QPointer<QWidget> &w) { return w.isNull(); });
    if (title && !titles.contains(title))
        titles.append(title);
}

int shiftBelowTitles(const QWidget *window, const QRect &pill)
{
    if (!window)
        return 0;
    QList<QRect> covered;
    for (const QPointer<QWidget> &title : std::as_const(marked()))
        if (title && title->window() == window && title->isVisible())
            covered.append(QRect(title->mapTo(window, QPoint(0, 0)), title->size()));
    // Top to bottom, so a title below the first one moved clear of is cleared in turn.
    std::sort(covered.begin(), covered.end(), [](const QRect &a, const QRect &b) { return a.top() < b.top(); });
    QRect at = pill;
    // bottom() is the last row inside, hence the + 1. A 40 high pill at 10 meets a title on rows 0
    // to 29 and moves to 38; a second title on rows 60 to 79 moves it to 88, a shift of 78.
    for (const QRect &title : std::as_const(covered))
        if (at.intersects(title))
            at.moveTop(title.bottom() + 1 + kGap);
    return at.top() - pill.top();
}

} // namespace ToastClearance
