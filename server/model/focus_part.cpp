/*
 * Keeps each account's focus timers, labels and sessions, and merges what devices report into
 * them. Timers and labels follow the newest stamp, while a session is taken once by its id.
 * Deletes leave tombstones and clears leave time marks, so a late report cannot bring back what
 * was removed. The account's logicalMs is the highest time seen so far and dates those tombstones
 * and marks, so it must only grow. Each map of records has an order list beside it, and the two
 * must change together. The public accessors take the model's lock; the handlers and private
 * helpers do not take it themselves.
 */
#include "server/model/focus_part.h"

#include <QDate>
#include <QDateTime>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>

namespace {

// Accepts 8 to 50 ASCII letters, digits and hyphens. A missing or non-string id reads as an empty
// string and fails here, so the callers need no separate test for it.
bool isId(const QString &text)
{
    if (text.size() < 8 || text.size() > 50)
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-';
    });
}

bool isDay(const QString &text)
{
    // The length test together with the parse fixes one form for each day, which is what lets
    // rangeSessions compare days as text. A day that does not exist, such as 2026-02-30, fails.
    return text.size() == 10 && QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

// Anything that is not a finite number counts as 0, and fractions are rounded: 1.5 gives 2. The
// statistics use it for seconds and counts as well as for times.
qint64 msOf(const QJsonValue &value)
{
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return 0;
    return static_cast<qint64>(std::llround(value.toDouble()));
}

// A record without a stamp has stamp 0, so it loses to a held record with any positive stamp.
qint64 stampOf(const QJsonObject &record)
{
    return msOf(record.value(QStringLiteral("client_updated_at_ms")));
}

// The time that decides whether a clear reaches a session: its end, or its start while it has no
// end above 0. A session from 1000 to 4000 is judged at 4000.
qint64 referenceOf(const QJsonObject &session)
{
    const qint64 end = msOf(session.value(QStringLiteral("ended_at_ms")));
    return end > 0 ? end : msOf(session.value(QStringLiteral("started_at_ms")));
}

// A null label and a missing one both read as an empty string, which stands for "no label" in the
// filters and in covers.
QString labelOf(const QJsonObject &session)
{
    return session.value(QStringLiteral("label_ugid")).toString();
}

// Whether a scope clear removes a session.
bool covers(const QJsonObject &clear, const QJsonObject &session)
{
    // The bound is inclusive: with a mark of 4000 a session that ended at 4000 goes and one that
    // ended at 4001 stays.
    if (referenceOf(session) > msOf(clear.value(QStringLiteral("cleared_before_ms"))))
        return false;
    const QString id = clear.value(QStringLiteral("scope_ugid")).toString();
    if (clear.value(QStringLiteral("scope")).toString() == QLatin1String("timer"))
        return session.value(QStringLiteral("timer_ugid")).toString() == id;
    // The "no label" scope stores a null id, which reads as an empty string and so matches
    // sessions without a label.
    return labelOf(session) == id;
}

} // namespace

FocusPart::FocusPart(ServerModel &model)
    : m_model(model)
{
    model.route(QStringLiteral("POST"), QStringLiteral("/v1/timer/sync"), [this](const Call &c) { return sync(c); });
    model.route(QStringLiteral("POST"), QStringLiteral("/v1/timer/sessions/clear-scope"), [this](const Call &c) { return clearScope(c); });
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/timer/stats"), [this](const Call &c) { return stats(c); });
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/timer/sessions"), [this](const Call &c) { return rangeSessions(c); });
    model.route(QStringLiteral("POST"), QStringLiteral("/v1/timer/sessions/delete"), [this](const Call &c) { return deleteSessions(c); });
    model.route(QStringLiteral("POST"), QStringLiteral("/v1/timer/sessions/clear"), [this](const Call &c) { return clearSessions(c); });
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/timer/label-suggestions"), [this](const Call &c) { return labelSuggestions(c); });
}

// Removed timers keep their last record, so the statistics can still name them. An id never held
// gives an empty object.
QJsonObject FocusPart::Account::lastKnownTimer(const QString &id) const
{
    return timers.contains(id) ? timers.value(id) : removedTimers.value(id);
}

