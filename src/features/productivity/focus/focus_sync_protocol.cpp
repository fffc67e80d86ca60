/*
 * Keeps a device's timers, labels and sessions in step with the server. The caches store records
 * together with the ids that are dirty or deleted; buildFocusSyncRequest picks from them what one
 * request may carry, and fromData reads the reply. The merge functions then combine the reply, the
 * cache and the request that was sent, comparing change stamps so that an edit made during the
 * request is not overwritten. Deletes and sessions leave their queues by the ids in that request,
 * so it must be kept until the merge.
 */
#include "features/productivity/focus/focus_sync_protocol.h"

#include "features/productivity/common/sync_clock.h"
#include "features/productivity/focus/focus_json.h"
#include "models/json_read.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

// Both constructors go through insert, so repeated ids collapse and the first occurrence sets the
// place.
FocusIdSet::FocusIdSet(std::initializer_list<QString> ids)
{
    for (const QString &id : ids)
        insert(id);
}

FocusIdSet::FocusIdSet(const QStringList &ids)
{
    for (const QString &id : ids)
        insert(id);
}

// The index answers lookups and the list keeps the order of insertion; both must hold the same
// ids. Without this check a repeated id would stand twice in the list, and remove would take out
// just one of them.
void FocusIdSet::insert(const QString &id)
{
    if (m_index.contains(id))
        return;
    m_index.insert(id);
    m_ids.append(id);
}

void FocusIdSet::remove(const QString &id)
{
    // An unknown id ends here, which spares the linear search through the list.
    if (!m_index.remove(id))
        return;
    m_ids.removeOne(id);
}

namespace {

QJsonArray idArray(const FocusIdSet &set)
{
    return QJsonArray::fromStringList(set.ids());
}

// A list member that may be absent; anything else but a list is unreadable.
QJsonArray listMember(const QJsonObject &json, const char *key)
{
    const QJsonValue v = json.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isArray())
        throw FocusFormatError(std::string(key) + " is not a list");
    return v.toArray();
}

// The ids are not tested with isId here; buildFocusSyncRequest does that before it sends any.
FocusIdSet idSet(const QJsonObject &json, const char *key)
{
    FocusIdSet out;
    for (const QJsonValue &item : listMember(json, key))
        out.insert(JsonRead::textOrEmpty(item));
    return out;
}

// Missing, non-numeric and non-finite values give none and no exception, so the caller decides
// whether the member matters.
std::optional<qint64> roundedNumber(const QJsonValue &value)
{
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return std::nullopt;
    return static_cast<qint64>(std::round(value.toDouble()));
}

} // namespace

QJsonObject FocusCache::toJson() const
{
    QJsonArray items;
    for (const FocusTimer &t : timers)
        items.append(t.toJson());
    return {{"v", 1}, {"timers", items}, {"dirty", idArray(dirty)}, {"deletes", idArray(deletes)}};
}

// A list member of the wrong type throws and the whole cache is refused, while a single bad timer
// entry is just skipped.
FocusCache FocusCache::fromJson(const QJsonObject &json)
{
    FocusCache cache;
    for (const QJsonValue &item : listMember(json, "timers")) {
        if (!item.isObject())
            continue;
        const FocusTimer t = FocusTimer::fromJson(item.toObject());
        // The lookup runs on the cache being filled, so of two timers with one id the first stays.
        if (FocusLimits::isId(t.timerUgid) && !cache.find(t.timerUgid))
            cache.timers.append(t);
    }
    cache.dirty = idSet(json, "dirty");
    cache.deletes = idSet(json, "deletes");
    return cache;
}

// The pointer leads into the cache's own list, so it must not be used after that list changes;
// null means no such timer.
const FocusTimer *FocusCache::find(const QString &timerUgid) const
{
    for (const FocusTimer &t : timers)
        if (t.timerUgid == timerUgid)
            return &t;
    return nullptr;
}

