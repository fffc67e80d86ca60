/*
 * Serves two directions of calendar sharing per account: outside calendars a user subscribes to,
 * and a feed of the user's own tasks that other applications read. A subscription keeps the raw
 * calendar text from its last good read; events() expands it anew for the range asked, so only
 * add() and refresh() go to the network. The feed hangs on a random token kept per account, and
 * the token in the address is what leads feedText() back to the account. The public setters and
 * feedPath() take the model's lock themselves.
 */
#include "server/model/calendar_part.h"

#include "server/model/clock_part.h"
#include "server/model/ical_text.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QTimeZone>
#include <QUrlQuery>

namespace {

// Shared by the open route, feedPath() and feedJson(), so the addresses given out match the one
// served.
const QString kFeedPrefix = QStringLiteral("/v1/calendar/feed/ics/");

// The message is the same for every failure; the client tells them apart by data.code, such as
// "limit" or "blocked_address".
ServerModel::Response failed(const QString &code, int status = 400)
{
    return ServerModel::Response::json(
        QJsonObject{{QStringLiteral("message"), QStringLiteral("Calendar not added")},
                    {QStringLiteral("data"), QJsonObject{{QStringLiteral("code"), code}}}},
        status);
}

QString newToken()
{
    // 32 random bytes from the system's generator: the address is the only key to the feed.
    QByteArray bytes(32, Qt::Uninitialized);
    // Fills the array as eight 32-bit numbers, which is why the length must be a multiple of 4.
    // Every byte is overwritten, so the uninitialised start does no harm. In hex the token has 64
    // characters.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toHex());
}

} // namespace

CalendarPart::CalendarPart(ServerModel &model)
    : m_model(model)
{
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/calendar/events"), [this](const Call &c) { return events(c); });
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/calendar/subscriptions"), [this](const Call &c) { return list(c); });
    model.route(QStringLiteral("POST"), QStringLiteral("/v1/calendar/subscriptions"), [this](const Call &c) { return add(c); });
    model.route(QStringLiteral("POST"), QStringLiteral("/v1/calendar/subscriptions/delete"), [this](const Call &c) { return remove(c); });
    model.route(QStringLiteral("POST"), QStringLiteral("/v1/calendar/subscriptions/update"), [this](const Call &c) { return update(c); });
    model.route(QStringLiteral("POST"), QStringLiteral("/v1/calendar/subscriptions/refresh"), [this](const Call &c) { return refresh(c); });
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/calendar/feed"), [this](const Call &c) { return feed(c); });
    model.route(QStringLiteral("POST"), QStringLiteral("/v1/calendar/feed/*"), [this](const Call &c) { return feedAction(c); });
    // Outside calendar applications bring no session: the address itself is the key.
    model.openRoute(QStringLiteral("GET"), kFeedPrefix + u'*', [this](const Call &c) { return feedText(c); });
}

// Replaces the account's whole task list; the feed shows the new one at its next read.
void CalendarPart::setTasks(const QString &account, QList<Task> tasks)
{
    auto lock = m_model.lock();
    m_tasks.insert(account, std::move(tasks));
}

void CalendarPart::setAllowedHosts(QStringList hosts)
{
    auto lock = m_model.lock();
    m_allowedHosts = std::move(hosts);
}

void CalendarPart::setFetchLimits(CalendarFetch::Limits limits)
{
    auto lock = m_model.lock();
    m_limits = limits;
}

// Stores the calendar as given, with no fetch and no parsing. The counter is the one add() uses,
// and the prefix "sub-sample-" keeps these identifiers apart from those made there.
void CalendarPart::addSample(const QString &account, const QString &name, const QString &color, const QString &address,
                             const QByteArray &calendar)
{
    auto lock = m_model.lock();
    Subscription s;
    s.ugid = QStringLiteral("sub-sample-%1").arg(++m_made);
    s.name = name;
    s.color = color;
    s.address = address;
    s.host = CalendarFetch::normalised(address).host();
    s.lastStatus = QStringLiteral("ok");
    s.calendar = calendar;
    m_subscriptions[account].append(s);
}