// Never behind a time the account has already reported: with the shifted clock at 4000 and
// logicalMs at 5000 it gives 5000.
qint64 FocusPart::serverNowMs(const Account &account) const
{
    return std::max(QDateTime::currentMSecsSinceEpoch() + m_clockOffsetMs, account.logicalMs);
}

void FocusPart::setClockOffsetMs(qint64 offsetMs)
{
    auto lock = m_model.lock();
    m_clockOffsetMs = offsetMs;
}

// The tombstone is tested first, then a held record, then the limit. On equal stamps a delete
// beats an upsert, but an upsert beats the held record: with 100 held, 100 replaces it and 99 is
// dropped.
void FocusPart::upsertTimer(Account &account, const QJsonObject &timer, QJsonArray &skipped, bool &limitReached)
{
    const QString id = timer.value(QStringLiteral("timer_ugid")).toString();
    if (!isId(id))
        return;
    const qint64 stamp = stampOf(timer);
    // Raised before any test, so even a timer that is then dropped moves the account's time
    // forward.
    account.logicalMs = std::max(account.logicalMs, stamp);
    if (const auto tomb = account.timerTombstones.constFind(id); tomb != account.timerTombstones.constEnd()) {
        // Older than its delete: the delete stands. Newer: the timer is back.
        if (stamp <= *tomb)
            return;
        account.timerTombstones.erase(tomb);
    }
    if (const auto held = account.timers.find(id); held != account.timers.end()) {
        if (stamp >= stampOf(*held))
            *held = timer;
        return;
    }
    // Reached only by ids that are not held, so a full account can still update its timers. The
    // skipped id goes back to the device with its reason.
    if (account.timers.size() >= kMaxTimers) {
        skipped.append(QJsonObject{{"timer_ugid", id}, {"reason", "limit"}});
        limitReached = true;
        return;
    }
    // The map and the order list grow together, and the copy kept from an earlier delete goes, now
    // that the timer is live again.
    account.timers.insert(id, timer);
    account.timerOrder.append(id);
    account.removedTimers.remove(id);
}

// The tombstone is dated at the highest time known, not at the timer's own stamp. With logicalMs
// at 500, an edit stamped 450 that arrives later stays deleted and one stamped 501 brings the
// timer back. An id that is not held gets a tombstone too, which covers a delete that arrives
// before its upsert.
void FocusPart::deleteTimer(Account &account, const QString &id)
{
    if (!isId(id))
        return;
    qint64 tomb = std::max(account.logicalMs, account.timerTombstones.value(id, 0));
    if (const auto held = account.timers.constFind(id); held != account.timers.constEnd()) {
        tomb = std::max(tomb, stampOf(*held));
        // The record must be copied before the erase, which invalidates held.
        account.removedTimers.insert(id, *held);
        account.timers.erase(held);
        account.timerOrder.removeOne(id);
    }
    account.timerTombstones.insert(id, tomb);
}

// The same stamp and tombstone rules as for timers, but without a limit, so no label is reported
// as skipped.
void FocusPart::upsertLabel(Account &account, const QJsonObject &label)
{
    const QString id = label.value(QStringLiteral("label_ugid")).toString();
    if (!isId(id))
        return;
    const qint64 stamp = stampOf(label);
    account.logicalMs = std::max(account.logicalMs, stamp);
    if (const auto tomb = account.labelTombstones.constFind(id); tomb != account.labelTombstones.constEnd()) {
        if (stamp <= *tomb)
            return;
        account.labelTombstones.erase(tomb);
    }
    if (const auto held = account.labels.find(id); held != account.labels.end()) {
        if (stamp >= stampOf(*held))
            *held = label;
        return;
    }
    account.labels.insert(id, label);
    account.labelOrder.append(id);
}

// Dated like a timer's delete, but no last record is kept, so the statistics have no name for a
// label that is gone.
void FocusPart::deleteLabel(Account &account, const QString &id)
{
    if (!isId(id))
        return;
    qint64 tomb = std::max(account.logicalMs, account.labelTombstones.value(id, 0));
    if (const auto held = account.labels.constFind(id); held != account.labels.constEnd()) {
        tomb = std::max(tomb, stampOf(*held));
        account.labels.erase(held);
        account.labelOrder.removeOne(id);
    }
    account.labelTombstones.insert(id, tomb);
}