QJsonObject FocusLabelCache::toJson() const
{
    QJsonArray items;
    for (const FocusLabel &l : labels)
        items.append(l.toJson());
    QJsonObject map;
    // The keys are timer ids and the values label ids, as mergeFocusLabels relies on.
    for (auto it = timerLabels.begin(); it != timerLabels.end(); ++it)
        map.insert(it.key(), it.value());
    return {{"v", 1}, {"labels", items}, {"dirty", idArray(dirty)}, {"deletes", idArray(deletes)}, {"timer_labels", map}};
}

FocusLabelCache FocusLabelCache::fromJson(const QJsonObject &json)
{
    FocusLabelCache cache;
    for (const QJsonValue &item : listMember(json, "labels")) {
        if (!item.isObject())
            continue;
        const FocusLabel l = FocusLabel::fromJson(item.toObject());
        if (FocusLimits::isId(l.labelUgid) && !cache.find(l.labelUgid))
            cache.labels.append(l);
    }
    cache.dirty = idSet(json, "dirty");
    cache.deletes = idSet(json, "deletes");
    // More lenient than the lists above: a value that is no object leaves the map empty and throws
    // nothing.
    const QJsonValue map = json.value(QLatin1String("timer_labels"));
    if (map.isObject()) {
        const QJsonObject entries = map.toObject();
        // An entry with a null label is left out, so such a timer has no label assigned.
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if (!it.value().isNull() && !it.value().isUndefined())
                cache.timerLabels.insert(it.key(), JsonRead::textOrEmpty(it.value()));
    }
    return cache;
}

const FocusLabel *FocusLabelCache::find(const QString &labelUgid) const
{
    for (const FocusLabel &l : labels)
        if (l.labelUgid == labelUgid)
            return &l;
    return nullptr;
}

// Returns none for a mark that cannot be applied, so the callers need no further checks on its
// parts. The time must be above 0 before rounding.
std::optional<FocusScopeClear> FocusScopeClear::fromJson(const QJsonObject &json)
{
    const QString scope = json.value(QLatin1String("scope")).toString();
    if (scope != QLatin1String("timer") && scope != QLatin1String("label"))
        return std::nullopt;
    const QJsonValue before = json.value(QLatin1String("cleared_before_ms"));
    if (!before.isDouble() || !std::isfinite(before.toDouble()) || before.toDouble() <= 0)
        return std::nullopt;
    FocusScopeClear clear;
    clear.scopeIsTimer = scope == QLatin1String("timer");
    const std::optional<QString> id = FocusJson::text(json.value(QLatin1String("scope_ugid")));
    // An empty id counts as none. For a label that means the sessions without one; for a timer it
    // has no meaning, and the next test refuses it.
    if (id && !id->isEmpty())
        clear.scopeUgid = id;
    if (clear.scopeIsTimer && !clear.scopeUgid)
        return std::nullopt;
    clear.clearedBeforeMs = static_cast<qint64>(std::round(before.toDouble()));
    return clear;
}

bool FocusScopeClear::covers(const FocusSession &session) const
{
    // The limit itself is covered: with a mark at 1000, a session that ended at 1000 is cleared
    // and one that ended at 1001 stays.
    if (focusReferenceMs(session) > clearedBeforeMs)
        return false;
    if (scopeIsTimer)
        return session.timerUgid == scopeUgid;
    if (scopeUgid)
        return session.labelUgid == scopeUgid;
    // A label mark without an id covers just the sessions that have no label.
    return !session.labelUgid;
}

// The prefix keeps a timer and a label with the same id apart. A mark for unlabelled sessions
// gives "label:", which no label mark read by fromJson shares, as empty ids become none there.
QString FocusScopeClear::key() const
{
    return (scopeIsTimer ? QStringLiteral("timer:") : QStringLiteral("label:")) + scopeUgid.value_or(QString());
}

// Empty lists are left out of the body, so a request with nothing to send becomes an empty object.
// The `more` flag is for the caller and is not written.
QJsonObject FocusSyncRequest::toBody() const
{
    QJsonObject body;
    if (!upserts.isEmpty()) {
        QJsonArray items;
        for (const FocusTimer &t : upserts)
            items.append(t.toJson());
        body.insert(QStringLiteral("upserts"), items);
    }
    if (!deletes.isEmpty())
        body.insert(QStringLiteral("deletes"), QJsonArray::fromStringList(deletes));
    if (!sessions.isEmpty())
        body.insert(QStringLiteral("sessions"), focusSessionsToJson(sessions));
    if (!labels.isEmpty()) {
        QJsonArray items;
        for (const FocusLabel &l : labels)
            items.append(l.toJson());
        body.insert(QStringLiteral("labels"), items);
    }
    if (!labelDeletes.isEmpty())
        body.insert(QStringLiteral("label_deletes"), QJsonArray::fromStringList(labelDeletes));
    return body;
}

