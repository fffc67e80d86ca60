/*
 * Keeps one in-memory counter and, for each noted card, the counter's value at its latest write,
 * so that a caller can take `mark` first and later ask `since` which cards changed; one mutex
 * guards both.
 */
#include "services/database/card_writes.h"

#include "utils/reset_registry.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace CardWrites {

namespace {

struct Log {
    QMutex mutex;
    quint64 last = 0;
    QHash<QString, quint64> stamps;
};

Log &log()
{
    static Log state;
    [[maybe_unused]] static const bool reset = ResetRegistry::add(ResetRegistry::Stage::store, QStringLiteral("CardWrites"), [] {
        QMutexLocker lock(&state.mutex);
        state.last = 0;
        state.stamps.clear();
    });
    return state;
}

} // namespace

quint64 mark()
{
    Log &l = log();
    QMutexLocker lock(&l.mutex);
    return l.last;
}

void note(const QString &cardUgid)
{
    Log &l = log();
    QMutexLocker lock(&l.mutex);
    // A repeated write replaces the card's stamp: noted at 5 and again at 6, it is still named by
    // since(5).
    l.stamps.insert(cardUgid, ++l.last);
}

QSet<QString> since(quint64 stamp)
{
    Log &l = log();
    QMutexLocker lock(&l.mutex);
    QSet<QString> out;
    for (auto it = l.stamps.cbegin(); it != l.stamps.cend(); ++it)
        if (it.value() > stamp)
            out.insert(it.key());
    return out;
}

} // namespace CardWrites
