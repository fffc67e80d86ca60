/*
 * Keeps the planner's settings as one JSON object per language and fetches outside calendar data
 * through the transport. A choice made before the settings are read waits in m_pending as a patch,
 * which load() lays over the stored entry and saves. Two counters guard the shared state: a logout
 * raises m_generation, so that answers to earlier requests are dropped, and a change of calendars
 * raises m_eventsGeneration, which retires cached events. Code that touches members after a wait
 * checks a QPointer first, because the provider may be gone by then.
 */
#include "features/productivity/planner/planner_provider.h"

#include "features/productivity/planner/planner_calendar.h"
#include "services/api.h"
#include "services/session.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QJsonArray>
#include <QPointer>

namespace {

const QString kTag = QStringLiteral("[Planner] ");
// Five minutes. loadEvents() keeps to this limit; peekEvents() hands out older entries too.
constexpr qint64 kEventsFreshMs = 300'000;
constexpr int kEventCacheMax = 40;

QString rangeKey(const QString &from, const QString &to)
{
    return from + u'|' + to;
}

// A shallow merge: the patch wins key by key, and a nested object is replaced whole. {a: 1, b: 2}
// with {b: 3} gives {a: 1, b: 3}.
QJsonObject merged(QJsonObject base, const QJsonObject &patch)
{
    for (auto it = patch.constBegin(); it != patch.constEnd(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

// Rethrows the exception to sort it by type. The pointer must not be null, so call this from
// inside a catch block with std::current_exception().
QString errorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ApiException &e) {
        return e.message;
    } catch (...) {
        return Detached::describe(std::current_exception());
    }
}

} // namespace

PlannerProvider::PlannerProvider(QObject *parent)
    : QObject(parent)
    , m_transport(apiTransport)
    , m_supported{QStringLiteral("gregory")}
{
}

void PlannerProvider::notify()
{
    if (!m_disposed)
        Q_EMIT changed();
}

// Writes the entries of all languages, not just the changed one, and does not wait for the write.
void PlannerProvider::saveAll()
{
    Detached::start(m_store.save(m_stored), kTag);
}

// A missing entry, or one that is not an object, reads as an empty object, so callers can merge
// onto it without a check.
QJsonObject PlannerProvider::storedEntry(const QString &languageCode) const
{
    const QJsonValue entry = m_stored.value(languageCode);
    return entry.isObject() ? entry.toObject() : QJsonObject{};
}

QCoro::Task<> PlannerProvider::ensureLoaded()
{
    if (m_loaded)
        co_return;
    // A load that ends at once resets m_loading before start() returns: wait on a copy.
    const Completer<bool> loading = m_loading ? *m_loading : Completer<bool>();
    if (!m_loading) {
        // Set before the load starts. The load clears m_loading on its way out, so setting it
        // afterwards could leave a finished completer behind.
        m_loading = loading;
        Detached::start(load(loading), kTag);
    }
    co_await loading.wait();
}

QCoro::Task<> PlannerProvider::load(Completer<bool> done)
{
    // Taken before the first wait. A logout meanwhile raises m_generation, and the settings read
    // here are then dropped instead of filling the cleared state again. The waiters are still let
    // go, with m_loaded left false.
    const int generation = m_generation;
    QPointer<PlannerProvider> self(this);
    const QJsonObject stored = co_await m_store.load();
    const QStringList supported = co_await PlannerCalendar::instance().supported();
    // Whoever waits is let go, whatever became of this load.
    done.complete(true);
    if (!self || m_disposed || generation != m_generation)
        co_return;
    m_stored = stored;
    m_supported = supported;
    m_loaded = true;
    m_loading.reset();
    // Both must be empty from here on: settingsFor() lays m_pending over the stored entry even
    // after loading, so a patch left behind would hide later choices.
    const QHash<QString, QJsonObject> pending = std::exchange(m_pending, {});
    const QStringList order = std::exchange(m_pendingOrder, {});
    if (!pending.isEmpty()) {
        // Fields chosen early win over the stored ones; fields the patch does not name keep their
        // stored value.
        for (const QString &language : order)
            m_stored.insert(language, merged(storedEntry(language), pending.value(language)));
        saveAll();
    }
    notify();
}

// Three layers: the pending patch goes over the stored entry, and fromJson() gets the result
// together with the defaults and the supported calendars.
PlannerSettings PlannerProvider::settingsFor(const QString &languageCode, int firstWeekday) const
{
    const PlannerSettings defaults = PlannerSettings::defaults(languageCode, firstWeekday, m_supported);
    QJsonObject entry = storedEntry(languageCode);
    if (auto found = m_pending.constFind(languageCode); found != m_pending.constEnd())
        entry = merged(entry, *found);
    return PlannerSettings::fromJson(entry, defaults, m_supported);
}

void PlannerProvider::setView(const QString &languageCode, PlannerView view)
{
    QJsonObject patch{{QStringLiteral("view"), plannerViewName(view)}};
    // The lists are no calendar view, so calendarView keeps the last one. Choosing month and then
    // lists stores view = lists and calendarView = month.
    if (view != PlannerView::lists)
        patch.insert(QStringLiteral("calendarView"), plannerViewName(view));
    if (m_loaded) {
        const QJsonObject old = storedEntry(languageCode);
        const QJsonObject changed = merged(old, patch);
        if (changed == old)
            return;
        m_stored.insert(languageCode, changed);
        notify();
        saveAll();
        return;
    }
    // Must come before the insert below, after which contains() is true and the language would be
    // missing from the order that load() walks.
    if (!m_pending.contains(languageCode))
        m_pendingOrder << languageCode;
    m_pending.insert(languageCode, merged(m_pending.value(languageCode), patch));
    notify();
    // A load already under way picks the patch up too, since load() reads m_pending after its
    // waits are over.
    Detached::start(ensureLoaded(), kTag);
}

// Once loaded, the entry is replaced whole, so a stored key that toJson() leaves out is gone.
// Before that, the entry joins the pending patch and load() merges it, which keeps such a key.
void PlannerProvider::saveSettings(const QString &languageCode, const PlannerSettings &settings)
{
    const QJsonObject entry = settings.toJson();
    if (!m_loaded) {
        // Kept until the load ends, as a view change is: a choice made in the first moments
        // after start must not vanish.
        if (!m_pending.contains(languageCode))
            m_pendingOrder << languageCode;
        m_pending.insert(languageCode, merged(m_pending.value(languageCode), entry));
        notify();
        Detached::start(ensureLoaded(), kTag);
        return;
    }
    const QJsonValue old = m_stored.value(languageCode);
    // Without isObject() a missing value would read as {} and an empty entry would pass for one
    // already stored.
    if (old.isObject() && old.toObject() == entry)
        return;
    m_stored.insert(languageCode, entry);
    notify();
    saveAll();
}

void PlannerProvider::requestLists()
{
    m_listsRequested = true;
    notify();
}

bool PlannerProvider::takeListsRequest()
{
    return std::exchange(m_listsRequested, false);
}

void PlannerProvider::resetForLogout()
{
    ++m_generation;
    m_stored = {};
    m_pending.clear();
    m_pendingOrder.clear();
    m_loaded = false;
    m_loading.reset();
    m_listsRequested = false;
    m_eventCache.clear();
    // Waiters are not stranded by this: fetchEvents() holds its own copy of the completer and
    // completes it at the end.
    m_eventLoads.clear();
    ++m_eventsGeneration;
    PlannerCalendar::instance().clear();
    Detached::start(m_store.clear(), kTag);
    notify();
}

void PlannerProvider::dispose()
{
    m_disposed = true;
}

// Answers from a fresh cache entry, else joins a running request for the same range, else starts
// one. The strings are taken by value because a reference could dangle once the coroutine is
// suspended.
QCoro::Task<std::optional<PlannerEvents>> PlannerProvider::loadEvents(QString from, QString to)
{
    const QString key = rangeKey(from, to);
    if (auto found = m_eventCache.constFind(key); found != m_eventCache.constEnd()) {
        // An entry 299,999 ms old is still served; at 300,000 ms it is fetched again.
        if (found->at.msecsTo(Clock::instance().now()) < kEventsFreshMs)
            co_return found->data;
    }
    // With the generation in the key, a caller arriving after a change of calendars cannot join a
    // request begun before it.
    const QString loadKey = key + u'|' + QString::number(m_eventsGeneration);
    if (auto running = m_eventLoads.constFind(loadKey); running != m_eventLoads.constEnd()) {
        // Copied out of the hash before waiting: the entry is erased when the request ends, and
        // the iterator with it.
        const Completer<std::optional<PlannerEvents>> shared = *running;
        co_return co_await shared.wait();
    }
    Completer<std::optional<PlannerEvents>> done;
    // Entered before the start, so that a fetch ending at once finds its entry and removes it.
    // Entered later, the finished completer would stay and answer later calls with an old result.
    m_eventLoads.insert(loadKey, done);
    Detached::start(fetchEvents(from, to, loadKey, done), kTag);
    co_return co_await done.wait();
}

// Failures are logged and become an empty result, as does a missing or empty token, for which no
// request is sent.
QCoro::Task<std::optional<PlannerEvents>> PlannerProvider::fetchEvents(QString from, QString to, QString loadKey,
                                                                       Completer<std::optional<PlannerEvents>> done)
{
    QPointer<PlannerProvider> self(this);
    const int generation = m_generation;
    const int eventsGeneration = m_eventsGeneration;
    std::optional<PlannerEvents> result;
    const std::optional<QString> token = Session::token();
    if (token && !token->isEmpty()) {
        try {
            const QString path = QStringLiteral("/v1/calendar/events?from=") + from + QStringLiteral("&to=") + to;
            const QString method = QStringLiteral("GET");
            const QJsonObject reply = co_await m_transport(path, method, std::nullopt);
            if (self && !m_disposed && generation == m_generation)
                result = PlannerEvents::fromData(reply.value(QStringLiteral("data")));
        } catch (...) {
            Diag::line(kTag + QStringLiteral("events failed: ") + errorText(std::current_exception()));
        }
    }
    // The hash and the cache are settled before the waiters are let go, so one that asks again at
    // once does not meet a finished load.
    if (self) {
        if (auto running = m_eventLoads.constFind(loadKey); running != m_eventLoads.constEnd() && running->sameAs(done))
            m_eventLoads.erase(running);
        // If the calendars changed during the request, its waiters still get the answer, but it is
        // not cached.
        if (result && eventsGeneration == m_eventsGeneration) {
            // The whole cache is emptied rather than its oldest entry: with 41 ranges held, the
            // next answer clears them and stands alone.
            if (m_eventCache.size() > kEventCacheMax)
                m_eventCache.clear();
            m_eventCache.insert(rangeKey(from, to), CachedEvents{Clock::instance().now(), *result});
        }
    }
    // Outside the check on self, so that waiters are released even when the provider is gone.
    done.complete(result);
    co_return result;
}

std::optional<PlannerEvents> PlannerProvider::peekEvents(const QString &from, const QString &to) const
{
    if (auto found = m_eventCache.constFind(rangeKey(from, to)); found != m_eventCache.constEnd())
        return found->data;
    return std::nullopt;
}

void PlannerProvider::calendarsChanged()
{
    m_eventCache.clear();
    m_eventLoads.clear();
    // Raised before notify(), so that screens reacting to the signal see the new generation and
    // ask again.
    ++m_eventsGeneration;
    notify();
}

QCoro::Task<std::optional<PlannerProvider::Subscriptions>> PlannerProvider::loadSubscriptions()
{
    QPointer<PlannerProvider> self(this);
    const int generation = m_generation;
    try {
        const QString path = QStringLiteral("/v1/calendar/subscriptions");
        const QString method = QStringLiteral("GET");
        const QJsonObject reply = co_await m_transport(path, method, std::nullopt);
        if (!self || generation != m_generation)
            co_return std::nullopt;
        Subscriptions out;
        const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
        for (const QJsonValue &v : data.value(QStringLiteral("calendars")).toArray())
            if (auto calendar = OutsideCalendar::fromJson(v))
                out.calendars << *calendar;
        const QJsonValue max = data.value(QStringLiteral("max"));
        // Takes whole numbers from 1 to 999,999,999. With 25 the limit is 25; 2.5, 0 or a text
        // leave the default of 10.
        if (max.isDouble() && max.toDouble() == double(qint64(max.toDouble())) && max.toDouble() > 0 && max.toDouble() < 1e9)
            out.max = int(max.toDouble());
        co_return out;
    } catch (...) {
        Diag::line(kTag + QStringLiteral("calendars failed: ") + errorText(std::current_exception()));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> PlannerProvider::addSubscription(QString url, QString color)
{
    QPointer<PlannerProvider> self(this);
    const QString path = QStringLiteral("/v1/calendar/subscriptions");
    const QString method = QStringLiteral("POST");
    const QJsonObject body{{QStringLiteral("url"), url.trimmed()}, {QStringLiteral("color"), color}};
    try {
        co_await m_transport(path, method, body);
    } catch (const ApiException &e) {
        // The server's own code is passed on when the error carries one as a string; other
        // failures become "generic".
        if (e.data && e.data->value(QStringLiteral("code")).isString())
            co_return e.data->value(QStringLiteral("code")).toString();
        co_return QStringLiteral("generic");
    } catch (...) {
        co_return QStringLiteral("generic");
    }
    if (self)
        calendarsChanged();
    co_return std::nullopt;
}

QCoro::Task<bool> PlannerProvider::removeSubscription(QString subUgid)
{
    QPointer<PlannerProvider> self(this);
    const QString path = QStringLiteral("/v1/calendar/subscriptions/delete");
    const QString method = QStringLiteral("POST");
    const QJsonObject body{{QStringLiteral("sub_ugid"), subUgid}};
    try {
        co_await m_transport(path, method, body);
    } catch (...) {
        co_return false;
    }
    // The server has removed it whether or not the provider still exists, so the answer is true
    // either way.
    if (self)
        calendarsChanged();
    co_return true;
}

QCoro::Task<bool> PlannerProvider::updateSubscription(QString subUgid, std::optional<QString> color, std::optional<bool> isEnabled)
{
    QPointer<PlannerProvider> self(this);
    QJsonObject body{{QStringLiteral("sub_ugid"), subUgid}};
    // A value not given is left out of the body, not sent as null.
    if (color)
        body.insert(QStringLiteral("color"), *color);
    if (isEnabled)
        body.insert(QStringLiteral("is_enabled"), *isEnabled);
    try {
        const QString path = QStringLiteral("/v1/calendar/subscriptions/update");
        const QString method = QStringLiteral("POST");
        co_await m_transport(path, method, body);
    } catch (...) {
        co_return false;
    }
    if (self)
        calendarsChanged();
    co_return true;
}

// An empty result means either a failed request or a reply that did not parse. In the second case
// the cached events are dropped all the same.
QCoro::Task<std::optional<OutsideCalendar>> PlannerProvider::refreshSubscription(QString subUgid)
{
    QPointer<PlannerProvider> self(this);
    QJsonObject reply;
    const QString path = QStringLiteral("/v1/calendar/subscriptions/refresh");
    const QString method = QStringLiteral("POST");
    const QJsonObject body{{QStringLiteral("sub_ugid"), subUgid}};
    try {
        reply = co_await m_transport(path, method, body);
    } catch (...) {
        co_return std::nullopt;
    }
    if (self)
        calendarsChanged();
    co_return OutsideCalendar::fromJson(reply.value(QStringLiteral("data")));
}

// Touches no member after the wait, so it needs no guard on the provider's lifetime.
QCoro::Task<std::optional<CalendarFeed>> PlannerProvider::loadFeed()
{
    try {
        const QString path = QStringLiteral("/v1/calendar/feed");
        const QString method = QStringLiteral("GET");
        const QJsonObject reply = co_await m_transport(path, method, std::nullopt);
        co_return CalendarFeed::fromJson(reply.value(QStringLiteral("data")));
    } catch (...) {
        Diag::line(kTag + QStringLiteral("link failed: ") + errorText(std::current_exception()));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<CalendarFeed>> PlannerProvider::feedAction(QString action)
{
    try {
        // The action goes into the path as it stands, so it must be one of the words the header
        // names.
        const QString path = QStringLiteral("/v1/calendar/feed/") + action;
        const QString method = QStringLiteral("POST");
        const QJsonObject reply = co_await m_transport(path, method, QJsonObject{});
        co_return CalendarFeed::fromJson(reply.value(QStringLiteral("data")));
    } catch (...) {
        Diag::line(kTag + QStringLiteral("link ") + action + QStringLiteral(" failed: ") + errorText(std::current_exception()));
    }
    co_return std::nullopt;
}