// The first accepted report of a session is final; later ones are counted but do not change it.
// The session must also pass the history mark and every scope mark, which stops a device that was
// offline from restoring cleared history.
void FocusPart::takeSession(Account &account, const QJsonObject &session)
{
    const QString id = session.value(QStringLiteral("session_ugid")).toString();
    if (!isId(id) || !isId(session.value(QStringLiteral("timer_ugid")).toString())
        || !isDay(session.value(QStringLiteral("local_date")).toString()))
        return;
    // Counted before the tests below, so repeats and sessions that a clear keeps out show up in
    // sessionReports as well. Reports with an invalid id or day do not.
    ++account.reports[id];
    account.logicalMs = std::max(account.logicalMs, referenceOf(session));
    if (account.sessions.contains(id) || account.deletedSessions.contains(id))
        return; // once by its id, however often it is reported
    if (referenceOf(session) <= account.historyClearedBeforeMs)
        return;
    for (const QJsonValue &clear : std::as_const(account.scopeClears))
        if (covers(clear.toObject(), session))
            return;
    account.sessions.insert(id, session);
    account.sessionOrder.append(id);
}

// Gives the full lists rather than only what this call changed, in the order the ids were first
// added; one that was deleted and came back stands at the end.
QJsonObject FocusPart::replyOf(const Account &account, const QJsonArray &skipped, bool limitReached) const
{
    QJsonArray timers;
    for (const QString &id : account.timerOrder)
        timers.append(account.timers.value(id));
    QJsonArray labels;
    for (const QString &id : account.labelOrder)
        labels.append(account.labels.value(id));
    // limit_reached is also true when the account is exactly full, even if this call skipped
    // nothing.
    QJsonObject data{{"timers", timers},
                     {"labels", labels},
                     {"skipped", skipped},
                     {"server_now_ms", serverNowMs(account)},
                     {"session_scope_clears", account.scopeClears},
                     {"limit_reached", limitReached || account.timers.size() >= kMaxTimers}};
    // The key is left out until a clear has set a mark.
    if (account.historyClearedBeforeMs > 0)
        data.insert(QStringLiteral("sessions_cleared_before_ms"), account.historyClearedBeforeMs);
    return data;
}

// Deletes run before upserts, so they can free room under the limit, and an id in both lists can
// return: with logicalMs at 100 the delete is dated 100 and an upsert stamped 150 survives it.
FocusPart::Response FocusPart::sync(const Call &call)
{
    const QJsonObject body = call.json();
    const auto list = [&body](const char *key) { return body.value(QLatin1String(key)); };
    // Every list is checked before the account is touched, so a malformed request changes nothing.
    // A missing list is fine and counts as empty.
    for (const char *key : {"upserts", "deletes", "sessions", "labels", "label_deletes"})
        if (!list(key).isUndefined() && !list(key).isArray())
            return ServerModel::refused(400, QStringLiteral("Invalid sync request"));
    Account &account = m_accounts[call.account];
    QJsonArray skipped;
    bool limitReached = false;
    for (const QJsonValue &id : list("deletes").toArray())
        deleteTimer(account, id.toString());
    for (const QJsonValue &timer : list("upserts").toArray())
        if (timer.isObject())
            upsertTimer(account, timer.toObject(), skipped, limitReached);
    for (const QJsonValue &id : list("label_deletes").toArray())
        deleteLabel(account, id.toString());
    for (const QJsonValue &label : list("labels").toArray())
        if (label.isObject())
            upsertLabel(account, label.toObject());
    for (const QJsonValue &session : list("sessions").toArray())
        if (session.isObject())
            takeSession(account, session.toObject());
    return ServerModel::ok(replyOf(account, skipped, limitReached));
}

