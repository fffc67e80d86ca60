// FocusProvider: statistics of a range of days, from the server or what is kept, with the
// unsent sessions added.
#include "features/productivity/focus/focus_provider.h"

#include "features/productivity/common/sync_runner.h"
#include "features/productivity/focus/focus_repository.h"
#include "utils/detached.h"
#include "utils/diag.h"

namespace {

const QString kTag = QStringLiteral("[Focus] ");

} // namespace

// The unlabelled flag wins over a given label and becomes the filter word "none", which
// loadStatsOf and the request both receive as the label.
QCoro::Task<FocusStats> FocusProvider::loadStats(QString from, QString to, std::optional<QString> labelUgid, bool refresh,
                                                 std::optional<QString> timerUgid, bool unlabelled)
{
    const std::optional<QString> label = unlabelled ? std::optional<QString>(QStringLiteral("none")) : labelUgid;
    co_return co_await loadStatsOf(QPointer<FocusProvider>(this), std::move(from), std::move(to), refresh, label, timerUgid);
}

// Looks for a base in the memory cache, then in the store, and replaces it with a fresh server
// answer if one is wanted and arrives. The unsent sessions are added on top at the end. When no
// base is found, they are counted on empty statistics.
QCoro::Task<FocusStats> FocusProvider::loadStatsOf(QPointer<FocusProvider> self, QString from, QString to, bool refresh,
                                                   std::optional<QString> label, std::optional<QString> timer)
{
    if (!self)
        co_return emptyFocusStats(from, to);
    co_await self->initialize();
    if (!self)
        co_return emptyFocusStats(from, to);
    const int generation = self->m_generation;
    // Not const, because it has to name the history that the chosen base belongs to, and that
    // changes when a server answer replaces the base.
    int historyRevision = self->m_historyRevision;
    const bool filtered = label || timer;
    // Label x without a timer gives "from|to|x|", while the plain range gives "from|to". A
    // filtered result therefore can't be taken for the full one.
    const QString key = filtered ? from + u'|' + to + u'|' + label.value_or(QString()) + u'|' + timer.value_or(QString())
                                 : from + u'|' + to;
    std::optional<FocusStats> chosen;
    if (const auto memo = self->m_statsCache.constFind(key); memo != self->m_statsCache.constEnd())
        chosen = *memo;
    // The store knows a range only by its two days, so filtered statistics are neither read from
    // it nor saved to it.
    if (!chosen && !filtered) {
        std::function<std::optional<QJsonObject>(FocusStoreFile &)> read = [from, to](FocusStoreFile &file) {
            return file.loadStats(from, to);
        };
        const std::optional<QJsonObject> stored = co_await FocusRepository::read<std::optional<QJsonObject>>(std::move(read));
        if (!self)
            co_return emptyFocusStats(from, to);
        if (stored)
            chosen = FocusStats::fromJson(*stored);
    }
    if (refresh && !self->token().isEmpty() && self->isOnline()) {
        try {
            co_await self->m_sync->trigger(false);
            if (!self)
                co_return emptyFocusStats(from, to);
            // Taken after the sync round, so a clear which that round brought doesn't count
            // against an answer requested later.
            const int history = self->m_historyRevision;
            const int statsRevision = self->m_statsRevision;
            const FocusStats fresh = co_await self->m_api.stats(from, to, label, timer);
            if (!self)
                co_return emptyFocusStats(from, to);
            // An answer older than a clear is never shown or kept.
            if (self->m_generation == generation && self->m_historyRevision == history && self->m_statsRevision == statsRevision) {
                if (!filtered) {
                    const QJsonObject json = fresh.toJson();
                    std::function<bool(FocusStoreFile &)> save = [from, to, json](FocusStoreFile &file) {
                        file.saveStats(from, to, json);
                        return true;
                    };
                    // Another suspension: a clear or a sign-out may happen during the save, which
                    // is why both are checked again below.
                    co_await FocusRepository::read<bool>(std::move(save));
                    if (!self)
                        co_return emptyFocusStats(from, to);
                }
                chosen = fresh;
                // From here the base belongs to the history at the time of the request. The check
                // below accepts it unless another clear came during the save.
                historyRevision = history;
            }
        } catch (...) {
            Diag::line(kTag + QStringLiteral("stats failed: ") + Detached::describe(std::current_exception()));
        }
    }
    if (!self || self->m_generation != generation)
        co_return emptyFocusStats(from, to);
    // The history was cleared after the base was obtained, so its numbers would bring back cleared
    // sessions. Only unsent sessions are counted then.
    if (self->m_historyRevision != historyRevision)
        chosen.reset();
    // Cached without the unsent sessions. They are added anew on each call; if they were stored
    // here, the next call would count them twice.
    if (chosen)
        self->m_statsCache.insert(key, *chosen);
    const FocusStats base = chosen.value_or(emptyFocusStats(from, to));

    // Held sessions count as well, although they are not sent until they are filed. The sum is a
    // new list, so the filter below leaves the provider's own lists alone.
    QList<FocusSession> unsent = self->m_pending + self->m_held;
    unsent.removeIf([&](const FocusSession &s) {
        if (timer)
            return s.timerUgid != *timer;
        if (label == QStringLiteral("none"))
            return s.labelUgid.has_value();
        if (label)
            return s.labelUgid != label;
        return false;
    });
    QHash<QString, FocusLabel> labels;
    for (const FocusLabel &l : std::as_const(self->m_labels.labels))
        labels.insert(l.labelUgid, l);
    QHash<QString, FocusTimer> timers;
    for (const FocusTimer &t : std::as_const(self->m_cache.timers))
        timers.insert(t.timerUgid, t);
    co_return base.withPending(unsent, labels, timers);
}
