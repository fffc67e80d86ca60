/*
 * Fetches the AI usage reply and turns it into values ready to draw. AiUsageState::refresh starts
 * a detached fetch that keeps the reply's "data" object, and sectionsOf turns such an object into
 * either usage windows or log cards. The functions of the namespace keep no state between calls:
 * the time and the language code come in as arguments, so the same input gives the same cards
 * within one time zone.
 */
#include "features/settings/ai_usage.h"

#include "l10n/local_digits.h"
#include "services/api.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace AiUsage {

namespace {

double numberOr(const QJsonValue &value, double fallback)
{
    // Only a JSON number passes; a number sent as text, such as "5", gives the fallback.
    return value.isDouble() ? value.toDouble() : fallback;
}

std::optional<Window> window(Period period, const QJsonObject &source, QList<double> points)
{
    // A missing "weekly" or "monthly" record arrives as an empty object, has no limit here and so
    // yields no window.
    const QJsonValue limit = source.value(QStringLiteral("limit"));
    if (!limit.isDouble())
        return std::nullopt;
    Window w{};
    w.period = period;
    w.used = numberOr(source.value(QStringLiteral("used")), 0);
    w.limit = limit.toDouble();
    w.points = std::move(points);
    w.percent = percentOf(w.used, w.limit);
    // A limit of 0 counts as reached even without any use, in step with percentOf, which gives 100
    // for it.
    w.limitReached = w.limit <= 0 || w.used >= w.limit;
    return w;
}

// The moment a log entry names, in milliseconds since the epoch; a time without an offset is local.
std::optional<qint64> parsedTime(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString().trimmed();
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    // A text that did not parse gets a second try with its spaces turned into T: "2024-05-01
    // 10:00:00" becomes "2024-05-01T10:00:00".
    if (!time.isValid())
        time = QDateTime::fromString(QString(text).replace(u' ', u'T'), Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    return time.toMSecsSinceEpoch();
}

} // namespace

double percentOf(double used, double limit)
{
    // Also keeps the divisions below from meeting a limit of 0.
    if (limit <= 0 || used >= limit)
        return 100;
    // Rounded down, so 999 of 1000 shows 99 and 100 is kept for a limit that is used up.
    const double p = std::floor(used * 100 / limit);
    // 3 of 1000 gives 3 tenths, so 0.3. 1 of 5000 gives 0 tenths, which is raised to 1, so 0.1 and
    // not an unused-looking 0.
    if (p < 1 && used > 0) {
        const double tenths = std::max(1.0, std::floor(used * 1000 / limit));
        return tenths / 10;
    }
    // The lower bound matters for a negative use, which gives 0.
    return std::max(0.0, p);
}

QString formatNumber(const QString &text, const QString &languageCode)
{
    return localDigits(text, languageCode);
}

QString formatPercent(const QString &languageCode, double percent)
{
    const bool whole = percent == std::floor(percent);
    const QString number = formatNumber(whole ? QString::number(qint64(percent)) : QString::number(percent, 'f', 1), languageCode);
    if (languageCode == QLatin1String("tr"))
        return u'%' + number;
    if (languageCode == QLatin1String("fa") || languageCode == QLatin1String("ar"))
        return number + QChar(0x066A);
    return number + u'%';
}

QList<double> series(const QJsonValue &value)
{
    QList<double> points;
    if (!value.isArray())
        return points;
    // An element that is no number still takes its place as 0, so later points do not shift: 4,
    // "x", 6 becomes 4, 0, 6.
    for (const QJsonValue &element : value.toArray())
        points.append(numberOr(element, 0));
    return points;
}

QList<Window> windowsOf(const QJsonValue &record)
{
    QList<Window> windows;
    if (!record.isObject())
        return windows;
    const QJsonObject r = record.toObject();
    const QList<double> daily = series(r.value(QStringLiteral("dailyCounts")));
    if (auto w = window(Period::last24Hours, r, series(r.value(QStringLiteral("hourlyCounts")))))
        windows.append(*w);
    // Takes the last seven daily counts: with 30 of them it starts at index 23, with 5 it starts
    // at 0 and takes them all.
    if (auto w = window(Period::last7Days, r.value(QStringLiteral("weekly")).toObject(), daily.mid(std::max<qsizetype>(0, daily.size() - 7))))
        windows.append(*w);
    if (auto w = window(Period::last30Days, r.value(QStringLiteral("monthly")).toObject(), daily))
        windows.append(*w);
    return windows;
}

LogCard logCardOf(const QJsonValue &record, qint64 defaultLimit, const QDateTime &now)
{
    const QJsonObject r = record.toObject();
    LogCard card;
    card.used = std::max<qint64>(0, qint64(numberOr(r.value(QStringLiteral("used")), 0)));
    card.limit = std::max<qint64>(0, qint64(numberOr(r.value(QStringLiteral("limit")), double(defaultLimit))));
    // 5 used of 2 would leave -3 and gives 0. The limit was raised to at least 0 above, which
    // keeps the clamp's bounds in order.
    card.remaining = std::clamp<qint64>(card.limit - card.used, 0, card.limit);
    if (card.limit > 0)
        card.percent = int(std::lround(std::clamp(double(card.used) * 100 / double(card.limit), 0.0, 100.0)));
    else
        card.percent = card.used > 0 ? 100 : 0;

    const QDate today = now.toLocalTime().date();
    // Index 0 is 29 days ago and index 29 is today.
    for (int i = 0; i < 30; ++i)
        card.days.append(Day{today.addDays(i - 29), 0});
    // Each local midnight once, so that a long log is not put into local time entry by entry;
    // a day of daylight saving's change is as long as the zone makes it.
    QList<qint64> midnights;
    // One boundary more than there are days: the 31st is tomorrow's midnight, which closes today.
    for (int i = 0; i <= card.days.size(); ++i)
        midnights.append(QDateTime(card.days.first().date.addDays(i), QTime(0, 0), Qt::LocalTime).toMSecsSinceEpoch());
    for (const QJsonValue &entry : r.value(QStringLiteral("logs")).toArray()) {
        const std::optional<qint64> time = parsedTime(entry);
        if (!time)
            continue;
        // Finds the first midnight later than the entry; the one before it starts the entry's day,
        // so an entry exactly at midnight belongs to the day that begins. Entries older than the
        // first day get index -1, those from tomorrow on get 30, and the range check drops both.
        const auto after = std::upper_bound(midnights.cbegin(), midnights.cend(), *time);
        const qint64 index = qint64(after - midnights.cbegin()) - 1;
        if (index >= 0 && index < card.days.size())
            ++card.days[index].count;
    }
    int top = 0;
    for (const Day &day : std::as_const(card.days))
        top = std::max(top, day.count);
    card.scaleTop = top + 1;
    return card;
}

QString dayLabel(const QDate &date, const QString &languageCode)
{
    return formatNumber(QStringLiteral("%1/%2").arg(date.month(), 2, 10, QLatin1Char('0')).arg(date.day(), 2, 10, QLatin1Char('0')),
                        languageCode);
}

bool hasDayLabel(int index, int count)
{
    // For 30 points this picks 0, 7, 14, 21, 28 and 29.
    return index % 7 == 0 || index == count - 1;
}

Sections sectionsOf(const std::optional<QJsonObject> &data, const QDateTime &now)
{
    Sections sections;
    // Without data the empty object still yields a fileGeneration card, with 0 used of 2, while
    // noteUsage stays unset.
    const QJsonObject d = data.value_or(QJsonObject());
    sections.aiGeneration = windowsOf(d.value(QStringLiteral("aiGeneration")));
    // A null "fileAi" counts as absent, but one of a wrong type still replaces the log cards, with
    // an empty list of windows.
    if (d.contains(QStringLiteral("fileAi")) && !d.value(QStringLiteral("fileAi")).isNull()) {
        sections.fileAi = windowsOf(d.value(QStringLiteral("fileAi")));
        return sections;
    }
    sections.fileGeneration = logCardOf(d.value(QStringLiteral("fileGeneration")), 2, now);
    if (d.contains(QStringLiteral("noteUsage")) && !d.value(QStringLiteral("noteUsage")).isNull())
        sections.noteUsage = logCardOf(d.value(QStringLiteral("noteUsage")), 1, now);
    return sections;
}

} // namespace AiUsage

