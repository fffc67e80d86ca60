/*
 * Remembers vertical scroll offsets by key in one process-wide table and puts them back after a
 * layout change. Saving reads the scroll bar at once, while restoring waits a turn and looks the
 * offset up only then, so a save made in between counts.
 */
#include "features/study/ui/scroll_position_utils.h"

#include "toolkit/post_frame.h"
#include "utils/reset_registry.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QScrollBar>

#include <algorithm>

namespace {

QHash<QString, int> &store()
{
    static QHash<QString, int> offsets;
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::screens, QStringLiteral("Study scroll offsets"), [] { offsets.clear(); });
    return offsets;
}

} // namespace

namespace ScrollPositionUtils {

void saveScrollPosition(const QString &key, const ScrollController &controller)
{
    QAbstractScrollArea *area = controller.area();
    if (!area)
        return;
    const QScrollBar *bar = area->verticalScrollBar();
    // An area held at its end by a space that grew (the question while the panel is down) was
    // not scrolled back by the reader: the further offset stays.
    const std::optional<int> kept = savedScrollPosition(key);
    // With 300 stored and an area now ending at 120, a bar standing at 120 leaves the 300 alone;
    // at 80 the reader has moved, and 80 replaces it.
    if (kept && bar->value() == bar->maximum() && *kept > bar->value())
        return;
    store().insert(key, bar->value());
}

void restoreScrollPosition(const QString &key, const ScrollController &controller, QObject *mounted)
{
    // A guarded pointer, because the area may be destroyed before the delayed call runs.
    QPointer<QAbstractScrollArea> area = controller.area();
    if (!area || !mounted)
        return;
    PostFrame::nextTurn(mounted, [area, key] {
        const std::optional<int> offset = savedScrollPosition(key);
        if (!area || !offset)
            return;
        QScrollBar *bar = area->verticalScrollBar();
        bar->setValue(std::clamp(*offset, 0, bar->maximum()));
    });
}

std::optional<int> savedScrollPosition(const QString &key)
{
    const auto it = store().constFind(key);
    if (it == store().constEnd())
        return std::nullopt;
    return *it;
}

} // namespace ScrollPositionUtils