// Removes the sessions of one timer or one label and leaves a mark that takeSession later tests
// reports against. If the body names both, the timer is used. The label "none" is stored as a null
// id and means sessions without a label.
FocusPart::Response FocusPart::clearScope(const Call &call)
{
    const QJsonObject body = call.json();
    QJsonObject clear;
    if (body.value(QStringLiteral("timer_ugid")).isString()) {
        clear = {{"scope", "timer"}, {"scope_ugid", body.value(QStringLiteral("timer_ugid")).toString()}};
    } else if (body.value(QStringLiteral("label_ugid")).isString()) {
        const QString label = body.value(QStringLiteral("label_ugid")).toString();
        clear = {{"scope", "label"}, {"scope_ugid", label == QLatin1String("none") ? QJsonValue() : QJsonValue(label)}};
    } else {
        return ServerModel::refused(400, QStringLiteral("A timer or a label is needed"));
    }
    Account &account = m_accounts[call.account];
    // Everything in the scope the server holds ended at or before the highest time it saw.
    const qint64 before = std::max<qint64>(1, account.logicalMs);
    clear.insert(QStringLiteral("cleared_before_ms"), before);
    qint64 deleted = 0;
    // Walks a copy of the order, because the loop removes entries from the original.
    for (const QString &id : QStringList(account.sessionOrder)) {
        if (!covers(clear, account.sessions.value(id)))
            continue;
        account.sessions.remove(id);
        account.sessionOrder.removeOne(id);
        ++deleted;
    }
    // One mark per scope, the latest.
    QJsonArray marks;
    // Dropping the older mark loses nothing: logicalMs only grows, so the new mark reaches at
    // least as far.
    for (const QJsonValue &mark : std::as_const(account.scopeClears))
        if (mark.toObject().value(QStringLiteral("scope")) != clear.value(QStringLiteral("scope"))
            || mark.toObject().value(QStringLiteral("scope_ugid")) != clear.value(QStringLiteral("scope_ugid")))
            marks.append(mark);
    marks.append(clear);
    account.scopeClears = marks;
    // The count is added to a copy, so the stored mark, which sync sends out, does not carry it.
    QJsonObject data = clear;
    data.insert(QStringLiteral("deleted"), deleted);
    return ServerModel::ok(data);
}

