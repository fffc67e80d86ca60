/*
 * Turns focus timer operations into REST requests and their replies into typed results. Each call
 * builds a path or body, awaits the injected request function, then takes the reply's "data"
 * member and converts it. Data that is no object ends in FocusFormatError, while exceptions from
 * the request function pass through to the caller. The call parameters are taken by value because
 * a coroutine keeps such copies in its frame across the await, where a reference could outlive its
 * target.
 */
#include "features/productivity/focus/focus_sync_api.h"

#include <QJsonArray>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>

namespace {

// Encodes reserved characters too, so a value cannot end its own query item: "a&b+c" becomes
// "a%26b%2Bc". The encoded bytes are ASCII, so reading them as Latin-1 loses nothing.
QString queryValue(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// A form query. QUrlQuery leaves "+" bare, which a server reads as a space; the keys are
// ours and hold none, so every "+" left is a value's and is encoded here.
class EncodedQuery
{
public:
    void add(const QString &key, const QString &value) { m_query.addQueryItem(key, value); }
    // The replacement runs on the finished text, so the percent sign of "%2B" is not encoded a
    // second time.
    QString text() const { return m_query.query(QUrl::FullyEncoded).replace(u'+', QStringLiteral("%2B")); }

private:
    QUrlQuery m_query;
};

// Strict, so that a missing count is an error and not mistaken for 0. Fractions round to the
// nearest whole number, halves away from zero: 2.5 gives 3.
qint64 roundedNumber(const QJsonValue &data, const char *key)
{
    if (!data.isObject())
        throw FocusFormatError("no data");
    const QJsonValue value = data.toObject().value(QLatin1String(key));
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        throw FocusFormatError("no data");
    return static_cast<qint64>(std::llround(value.toDouble()));
}

} // namespace

FocusSyncApi::FocusSyncApi(SyncRequest request)
    : m_request(std::move(request))
{
}

QCoro::Task<FocusSyncResponse> FocusSyncApi::sync(FocusSyncRequest request)
{
    const QJsonObject body = request.toBody();
    const QJsonObject reply = co_await m_request(QStringLiteral("/v1/timer/sync"), QStringLiteral("POST"), body);
    // A reply without "data" yields an undefined value here, which fromData refuses by throwing.
    co_return FocusSyncResponse::fromData(reply.value(QLatin1String("data")));
}

QCoro::Task<FocusScopeClearResult> FocusSyncApi::clearScope(std::optional<QString> labelUgid, std::optional<QString> timerUgid)
{
    QJsonObject body;
    // The timer wins when both are given and the label is then ignored. With neither, the body
    // asks for "none", the sessions without a label, and not for all sessions.
    if (timerUgid)
        body.insert(QStringLiteral("timer_ugid"), *timerUgid);
    else
        body.insert(QStringLiteral("label_ugid"), labelUgid.value_or(QStringLiteral("none")));
    const QJsonObject reply =
        co_await m_request(QStringLiteral("/v1/timer/sessions/clear-scope"), QStringLiteral("POST"), body);
    const QJsonValue data = reply.value(QLatin1String("data"));
    if (!data.isObject())
        throw FocusFormatError("no data");
    const std::optional<FocusScopeClear> mark = FocusScopeClear::fromJson(data.toObject());
    const QJsonValue deleted = data.toObject().value(QLatin1String("deleted"));
    // The mark and the count must both be readable. This runs after the server has answered, so an
    // exception from here does not mean that nothing was deleted.
    if (!mark || !deleted.isDouble() || !std::isfinite(deleted.toDouble()))
        throw FocusFormatError("no data");
    co_return FocusScopeClearResult{static_cast<qint64>(std::round(deleted.toDouble())), *mark};
}

// The label and timer items are left out when not given; a given but empty one is still sent, as
// "&label=".
QString FocusSyncApi::statsPath(const QString &from, const QString &to, const std::optional<QString> &label,
                                const std::optional<QString> &timer)
{
    QString path = QStringLiteral("/v1/timer/stats?from=") + queryValue(from) + QStringLiteral("&to=") + queryValue(to);
    if (label)
        path += QStringLiteral("&label=") + queryValue(*label);
    if (timer)
        path += QStringLiteral("&timer=") + queryValue(*timer);
    return path;
}

QCoro::Task<FocusStats> FocusSyncApi::stats(QString from, QString to, std::optional<QString> label, std::optional<QString> timer)
{
    const QString path = statsPath(from, to, label, timer);
    const QJsonObject reply = co_await m_request(path, QStringLiteral("GET"), std::nullopt);
    const QJsonValue data = reply.value(QLatin1String("data"));
    if (!data.isObject())
        throw FocusFormatError("no data");
    co_return FocusStats::fromJson(data.toObject());
}

QString FocusSyncApi::sessionsPath(const QString &from, const QString &to, int limit, const std::optional<QString> &timer,
                                   const std::optional<QString> &label)
{
    EncodedQuery query;
    query.add(QStringLiteral("from"), from);
    query.add(QStringLiteral("to"), to);
    // A limit of 0 or less asks for 1 session and one of 1000 for 500.
    query.add(QStringLiteral("limit"), QString::number(std::clamp(limit, 1, 500)));
    if (label)
        query.add(QStringLiteral("label"), *label);
    if (timer)
        query.add(QStringLiteral("timer"), *timer);
    query.add(QStringLiteral("phase"), QStringLiteral("focus"));
    return QStringLiteral("/v1/timer/sessions?") + query.text();
}

QCoro::Task<QList<FocusSession>> FocusSyncApi::sessions(QString from, QString to, int limit, std::optional<QString> timer,
                                                        std::optional<QString> label)
{
    const QJsonObject reply = co_await m_request(sessionsPath(from, to, limit, timer, label), QStringLiteral("GET"), std::nullopt);
    const QJsonValue data = reply.value(QLatin1String("data"));
    if (!data.isObject())
        throw FocusFormatError("no data");
    QList<FocusSession> out;
    // Unlike missing data, a missing or wrongly typed "sessions" gives an empty list without an
    // error. Entries that are no objects are skipped, and the reply's order is kept.
    for (const QJsonValue &s : data.toObject().value(QLatin1String("sessions")).toArray())
        if (s.isObject())
            out.append(FocusSession::fromJson(s.toObject()));
    co_return out;
}

QCoro::Task<qint64> FocusSyncApi::deleteSessions(QStringList sessionUgids)
{
    // An empty id list is not caught here: the request still goes out, with an empty array.
    const QJsonObject body{{"session_ugids", QJsonArray::fromStringList(sessionUgids)}};
    const QJsonObject reply = co_await m_request(QStringLiteral("/v1/timer/sessions/delete"), QStringLiteral("POST"), body);
    co_return roundedNumber(reply.value(QLatin1String("data")), "deleted");
}

QCoro::Task<qint64> FocusSyncApi::clearSessions()
{
    const QJsonObject reply =
        co_await m_request(QStringLiteral("/v1/timer/sessions/clear"), QStringLiteral("POST"), QJsonObject{});
    // The result is a time in milliseconds and not a count, although deleteSessions has the same
    // return type.
    co_return roundedNumber(reply.value(QLatin1String("data")), "sessions_cleared_before_ms");
}