bool FocusSyncRequest::isEmpty() const
{
    return upserts.isEmpty() && deletes.isEmpty() && sessions.isEmpty() && labels.isEmpty() && labelDeletes.isEmpty();
}

// The change stamps as they stood when the request was built. The merge compares them with the
// cache's present ones to see which timers were edited since.
QHash<QString, qint64> FocusSyncRequest::sentStamps() const
{
    QHash<QString, qint64> out;
    for (const FocusTimer &t : upserts)
        out.insert(t.timerUgid, t.normalized().clientUpdatedAtMs);
    return out;
}

// The counterpart for labels; a negative stamp is recorded as 0.
QHash<QString, qint64> FocusSyncRequest::sentLabelStamps() const
{
    QHash<QString, qint64> out;
    for (const FocusLabel &l : labels)
        out.insert(l.labelUgid, std::max<qint64>(0, l.clientUpdatedAtMs));
    return out;
}

FocusSyncResponse FocusSyncResponse::fromData(const QJsonValue &data)
{
    if (!data.isObject())
        throw FocusFormatError("no data");
    const QJsonObject o = data.toObject();
    FocusSyncResponse r;
    const QJsonValue timers = o.value(QLatin1String("timers"));
    // An absent list and an empty one differ. Absent leaves `timers` unset, and the merge then
    // keeps the local timers; an empty list says the server has none, and clean local timers are
    // dropped. A null is not absent here and throws.
    if (!timers.isUndefined()) {
        if (!timers.isArray())
            throw FocusFormatError("timers is not a list");
        QList<FocusTimer> read;
        QSet<QString> seen;
        for (const QJsonValue &item : timers.toArray()) {
            if (!item.isObject())
                continue;
            const FocusTimer t = FocusTimer::fromJson(item.toObject());
            // The first entry with an id wins, so the merge meets each server timer once.
            if (!t.timerUgid.isEmpty() && !seen.contains(t.timerUgid)) {
                seen.insert(t.timerUgid);
                read.append(t);
            }
        }
        r.timers = read;
    }
    const QJsonValue labels = o.value(QLatin1String("labels"));
    // Here a value that is no list is treated as absent and does not throw; mergeFocusLabels then
    // returns the local cache as it is.
    if (labels.isArray()) {
        QList<FocusLabel> read;
        QSet<QString> seenLabels;
        for (const QJsonValue &item : labels.toArray()) {
            if (!item.isObject())
                continue;
            const FocusLabel l = FocusLabel::fromJson(item.toObject());
            if (!l.labelUgid.isEmpty() && !seenLabels.contains(l.labelUgid)) {
                seenLabels.insert(l.labelUgid);
                read.append(l);
            }
        }
        r.labels = read;
    }
    for (const QJsonValue &item : listMember(o, "skipped")) {
        if (!item.isObject())
            continue;
        const QJsonObject entry = item.toObject();
        const std::optional<QString> id = FocusJson::text(entry.value(QLatin1String("timer_ugid")));
        if (!id || id->isEmpty())
            continue;
        // A missing reason is stored as empty text, which the merge does not take for "limit". If
        // an id comes twice, the later reason replaces the earlier.
        r.skipped.insert(*id, FocusJson::text(entry.value(QLatin1String("reason"))).value_or(QString()));
    }
    r.serverNowMs = roundedNumber(o.value(QLatin1String("server_now_ms")));
    // A negative time is ignored. A time of 0 is stored, but dropClearedFocusSessions removes
    // nothing for it.
    if (const std::optional<qint64> cleared = roundedNumber(o.value(QLatin1String("sessions_cleared_before_ms"))); cleared && *cleared >= 0)
        r.sessionsClearedBeforeMs = cleared;
    const QJsonValue clears = o.value(QLatin1String("session_scope_clears"));
    if (clears.isArray()) {
        QList<FocusScopeClear> read;
        // A mark that cannot be read is skipped and the others still count.
        for (const QJsonValue &item : clears.toArray())
            if (item.isObject())
                if (const std::optional<FocusScopeClear> clear = FocusScopeClear::fromJson(item.toObject()))
                    read.append(*clear);
        r.sessionScopeClears = read;
    }
    const QJsonValue limit = o.value(QLatin1String("limit_reached"));
    r.limitReached = limit.isBool() && limit.toBool();
    return r;
}