// Adds up focus sessions by day, timer and label in one pass over the account. Both ends of the
// range count, so the largest allowed distance of 366 days gives 367 day rows.
FocusPart::Response FocusPart::stats(const Call &call) const
{
    const QUrlQuery query(call.request.query);
    const QString from = query.queryItemValue(QStringLiteral("from"), QUrl::FullyDecoded);
    const QString to = query.queryItemValue(QStringLiteral("to"), QUrl::FullyDecoded);
    const QDate first = QDate::fromString(from, QStringLiteral("yyyy-MM-dd"));
    const QDate last = QDate::fromString(to, QStringLiteral("yyyy-MM-dd"));
    if (!first.isValid() || !last.isValid() || last < first || first.daysTo(last) > 366)
        return ServerModel::refused(400, QStringLiteral("Invalid range"));
    const std::optional<QString> label = query.hasQueryItem(QStringLiteral("label"))
                                             ? std::optional<QString>(query.queryItemValue(QStringLiteral("label"), QUrl::FullyDecoded))
                                             : std::nullopt;
    const std::optional<QString> timer = query.hasQueryItem(QStringLiteral("timer"))
                                             ? std::optional<QString>(query.queryItemValue(QStringLiteral("timer"), QUrl::FullyDecoded))
                                             : std::nullopt;
    // A copy from value(), which gives an empty account for an unknown name without creating one.
    const Account account = m_accounts.value(call.account);

    QList<QJsonObject> dayRows;
    QHash<QString, int> dayIndex;
    // Each day gets its row up front, so days without focus appear with zeros. The index leads
    // from a session's day to its row.
    for (QDate d = first; d <= last; d = d.addDays(1)) {
        dayIndex.insert(d.toString(QStringLiteral("yyyy-MM-dd")), int(dayRows.size()));
        dayRows.append({{"date", d.toString(QStringLiteral("yyyy-MM-dd"))}, {"focus_seconds", 0}, {"sessions", 0}, {"completed", 0}});
    }
    QList<QJsonObject> timerRows;
    QList<QJsonObject> labelRows;
    qint64 seconds = 0;
    qint64 count = 0;
    qint64 pomodoros = 0;
    const auto bump = [](QJsonObject &row, qint64 s) {
        row.insert(QStringLiteral("focus_seconds"), msOf(row.value(QStringLiteral("focus_seconds"))) + s);
        row.insert(QStringLiteral("sessions"), msOf(row.value(QStringLiteral("sessions"))) + 1);
    };
    for (const QString &id : account.sessionOrder) {
        const QJsonObject s = account.sessions.value(id);
        const QString day = s.value(QStringLiteral("local_date")).toString();
        // The index also serves as the range filter: a day outside the range has no entry.
        if (s.value(QStringLiteral("phase")).toString() != QLatin1String("focus") || !dayIndex.contains(day))
            continue;
        const QString timerId = s.value(QStringLiteral("timer_ugid")).toString();
        const QString labelId = labelOf(s);
        if (timer && timerId != *timer)
            continue;
        // "none" selects sessions without a label; any other value must equal the label id.
        if (label && (*label == QLatin1String("none") ? !labelId.isEmpty() : labelId != *label))
            continue;
        const qint64 elapsed = msOf(s.value(QStringLiteral("elapsed_seconds")));
        // Other kinds of timer still add their seconds and sessions, but not to the completed
        // count.
        const bool completed = s.value(QStringLiteral("completed")).toBool()
                               && s.value(QStringLiteral("kind")).toString() == QLatin1String("pomodoro");
        // The reference stays valid because dayRows no longer grows at this point.
        QJsonObject &dayRow = dayRows[dayIndex.value(day)];
        bump(dayRow, elapsed);
        if (completed)
            dayRow.insert(QStringLiteral("completed"), msOf(dayRow.value(QStringLiteral("completed"))) + 1);
        auto t = std::find_if(timerRows.begin(), timerRows.end(), [&](const QJsonObject &r) {
            return r.value(QStringLiteral("timer_ugid")).toString() == timerId;
        });
        // A timer gets its row with its first matching session, so timers without focus in the
        // range are not listed. The name comes from the last known record, and is_removed tells
        // whether the timer is still held.
        if (t == timerRows.end()) {
            const QJsonObject known = account.lastKnownTimer(timerId);
            timerRows.append({{"timer_ugid", timerId},
                              {"name", known.value(QStringLiteral("name"))},
                              {"emoji", known.value(QStringLiteral("emoji"))},
                              {"color", known.value(QStringLiteral("color"))},
                              {"focus_seconds", 0},
                              {"sessions", 0},
                              {"is_removed", !account.timers.contains(timerId)}});
            // Appending may move the list's storage, so the iterator has to be taken again before
            // bump writes through it.
            t = timerRows.end() - 1;
        }
        bump(*t, elapsed);
        auto l = std::find_if(labelRows.begin(), labelRows.end(), [&](const QJsonObject &r) {
            return r.value(QStringLiteral("label_ugid")).toString() == labelId;
        });
        if (l == labelRows.end()) {
            // For a label that is not held the lookups are undefined, and QJsonObject leaves such
            // keys out. Sessions without a label share one row whose id is null.
            const QJsonObject known = account.labels.value(labelId);
            labelRows.append({{"label_ugid", labelId.isEmpty() ? QJsonValue() : QJsonValue(labelId)},
                              {"name", known.value(QStringLiteral("name"))},
                              {"color", known.value(QStringLiteral("color"))},
                              {"emoji", known.value(QStringLiteral("emoji"))},
                              {"focus_seconds", 0},
                              {"sessions", 0}});
            l = labelRows.end() - 1;
        }
        bump(*l, elapsed);
        seconds += elapsed;
        ++count;
        pomodoros += completed ? 1 : 0;
    }
    const auto bySeconds = [](const QJsonObject &a, const QJsonObject &b) {
        return msOf(a.value(QStringLiteral("focus_seconds"))) > msOf(b.value(QStringLiteral("focus_seconds")));
    };
    // Most focus first. The stable sort keeps rows with equal seconds in the order their first
    // sessions came up.
    std::stable_sort(timerRows.begin(), timerRows.end(), bySeconds);
    std::stable_sort(labelRows.begin(), labelRows.end(), bySeconds);
    const auto array = [](const QList<QJsonObject> &rows) {
        QJsonArray out;
        for (const QJsonObject &r : rows)
            out.append(r);
        return out;
    };
    return ServerModel::ok({{"from", from},
                            {"to", to},
                            {"totals", QJsonObject{{"focus_seconds", seconds}, {"focus_sessions", count}, {"completed_pomodoros", pomodoros}}},
                            {"days", array(dayRows)},
                            {"by_timer", array(timerRows)},
                            {"by_label", array(labelRows)}});
}

