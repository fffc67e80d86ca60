/*
 * Fetches a subject's record and reads the bracketed pairs in it. getThemeAnalytics() reduces a
 * failure to an empty optional, and the methods that take a record accept that optional as it is,
 * so callers can chain them without a check. hasValidData() asks hasData() key by key, which
 * relies on parseAnalyticsData(); pairOf() hands the text on unparsed.
 */
#include "features/progress/analytics_service.h"

#include "services/api.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QJsonArray>

namespace {

const QString kTag = QStringLiteral("[Analytics] ");

} // namespace

const QStringList &AnalyticsService::keys()
{
    // The diagram table spells out the same six names, so a renamed key has to change there too.
    static const QStringList k{QStringLiteral("is_day"),   QStringLiteral("is_night"), QStringLiteral("text_t_bold_gr"),
                               QStringLiteral("text_b_bold_gr"), QStringLiteral("img_t_gr"), QStringLiteral("img_b_gr")};
    return k;
}

QCoro::Task<std::optional<QJsonObject>> AnalyticsService::getThemeAnalytics(QString subjectKey)
{
    try {
        // The subject is one segment of the path, whatever it holds.
        const QJsonObject reply =
            co_await ApiService::get(QStringLiteral("/v1/analytics/theme/") + ApiService::pathSegment(subjectKey));
        const QJsonValue data = reply.value(QStringLiteral("data"));
        if (!data.isArray() || data.toArray().isEmpty())
            co_return std::nullopt;
        const QJsonValue first = data.toArray().first();
        // This throw lands in the catch below, so a malformed entry is logged, whereas an absent
        // or empty list gives none without a log line.
        if (!first.isObject())
            throw ApiException(QStringLiteral("the analytics record is not a map"));
        co_return first.toObject();
    } catch (...) {
        Diag::line(kTag + QStringLiteral("Error fetching theme analytics: ") + Detached::describe(std::current_exception()));
        co_return std::nullopt;
    }
}

QList<int> AnalyticsService::parseAnalyticsData(const QString &text)
{
    if (text.isEmpty())
        return {0, 0};
    QString inner = text;
    // "[12, 5]" becomes "12, 5" and then 12 and 5; pieces beyond the second are kept.
    inner.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    QList<int> numbers;
    for (const QString &piece : inner.split(QLatin1Char(','))) {
        bool ok = false;
        const int n = piece.trimmed().toInt(&ok);
        numbers.append(ok ? n : 0);
    }
    // "[]" still splits into one empty piece, read as 0, so the size is 1 and two zeros are
    // returned.
    if (numbers.size() < 2)
        return {0, 0};
    return numbers;
}

bool AnalyticsService::hasData(const std::optional<QJsonObject> &record, const QString &key)
{
    if (!record)
        return false;
    const QJsonValue value = record->value(key);
    // A number or a list where a text belongs says nothing about this key; the others still count.
    if (!value.isString() || value.toString().isEmpty())
        return false;
    // at(1) is within range because the parser returns at least two numbers.
    const QList<int> pair = parseAnalyticsData(value.toString());
    return pair.at(0) > 0 || pair.at(1) > 0;
}

bool AnalyticsService::hasValidData(const std::optional<QJsonObject> &record)
{
    for (const QString &key : keys()) {
        if (hasData(record, key))
            return true;
    }
    return false;
}

QString AnalyticsService::pairOf(const std::optional<QJsonObject> &record, const QString &key)
{
    const QJsonValue value = record ? record->value(key) : QJsonValue();
    return value.isString() ? value.toString() : QStringLiteral("[0, 0]");
}