AiUsageState::AiUsageState(QObject *parent)
    : QObject(parent)
{
}

void AiUsageState::refresh()
{
    if (m_loading)
        return;
    // Raised before the signal, so a slot that calls refresh() again returns at once.
    m_loading = true;
    Q_EMIT changed();
    Detached::start(fetch(QPointer<AiUsageState>(this)), QStringLiteral("[AISettings] "));
}

QCoro::Task<> AiUsageState::fetch(QPointer<AiUsageState> self)
{
    Diag::line(QStringLiteral("🔍 [AISettings] Fetching AI usage data..."));
    std::optional<QJsonObject> data;
    try {
        const QJsonObject reply = co_await ApiService::get(kPath);
        const QJsonValue value = reply.value(QStringLiteral("data"));
        if (value.isObject()) {
            Diag::line(QStringLiteral("🔍 [AISettings] Data found"));
            data = value.toObject();
        } else if (value.isUndefined() || value.isNull()) {
            Diag::line(QStringLiteral("🔍 [AISettings] No data in response"));
        } else {
            Diag::line(QStringLiteral("❌ [AISettings] Error fetching AI usage: data is not a record"));
        }
    } catch (...) {
        Diag::line(QStringLiteral("❌ [AISettings] Error fetching AI usage: ") + Detached::describe(std::current_exception()));
    }
    // The object may have been destroyed during the request, so nothing of it is touched before
    // this check.
    if (!self)
        co_return;
    if (data)
        self->m_data = std::move(data);
    // Reached after a failure too, since the catch above does not leave; otherwise no later
    // refresh could start.
    self->m_loading = false;
    Q_EMIT self->changed();
}