// Collects changes up to a cap per kind and sets `more` when something sendable had to wait, so
// the caller can tell that another round is needed. The cache is not changed; its dirty marks and
// deletes stay until the merge, so a failed request loses nothing.
FocusSyncRequest buildFocusSyncRequest(const FocusCache &cache, const QList<FocusSession> &pending,
                                       const FocusLabelCache &labels)
{
    FocusSyncRequest r;
    // Timers that did not fit. Their sessions wait with them, so no session goes out ahead of a
    // timer change still held here.
    QSet<QString> heldBack;
    int candidates = 0;
    for (const FocusTimer &t : cache.timers) {
        // A timer that is both dirty and deleted is sent as a delete alone.
        if (!cache.dirty.contains(t.timerUgid) || cache.deletes.contains(t.timerUgid) || !FocusLimits::isId(t.timerUgid))
            continue;
        // Counted past the cap as well: with a cap of N and N + 2 candidates, N are sent and the
        // comparison below sets `more`.
        ++candidates;
        if (r.upserts.size() < FocusSyncRequest::kMaxUpserts)
            r.upserts.append(t);
        else
            heldBack.insert(t.timerUgid);
    }
    if (candidates > r.upserts.size())
        r.more = true;

    for (const QString &id : cache.deletes.ids()) {
        // An unusable id does not set `more`, because the next round would skip it again and
        // `more` would never clear.
        if (!FocusLimits::isId(id))
            continue;
        if (r.deletes.size() < FocusSyncRequest::kMaxDeletes)
            r.deletes.append(id);
        else
            r.more = true;
    }

    for (const FocusSession &s : pending) {
        if (!FocusLimits::isId(s.sessionUgid) || !FocusLimits::isId(s.timerUgid) || !SyncClock::looksLikeLocalDate(s.localDate))
            continue; // never sent; it stays pending
        // Goes on instead of stopping, since later sessions may belong to timers that are in this
        // request.
        if (heldBack.contains(s.timerUgid)) {
            r.more = true;
            continue;
        }
        // Tested after the checks above, so `more` is set here only for a session that could have
        // been sent. The rest would not fit either, hence the break.
        if (r.sessions.size() >= FocusSyncRequest::kMaxSessions) {
            r.more = true;
            break;
        }
        r.sessions.append(s);
    }

    for (const FocusLabel &l : labels.labels) {
        if (!labels.dirty.contains(l.labelUgid) || labels.deletes.contains(l.labelUgid) || !FocusLimits::isId(l.labelUgid))
            continue;
        if (r.labels.size() < FocusSyncRequest::kMaxLabels)
            r.labels.append(l);
        else
            r.more = true;
    }
    // Label deletes have their own cap, so a long list of changed labels does not crowd them out.
    for (const QString &id : labels.deletes.ids()) {
        if (!FocusLimits::isId(id))
            continue;
        if (r.labelDeletes.size() < FocusSyncRequest::kMaxLabelDeletes)
            r.labelDeletes.append(id);
        else
            r.more = true;
    }
    return r;
}