FocusPart::Response FocusPart::rangeSessions(const Call &call)
{
    // Counted before the checks, so refused requests are included.
    ++m_rangeRequests;
    const QUrlQuery query(call.request.query);
    const auto value = [&query](const char *key) { return query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded); };
    const QString from = value("from");
    const QString to = value("to");
    // Comparing the days as text is correct only because isDay has fixed their form; both ends are
    // included.
    if (!isDay(from) || !isDay(to) || to < from)
        return ServerModel::refused(400, QStringLiteral("Invalid range"));
    bool numeric = false;
    const int limit = value("limit").toInt(&numeric);
    // The limit is required: a missing or non-numeric one fails to parse and is refused, as is one
    // outside 1 to 500.
    if (!numeric || limit < 1 || limit > 500)
        return ServerModel::refused(400, QStringLiteral("Invalid limit"));
    const std::optional<QString> label =
        query.hasQueryItem(QStringLiteral("label")) ? std::optional<QString>(value("label")) : std::nullopt;
    const std::optional<QString> timer =
        query.hasQueryItem(QStringLiteral("timer")) ? std::optional<QString>(value("timer")) : std::nullopt;
    const QString phase = query.hasQueryItem(QStringLiteral("phase")) ? value("phase") : QString();
    const Account account = m_accounts.value(call.account);
    QList<QJsonObject> found;
    for (const QString &id : account.sessionOrder) {
        const QJsonObject s = account.sessions.value(id);
        const QString day = s.value(QStringLiteral("local_date")).toString();
        if (day < from || day > to)
            continue;
        if (!phase.isEmpty() && s.value(QStringLiteral("phase")).toString() != phase)
            continue;
        if (timer && s.value(QStringLiteral("timer_ugid")).toString() != *timer)
            continue;
        if (label && (*label == QLatin1String("none") ? !labelOf(s).isEmpty() : labelOf(s) != *label))
            continue;
        found.append(s);
    }
    // Sorted before the cut below, so the limit keeps the latest starts: starts of 10, 30 and 20
    // with a limit of 2 give 30 and 20.
    std::stable_sort(found.begin(), found.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return msOf(a.value(QStringLiteral("started_at_ms"))) > msOf(b.value(QStringLiteral("started_at_ms")));
    });
    QJsonArray sessions;
    for (qsizetype i = 0; i < found.size() && i < limit; ++i)
        sessions.append(found.at(i));
    return ServerModel::ok({{"sessions", sessions}});
}

FocusPart::Response FocusPart::deleteSessions(const Call &call)
{
    ++m_deleteRequests;
    const QJsonValue ids = call.json().value(QStringLiteral("session_ugids"));
    if (!ids.isArray())
        return ServerModel::refused(400, QStringLiteral("session_ugids is needed"));
    Account &account = m_accounts[call.account];
    qint64 deleted = 0;
    for (const QJsonValue &v : ids.toArray()) {
        const QString id = v.toString();
        if (!isId(id))
            continue;
        // Remembered even when the session is not held, so a report that arrives after its delete
        // is not taken. Only sessions that were held add to the answer's count.
        account.deletedSessions.insert(id);
        if (account.sessions.remove(id) > 0) {
            account.sessionOrder.removeOne(id);
            ++deleted;
        }
    }
    return ServerModel::ok({{"deleted", deleted}});
}

// Clears the whole history and leaves a mark, which replyOf passes on to the other devices at
// their next sync and takeSession holds later reports to.
FocusPart::Response FocusPart::clearSessions(const Call &call)
{
    Account &account = m_accounts[call.account];
    // Everything the server holds ended at or before the highest time it saw.
    const qint64 before = std::max<qint64>({1, account.logicalMs, account.historyClearedBeforeMs});
    account.historyClearedBeforeMs = before;
    for (const QString &id : QStringList(account.sessionOrder))
        if (referenceOf(account.sessions.value(id)) <= before) {
            account.sessions.remove(id);
            account.sessionOrder.removeOne(id);
        }
    return ServerModel::ok({{"sessions_cleared_before_ms", before}});
}

