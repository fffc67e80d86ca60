#pragma once

#include <QAbstractScrollArea>
#include <QPointer>
#include <QString>

#include <optional>

// The scrolling area a panel move reads and restores; it may drive none, and then saving and
// restoring through it do nothing.
class ScrollController
{
public:
    void attach(QAbstractScrollArea *area) { m_area = area; }
    QAbstractScrollArea *area() const { return m_area; }

private:
    QPointer<QAbstractScrollArea> m_area;
};

// Vertical scroll offsets kept per card across panel moves, in a store that lives as long as
// the process: a side whose space shrank and grew again comes back where it was read.
namespace ScrollPositionUtils {

// An area at its end keeps a further offset stored before: its space grew and clamped it.
void saveScrollPosition(const QString &key, const ScrollController &controller);
// On the next turn, once the panel's relayout has given the area its range: jumps to the
// stored offset, clamped to that range. Nothing when `mounted` is gone by then.
void restoreScrollPosition(const QString &key, const ScrollController &controller, QObject *mounted);
std::optional<int> savedScrollPosition(const QString &key);

} // namespace ScrollPositionUtils
