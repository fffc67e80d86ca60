/*
 * Fetches suggested label names, keeps them in memory and filters them for a query. load() returns
 * at once while the last fetch is fresh; otherwise it joins the running fetch or starts one and
 * waits for it. The completer in m_inFlight serves both as the mark that a fetch runs and as what
 * the loads wait on. fetch() stores the names and emits changed(), and offered() reads what is
 * stored.
 */
#include "features/productivity/focus/label_suggestions.h"

#include "features/productivity/common/sync_clock.h"
#include "features/productivity/focus/focus_labels.h"
#include "services/session.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/reset_registry.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

const QString kTag = QStringLiteral("[Labels] ");

QList<LabelSuggestion> suggestionsOf(const QJsonObject &reply)
{
    // A reply without a data object gives an empty list, and entries whose name is missing, not a
    // string or blank are skipped.
    const QJsonValue data = reply.value(QLatin1String("data"));
    QList<LabelSuggestion> out;
    if (!data.isObject())
        return out;
    for (const QJsonValue &item : data.toObject().value(QLatin1String("suggestions")).toArray()) {
        const QJsonValue name = item.toObject().value(QLatin1String("name"));
        if (name.isString() && !name.toString().trimmed().isEmpty())
            out.append({name.toString().trimmed()});
    }
    return out;
}

} // namespace

LabelSuggestions::LabelSuggestions()
    : m_token([] { return Session::token().value_or(QString()); })
    , m_request(silentApiRequest())
{
}

LabelSuggestions &LabelSuggestions::instance()
{
    static LabelSuggestions holder;
    [[maybe_unused]] static const bool reset = ResetRegistry::add(ResetRegistry::Stage::state, QStringLiteral("LabelSuggestions"), [] {
        holder.m_suggestions.clear();
        holder.m_lastFetchMs.reset();
        holder.m_inFlight.reset();
        holder.m_generation = 0;
        holder.m_token = [] { return Session::token().value_or(QString()); };
        holder.m_request = silentApiRequest();
    });
    return holder;
}

QCoro::Task<> LabelSuggestions::load()
{
    // Fetched at 1,000,000 ms, a load at 1,119,999 returns here, while one at 1,120,000 goes on to
    // fetch.
    if (m_lastFetchMs) {
        // A clock that went back counts as fresh too.
        const qint64 since = SyncClock::nowMs() - *m_lastFetchMs;
        if (since < kFreshMs)
            co_return;
    }
    // The fetch may end before start() returns, so what to wait for is taken first.
    const Completer<bool> waiting = m_inFlight.value_or(Completer<bool>());
    if (!m_inFlight) {
        // Marked before the fetch starts, so a fetch that ends at once clears its own mark.
        m_inFlight = waiting;
        Detached::start(fetch(waiting, m_generation), kTag);
    }
    co_await waiting.wait();
}

QCoro::Task<> LabelSuggestions::fetch(Completer<bool> done, int generation)
{
    LabelSuggestions &self = instance();
    const auto finish = [&self, &done, generation] {
        // After a reset a newer fetch may own m_inFlight, so a fetch clears the mark only when the
        // completer is its own. The mark goes before the completion, so a woken caller finds no
        // fetch running.
        if (self.m_generation == generation && self.m_inFlight && self.m_inFlight->sameAs(done))
            self.m_inFlight.reset();
        done.complete(true);
    };
    // Without a token nothing is requested and m_lastFetchMs stays as it was, so the next load may
    // try again.
    if (self.m_token().isEmpty()) {
        finish();
        co_return;
    }
    std::optional<QJsonObject> reply;
    try {
        reply = co_await self.m_request(QStringLiteral("/v1/timer/label-suggestions"), QStringLiteral("GET"), std::nullopt);
    } catch (...) {
        if (self.m_generation == generation)
            Diag::line(kTag + QStringLiteral("suggestions failed: ") + Detached::describe(std::current_exception()));
    }
    // reset() may have run during the await. A fetch started at generation 0 then finds 1 and
    // leaves the suggestions, the time and the mark alone.
    if (self.m_generation != generation) {
        done.complete(true);
        co_return;
    }
    if (reply) {
        self.m_suggestions = suggestionsOf(*reply);
        self.m_lastFetchMs = SyncClock::nowMs();
        Q_EMIT self.changed();
    }
    finish();
}

QList<LabelSuggestion> LabelSuggestions::offered(const QList<FocusLabel> &labels, const QString &query) const
{
    const QString q = query.trimmed().toLower();
    QList<LabelSuggestion> out;
    for (const LabelSuggestion &s : m_suggestions) {
        if (out.size() >= kOffered)
            break;
        // Names passed over here or below don't count towards the limit, so later ones can fill
        // their places.
        if (!q.isEmpty() && !s.name.toLower().contains(q))
            continue;
        if (findFocusLabelByName(labels, s.name))
            continue;
        out.append(s);
    }
    return out;
}

void LabelSuggestions::reset()
{
    ++m_generation;
    m_suggestions.clear();
    m_lastFetchMs.reset();
    // Moving from an optional leaves it engaged, hence the explicit reset after it. The state is
    // cleared before the waiters are released, so one that loads again starts a new fetch.
    std::optional<Completer<bool>> waiting = std::move(m_inFlight);
    m_inFlight.reset();
    // Whoever waits for the dropped fetch is let go now.
    if (waiting)
        waiting->complete(true);
    Q_EMIT changed();
}
