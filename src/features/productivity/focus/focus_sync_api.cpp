#include "features/productivity/focus/focus_sync_api.h"

#include <QUrl>

#include <cmath>

namespace {

QString queryValue(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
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
    co_return FocusSyncResponse::fromData(reply.value(QLatin1String("data")));
}

QCoro::Task<FocusScopeClearResult> FocusSyncApi::clearScope(std::optional<QString> labelUgid, std::optional<QString> timerUgid)
{
    QJsonObject body;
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
    if (!mark || !deleted.isDouble() || !std::isfinite(deleted.toDouble()))
        throw FocusFormatError("no data");
    co_return FocusScopeClearResult{static_cast<qint64>(std::round(deleted.toDouble())), *mark};
}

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