// Answers for an address in place of the network. read() looks it up by the exact text, so the
// webcal and https spellings of one address are two different keys, and add() must be given the
// same spelling.
void CalendarPart::addSampleFile(const QString &address, const QByteArray &calendar)
{
    auto lock = m_model.lock();
    m_sampleFiles.insert(address, calendar);
}

// Gives the path alone, without scheme or host, and nothing while the account's feed is off.
std::optional<QString> CalendarPart::feedPath(const QString &account) const
{
    auto lock = m_model.lock();
    if (const auto found = m_feedTokens.constFind(account); found != m_feedTokens.constEnd())
        return kFeedPrefix + *found + QStringLiteral(".ics");
    return std::nullopt;
}

// Gets the calendar and proves it can be parsed, but returns its raw text: the occurrences found
// here are dropped, as events() works them out again for its own range. The code is passed on from
// the fetch or names the parser's complaint, and calendar and name are filled only with "ok".
CalendarPart::Read CalendarPart::read(const QString &address) const
{
    const CalendarFetch::Result fetched = m_sampleFiles.contains(address)
                                              ? CalendarFetch::Result{QStringLiteral("ok"), m_sampleFiles.value(address)}
                                              : CalendarFetch::fetch(address, m_allowedHosts, m_limits);
    if (fetched.code != QLatin1String("ok"))
        return {fetched.code, {}, {}};
    // The whole calendar is read once over the span the planner shows, to know it is one.
    const QDate today = m_model.use<ClockPart>().now().date();
    // "Today" comes from ClockPart, not from the system, so the span moves with the server's
    // clock. It reaches 400 days both ways.
    const IcalText::Parsed parsed = IcalText::parse(fetched.body, today.addDays(-400), today.addDays(400));
    if (parsed.error == IcalText::ParseError::notCalendar)
        return {QStringLiteral("not_calendar"), {}, {}};
    if (parsed.error == IcalText::ParseError::tooLong)
        return {QStringLiteral("parse_timeout"), {}, {}};
    return {QStringLiteral("ok"), fetched.body, parsed.name};
}

// Looks only among the account's own subscriptions, so another account's identifier is simply not
// found. The pointer leads into the stored list and must not be used after a subscription is added
// or removed.
CalendarPart::Subscription *CalendarPart::find(const QString &account, const QString &ugid)
{
    for (Subscription &s : m_subscriptions[account])
        if (s.ugid == ugid)
            return &s;
    return nullptr;
}

namespace {

QJsonObject subscriptionJson(const QString &ugid, const QString &name, const QString &color, const QString &host,
                             bool enabled, const QString &status)
{
    // Never the address: it may carry the calendar's own secret.
    return QJsonObject{{QStringLiteral("sub_ugid"), ugid},    {QStringLiteral("name"), name},
                       {QStringLiteral("color"), color},      {QStringLiteral("url_host"), host},
                       {QStringLiteral("is_enabled"), enabled}, {QStringLiteral("last_status"), status}};
}

} // namespace

ServerModel::Response CalendarPart::events(const Call &call) const
{
    const QUrlQuery query(call.request.query);
    const QDate from = QDate::fromString(query.queryItemValue(QStringLiteral("from")), QStringLiteral("yyyy-MM-dd"));
    const QDate to = QDate::fromString(query.queryItemValue(QStringLiteral("to")), QStringLiteral("yyyy-MM-dd"));
    // A missing or malformed date parses as invalid and is refused here. Both ends may be the same
    // day, and `to` may lie at most 62 days after `from`, which bounds the work of expanding
    // repeating events.
    if (!from.isValid() || !to.isValid() || to < from || from.daysTo(to) > 62)
        return ServerModel::refused(400, QStringLiteral("Invalid range"));
    QJsonArray events, calendars;
    for (const Subscription &s : m_subscriptions.value(call.account)) {
        // Listed before the test below, so a disabled or still empty calendar appears among the
        // calendars while giving no events.
        calendars.append(subscriptionJson(s.ugid, s.name, s.color, s.host, s.enabled, s.lastStatus));
        if (!s.enabled || s.calendar.isEmpty())
            continue;
        const IcalText::Parsed parsed = IcalText::parse(s.calendar, from, to);
        for (const IcalText::Occurrence &o : parsed.occurrences) {
            QJsonObject e{{QStringLiteral("sub_ugid"), s.ugid}, {QStringLiteral("title"), o.title}, {QStringLiteral("all_day"), o.allDay}};
            if (o.allDay) {
                // A repeating event has one uid for all its occurrences, so the start is added to
                // make each id unique, and the subscription's ugid keeps apart two calendars that
                // hold the same event. All-day events use the date, timed ones the milliseconds.
                e.insert(QStringLiteral("id"), s.ugid + u':' + o.uid + u':' + o.startDate.toString(Qt::ISODate));
                e.insert(QStringLiteral("start_date"), o.startDate.toString(Qt::ISODate));
                e.insert(QStringLiteral("end_date"), o.endDate.toString(Qt::ISODate));
            } else {
                e.insert(QStringLiteral("id"), s.ugid + u':' + o.uid + u':' + QString::number(o.startMs));
                // JSON numbers are doubles, which hold millisecond times exactly up to 2^53.
                e.insert(QStringLiteral("start_ms"), double(o.startMs));
                e.insert(QStringLiteral("floating"), o.floating);
            }
            events.append(e);
        }
    }
    return ServerModel::ok(QJsonObject{{QStringLiteral("events"), events}, {QStringLiteral("calendars"), calendars}});
}