FocusPart::Response FocusPart::labelSuggestions(const Call &call)
{
    ++m_suggestionRequests;
    return ServerModel::ok({{"suggestions", m_accounts.value(call.account).suggestions}});
}

void FocusPart::setLabelSuggestions(const QString &account, const QJsonArray &suggestions)
{
    auto lock = m_model.lock();
    m_accounts[account].suggestions = suggestions;
}

int FocusPart::rangeRequests() const
{
    auto lock = m_model.lock();
    return m_rangeRequests;
}

int FocusPart::deleteRequests() const
{
    auto lock = m_model.lock();
    return m_deleteRequests;
}

int FocusPart::suggestionRequests() const
{
    auto lock = m_model.lock();
    return m_suggestionRequests;
}

// The records are collected under the lock and in the account's order; an unknown account gives an
// empty list and is not created.
QList<QJsonObject> FocusPart::timers(const QString &account) const
{
    auto lock = m_model.lock();
    QList<QJsonObject> out;
    const Account a = m_accounts.value(account);
    for (const QString &id : a.timerOrder)
        out.append(a.timers.value(id));
    return out;
}

QList<QJsonObject> FocusPart::labels(const QString &account) const
{
    auto lock = m_model.lock();
    QList<QJsonObject> out;
    const Account a = m_accounts.value(account);
    for (const QString &id : a.labelOrder)
        out.append(a.labels.value(id));
    return out;
}

QList<QJsonObject> FocusPart::sessions(const QString &account) const
{
    auto lock = m_model.lock();
    QList<QJsonObject> out;
    const Account a = m_accounts.value(account);
    for (const QString &id : a.sessionOrder)
        out.append(a.sessions.value(id));
    return out;
}

// How often each session id arrived by sync, including reports that were not stored. A number
// above 1 shows that a device sent the same session again.
QHash<QString, int> FocusPart::sessionReports(const QString &account) const
{
    auto lock = m_model.lock();
    return m_accounts.value(account).reports;
}

// Goes by the tombstone, so it is also true for an id that was deleted without ever being held,
// and false again once a newer upsert has brought the timer back.
bool FocusPart::isDeleted(const QString &account, const QString &timerUgid) const
{
    auto lock = m_model.lock();
    return m_accounts.value(account).timerTombstones.contains(timerUgid);
}

// Goes through the same rules as a sync, so a timer with an invalid id, an old stamp or no room
// left is dropped, and the caller is not told.
void FocusPart::addTimer(const QString &account, const QJsonObject &timer)
{
    auto lock = m_model.lock();
    QJsonArray skipped;
    bool limit = false;
    upsertTimer(m_accounts[account], timer, skipped, limit);
}

void FocusPart::addLabel(const QString &account, const QJsonObject &label)
{
    auto lock = m_model.lock();
    upsertLabel(m_accounts[account], label);
}

// Held to the same checks as a reported session, so a mark or an earlier delete can keep it out.
// The count is removed afterwards so that sessionReports shows only what devices send from then
// on.
void FocusPart::addSession(const QString &account, const QJsonObject &session)
{
    auto lock = m_model.lock();
    Account &a = m_accounts[account];
    takeSession(a, session);
    a.reports.remove(session.value(QStringLiteral("session_ugid")).toString());
}

// Sets the mark as if another device had cleared the history up to ms. The mark moves only
// forward: with 5000 in place, a call with 3000 leaves it at 5000. Sessions judged at or before ms
// go, and the loop walks a copy because it shortens the order list.
void FocusPart::clearHistory(const QString &account, qint64 ms)
{
    auto lock = m_model.lock();
    Account &a = m_accounts[account];
    a.historyClearedBeforeMs = std::max(a.historyClearedBeforeMs, ms);
    for (const QString &id : QStringList(a.sessionOrder))
        if (referenceOf(a.sessions.value(id)) <= ms) {
            a.sessions.remove(id);
            a.sessionOrder.removeOne(id);
        }
}
