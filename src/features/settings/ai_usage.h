#pragma once

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

// What the AI usage section shows of GET /v1/analytics/ai-usage: windows of use against each
// limit (24 hours, 7 days, 30 days) and, for replies without "fileAi", per-feature log cards
// with thirty days of use. Every field may be absent; numbers of another type count 0.
namespace AiUsage {

// The share of a limit used, 0 to 100: a limit of 0 or less, or a use at or over it, is 100;
// below 1 % a use above 0 shows tenths, at least 0.1.
double percentOf(double used, double limit);
// The text with its digits in the language's own (Persian, Arabic-Indic).
QString formatNumber(const QString &text, const QString &languageCode);
// "75%"; "%75" in Turkish; "۷۵٪" and "٧٥٪" in Persian and Arabic; one decimal when there is one.
QString formatPercent(const QString &languageCode, double percent);
// Each element's value when it is a number, else 0; no points for anything but a list.
QList<double> series(const QJsonValue &value);

enum class Period { last24Hours, last7Days, last30Days };

struct Window {
    Period period;
    double used = 0;
    double limit = 0;
    QList<double> points;
    double percent = 0;
    bool limitReached = false; // shown in red, with "Limit reached"
};

// The windows of a usage-windows record that have a limit, in the order 24 hours, 7 days,
// 30 days; none for anything but a record.
QList<Window> windowsOf(const QJsonValue &record);

struct Day {
    QDate date;
    int count = 0;
};

struct LogCard {
    qint64 used = 0;
    qint64 limit = 0;
    qint64 remaining = 0;
    int percent = 0; // of the limit, rounded; 0 of 0 is 0
    QList<Day> days; // thirty local calendar days, today last
    int scaleTop = 1; // the chart's vertical scale runs from 0 to the largest count plus 1
};

// A usage-log record: `used`, `limit` (`defaultLimit` when absent) and `logs`, whose date-times
// are counted on the local calendar day they fall on (a UTC time is converted first).
LogCard logCardOf(const QJsonValue &record, qint64 defaultLimit, const QDateTime &now);
// The chart's bottom label of a day: month and day, two digits each, "MM/dd".
QString dayLabel(const QDate &date, const QString &languageCode);
// Points that carry a bottom label: every seventh from the first, and the last.
bool hasDayLabel(int index, int count);

struct Sections {
    QList<Window> aiGeneration;
    // Present when the reply has "fileAi": its windows replace both log cards.
    std::optional<QList<Window>> fileAi;
    std::optional<LogCard> fileGeneration;
    std::optional<LogCard> noteUsage;
};

// The section's cards for the last data received (none: the empty state).
Sections sectionsOf(const std::optional<QJsonObject> &data, const QDateTime &now);

} // namespace AiUsage

// One card's fetch of the usage: loading until the first reply, then the data of the last reply
// that had a "data" record (a failed or empty refresh keeps it). A refresh while one runs does
// nothing.
class AiUsageState : public QObject
{
    Q_OBJECT
public:
    static inline const QString kPath = QStringLiteral("/v1/analytics/ai-usage");

    explicit AiUsageState(QObject *parent = nullptr);

    bool isLoading() const { return m_loading; }
    const std::optional<QJsonObject> &data() const { return m_data; }

    // Starts a fetch unless one runs; the REST client shows its toast when it fails.
    void refresh();

Q_SIGNALS:
    void changed();

private:
    static QCoro::Task<> fetch(QPointer<AiUsageState> self);

    bool m_loading = false;
    std::optional<QJsonObject> m_data;
};