namespace {

// Which of the local and the server's record stands, and whether the local one stays dirty.
enum class Pick { server, localDirty };

// Compares the stamp that was sent with the present one. Sent at 100 and still 100: the server has
// seen this edit and its record stands. Sent at 100 but now 120: the user changed it during the
// request, so the local record stays dirty for the next round.
Pick pickForReplyItem(bool dirty, const QHash<QString, qint64> &sent, const QString &id, qint64 localStamp)
{
    if (!dirty)
        return Pick::server;
    // Dirty but not in the request, for instance held back by the cap: the server has not seen
    // this change, so its record must not replace it.
    const auto stamp = sent.constFind(id);
    if (stamp == sent.constEnd())
        return Pick::localDirty;
    return *stamp == localStamp ? Pick::server : Pick::localDirty;
}

} // namespace

// The cache and the pending sessions must be the present ones, not those the request was built
// from; an edit or session added meanwhile would be lost otherwise.
FocusMergeResult mergeFocusSyncResponse(const FocusCache &cache, const QList<FocusSession> &pending,
                                        const FocusSyncResponse &response, const FocusSyncRequest &sent)
{
    const QHash<QString, qint64> stamps = sent.sentStamps();
    // The pointers lead into the cache's list, which stays unchanged during the merge.
    QHash<QString, const FocusTimer *> local;
    for (const FocusTimer &t : cache.timers)
        local.insert(t.timerUgid, &t);

    FocusMergeResult result;
    // Without a timer list the local timers and their dirty marks are carried over whole; the
    // deletes and sessions below are still settled.
    if (!response.timers) {
        result.cache.timers = cache.timers;
        result.cache.dirty = cache.dirty;
    }
    QList<FocusTimer> merged;
    FocusIdSet dirty;
    QSet<QString> inReply;
    for (const FocusTimer &server : response.timers.value_or(QList<FocusTimer>())) {
        // Noted before the delete check, so that the second loop does not bring back a dirty timer
        // whose local delete was just upheld.
        inReply.insert(server.timerUgid);
        if (cache.deletes.contains(server.timerUgid))
            continue; // the local delete stands
        const FocusTimer *mine = local.value(server.timerUgid);
        // Unknown here, so it was created elsewhere, or is new to this cache, and is taken over
        // clean.
        if (!mine) {
            merged.append(server);
            continue;
        }
        if (pickForReplyItem(cache.dirty.contains(mine->timerUgid), stamps, mine->timerUgid, mine->clientUpdatedAtMs)
            == Pick::server) {
            merged.append(server);
        } else {
            merged.append(*mine);
            dirty.insert(mine->timerUgid);
        }
    }
    // Looks at dirty timers the reply lacks. One that was not sent, or was edited since, is kept
    // and stays dirty. One sent and unchanged is dropped, unless the server skipped it for the
    // limit: then it is kept for a later try and the result reports the limit.
    for (const FocusTimer &mine : cache.timers) {
        if (!response.timers)
            break;
        if (inReply.contains(mine.timerUgid) || !cache.dirty.contains(mine.timerUgid))
            continue; // a clean timer the server no longer has is gone
        const auto stamp = stamps.constFind(mine.timerUgid);
        const bool unchangedSinceSent = stamp != stamps.constEnd() && *stamp == mine.clientUpdatedAtMs;
        if (!unchangedSinceSent) {
            merged.append(mine);
            dirty.insert(mine.timerUgid);
        } else if (response.skipped.value(mine.timerUgid) == QLatin1String("limit")) {
            merged.append(mine);
            dirty.insert(mine.timerUgid);
            result.limitReached = true;
        }
    }
    // Needed because local timers were appended after those of the reply. Equal sort orders keep
    // the sequence in which they were merged.
    std::stable_sort(merged.begin(), merged.end(),
                     [](const FocusTimer &a, const FocusTimer &b) { return a.sortOrder < b.sortOrder; });

    if (response.timers) {
        result.cache.timers = merged;
        result.cache.dirty = dirty;
    }
    // Just the deletes in the request are settled; one made while it was under way stays queued.
    result.cache.deletes = cache.deletes;
    for (const QString &id : sent.deletes)
        result.cache.deletes.remove(id);

    // A sent session leaves the queue by its id, whatever the reply says about other records.
    // Those held back or added later remain.
    QSet<QString> sentSessions;
    for (const FocusSession &s : sent.sessions)
        sentSessions.insert(s.sessionUgid);
    QList<FocusSession> left;
    for (const FocusSession &s : pending)
        if (!sentSessions.contains(s.sessionUgid))
            left.append(s);
    // With no clear time the 0 removes nothing. This applies the clear of the whole history; marks
    // for a single timer or label are the work of dropScopeClearedFocusSessions.
    result.sessions = dropClearedFocusSessions(left, response.sessionsClearedBeforeMs.value_or(0));
    result.limitReached = result.limitReached || response.limitReached;
    return result;
}