// Sends the limit along, so the client can know it before an add is refused.
ServerModel::Response CalendarPart::list(const Call &call) const
{
    QJsonArray calendars;
    for (const Subscription &s : m_subscriptions.value(call.account))
        calendars.append(subscriptionJson(s.ugid, s.name, s.color, s.host, s.enabled, s.lastStatus));
    return ServerModel::ok(QJsonObject{{QStringLiteral("calendars"), calendars}, {QStringLiteral("max"), kMaxSubscriptions}});
}

ServerModel::Response CalendarPart::add(const Call &call)
{
    const QJsonObject body = call.json();
    const QString address = body.value(QStringLiteral("url")).toString().trimmed();
    QString color = body.value(QStringLiteral("color")).toString();
    // The checks run from cheap to costly: a full account or an unusable address is refused before
    // anything is fetched.
    if (m_subscriptions.value(call.account).size() >= kMaxSubscriptions)
        return failed(QStringLiteral("limit"));
    if (CalendarFetch::normalised(address).isEmpty())
        return failed(QStringLiteral("invalid_url"));
    const Read got = read(address);
    if (got.code != QLatin1String("ok"))
        return failed(got.code);
    Subscription s;
    // The counter keeps two calendars added within the same millisecond apart.
    s.ugid = QStringLiteral("sub-%1-%2").arg(m_model.use<ClockPart>().now().toMSecsSinceEpoch()).arg(++m_made);
    // Kept as typed, not as rewritten, so that refresh() asks read() for the same text and finds a
    // sample file again.
    s.address = address;
    s.host = CalendarFetch::normalised(address).host();
    // A calendar that gives no name of its own is shown under its host.
    s.name = got.name.isEmpty() ? s.host : got.name;
    s.color = color.isEmpty() ? QStringLiteral("#8EA2CC") : color;
    s.lastStatus = QStringLiteral("ok");
    s.calendar = got.calendar;
    m_subscriptions[call.account].append(s);
    return ServerModel::ok(subscriptionJson(s.ugid, s.name, s.color, s.host, s.enabled, s.lastStatus));
}

ServerModel::Response CalendarPart::remove(const Call &call)
{
    const QString ugid = call.json().value(QStringLiteral("sub_ugid")).toString();
    QList<Subscription> &subs = m_subscriptions[call.account];
    // removeIf() returns how many went; zero means the account has no such subscription.
    const auto removed = subs.removeIf([&](const Subscription &s) { return s.ugid == ugid; });
    if (removed == 0)
        return ServerModel::refused(404, QStringLiteral("Calendar not found"));
    return ServerModel::ok(QJsonObject{{QStringLiteral("sub_ugid"), ugid}});
}