FocusLabelCache mergeFocusLabels(const FocusLabelCache &cache, const std::optional<QList<FocusLabel>> &labels,
                                 const FocusSyncRequest &sent)
{
    // Returns the cache with its deletes intact, so label deletes already sent go out again in the
    // next request.
    if (!labels)
        return cache;
    const QHash<QString, qint64> stamps = sent.sentLabelStamps();
    FocusLabelCache out;
    QSet<QString> inReply;
    for (const FocusLabel &server : *labels) {
        // A label deleted here is not brought back by the reply, and one with an unusable id is
        // not stored.
        if (cache.deletes.contains(server.labelUgid) || !FocusLimits::isId(server.labelUgid))
            continue;
        inReply.insert(server.labelUgid);
        const FocusLabel *mine = cache.find(server.labelUgid);
        if (!mine) {
            out.labels.append(server);
            continue;
        }
        if (pickForReplyItem(cache.dirty.contains(mine->labelUgid), stamps, mine->labelUgid, mine->clientUpdatedAtMs)
            == Pick::server) {
            out.labels.append(server);
        } else {
            out.labels.append(*mine);
            out.dirty.insert(mine->labelUgid);
        }
    }
    for (const FocusLabel &mine : cache.labels) {
        // Unlike timers, a dirty label the reply lacks stays, sent or not.
        if (inReply.contains(mine.labelUgid) || !cache.dirty.contains(mine.labelUgid))
            continue;
        out.labels.append(mine);
        out.dirty.insert(mine.labelUgid);
    }
    // As with timers, a delete leaves the queue once it was part of the request.
    out.deletes = cache.deletes;
    for (const QString &id : sent.labelDeletes)
        out.deletes.remove(id);
    // Filled after both loops, when the surviving labels are known. An assignment to a label that
    // is gone is dropped, so no timer points to a missing label.
    QSet<QString> kept;
    for (const FocusLabel &l : out.labels)
        kept.insert(l.labelUgid);
    for (auto it = cache.timerLabels.begin(); it != cache.timerLabels.end(); ++it)
        if (kept.contains(it.value()))
            out.timerLabels.insert(it.key(), it.value());
    return out;
}

// The time that decides whether a clear covers a session: its end, or its start when no end is
// recorded. Started at 500 and ended at 900 gives 900; with an end of 0 it gives 500.
qint64 focusReferenceMs(const FocusSession &session)
{
    return session.endedAtMs > 0 ? session.endedAtMs : session.startedAtMs;
}

// Keeps sessions strictly later than the clear time, the same boundary as in covers. A time of 0
// or less means no clear.
QList<FocusSession> dropClearedFocusSessions(const QList<FocusSession> &sessions, qint64 clearedBeforeMs)
{
    if (clearedBeforeMs <= 0)
        return sessions;
    QList<FocusSession> kept;
    for (const FocusSession &s : sessions)
        if (focusReferenceMs(s) > clearedBeforeMs)
            kept.append(s);
    // If nothing was removed the original list is returned, which shares its data with the
    // caller's instead of holding a second copy.
    return kept.size() == sessions.size() ? sessions : kept;
}

// One covering mark is enough to drop a session, so the order of the marks does not matter.
QList<FocusSession> dropScopeClearedFocusSessions(const QList<FocusSession> &sessions,
                                                  const QList<FocusScopeClear> &clears)
{
    if (clears.isEmpty())
        return sessions;
    QList<FocusSession> kept;
    for (const FocusSession &s : sessions)
        if (std::none_of(clears.begin(), clears.end(), [&s](const FocusScopeClear &c) { return c.covers(s); }))
            kept.append(s);
    return kept.size() == sessions.size() ? sessions : kept;
}