ServerModel::Response CalendarPart::update(const Call &call)
{
    const QJsonObject body = call.json();
    Subscription *s = find(call.account, body.value(QStringLiteral("sub_ugid")).toString());
    if (!s)
        return ServerModel::refused(404, QStringLiteral("Calendar not found"));
    // Only fields present with the right type are changed. The type test is what tells a sent
    // false from a missing is_enabled, which toBool() alone would also read as false. A body with
    // neither field returns the row unchanged.
    if (body.value(QStringLiteral("color")).isString())
        s->color = body.value(QStringLiteral("color")).toString();
    if (body.value(QStringLiteral("is_enabled")).isBool())
        s->enabled = body.value(QStringLiteral("is_enabled")).toBool();
    return ServerModel::ok(subscriptionJson(s->ugid, s->name, s->color, s->host, s->enabled, s->lastStatus));
}

ServerModel::Response CalendarPart::refresh(const Call &call)
{
    Subscription *s = find(call.account, call.json().value(QStringLiteral("sub_ugid")).toString());
    if (!s)
        return ServerModel::refused(404, QStringLiteral("Calendar not found"));
    const Read got = read(s->address);
    // The outcome is stored even when the read failed, and the call still answers with success:
    // the client learns of the failure from last_status.
    s->lastStatus = got.code;
    // A failed fetch keeps the events last read.
    if (got.code == QLatin1String("ok"))
        s->calendar = got.calendar;
    return ServerModel::ok(subscriptionJson(s->ugid, s->name, s->color, s->host, s->enabled, s->lastStatus));
}

// Describes the feed as it stands after any change, for both feed() and feedAction(). The address
// is built on the Host the client itself used, so it points back to the server by the name and
// port that worked for it.
QJsonObject CalendarPart::feedJson(const Call &call, const QString &account) const
{
    const auto found = m_feedTokens.constFind(account);
    if (found == m_feedTokens.constEnd())
        return QJsonObject{{QStringLiteral("enabled"), false}};
    QString host = call.request.header(QStringLiteral("Host"));
    if (host.isEmpty())
        host = QStringLiteral("127.0.0.1");
    const QString path = kFeedPrefix + *found + QStringLiteral(".ics");
    // The reference server speaks plain HTTP on loopback; a deployed one would answer https.
    return QJsonObject{{QStringLiteral("enabled"), true},
                       {QStringLiteral("url"), QStringLiteral("http://") + host + path},
                       {QStringLiteral("webcal_url"), QStringLiteral("webcal://") + host + path}};
}

ServerModel::Response CalendarPart::feed(const Call &call) const
{
    return ServerModel::ok(feedJson(call, call.account));
}

ServerModel::Response CalendarPart::feedAction(const Call &call)
{
    const QString action = call.segment(0);
    if (action == QLatin1String("enable")) {
        // Enabling twice keeps the first token, so applications that already use the address go on
        // working.
        if (!m_feedTokens.contains(call.account))
            m_feedTokens.insert(call.account, newToken());
    } else if (action == QLatin1String("reset")) {
        // The old address stops working at once, since only one token is kept per account. On a
        // feed that is off, this turns it on.
        m_feedTokens.insert(call.account, newToken());
    } else if (action == QLatin1String("disable")) {
        m_feedTokens.remove(call.account);
    } else {
        return ServerModel::refused(404, QStringLiteral("Not found"));
    }
    return ServerModel::ok(feedJson(call, call.account));
}

// No session comes with this call, so the account is found by searching the tokens for the one in
// the address. After a disable or reset, the old token gets the same 404 as one that never
// existed.
ServerModel::Response CalendarPart::feedText(const Call &call) const
{
    QString token = call.rest;
    // The suffix is optional: the address works with or without ".ics", whose length is the 4 cut
    // off here.
    if (token.endsWith(QLatin1String(".ics")))
        token.chop(4);
    for (auto it = m_feedTokens.constBegin(); it != m_feedTokens.constEnd(); ++it) {
        // An empty token is skipped outright, so the bare prefix can't match an entry.
        if (it.value() != token || token.isEmpty())
            continue;
        QList<IcalText::FeedTask> tasks;
        for (const Task &t : m_tasks.value(it.key()))
            if (t.due.isValid())
                tasks << IcalText::FeedTask{t.uid, t.title, t.due, t.done};
        return Response::text(IcalText::writeFeed(QStringLiteral("Tavora"), tasks), 200, QStringLiteral("text/calendar; charset=utf-8"));
    }
    return Response::text("Not found", 404, QStringLiteral("text/plain"));
}
