/*
 * Reads the end-of-test report into the numbers shown, and builds a report of the same shape from
 * local counts. read() throws Unreadable when the list, its first entry or a count has the wrong
 * form, so a caller gets either complete values or none. localReport() produces input that read()
 * accepts, which lets both sources share one path.
 */
#include "features/study/report_values.h"

#include "models/json_read.h"

#include <QJsonObject>

#include <algorithm>
#include <limits>

namespace {

// An absent or null count is 0; a count of another type makes the report unreadable.
int countOf(const QJsonObject &entry, const QString &key)
{
    const QJsonValue v = entry.value(key);
    if (v.isUndefined() || v.isNull())
        return 0;
    const std::optional<qint64> whole = v.isDouble() ? JsonRead::wholeValue(v.toDouble()) : std::nullopt;
    // Checked against int before the cast, so a fraction or an oversized count is refused rather
    // than cut down.
    if (!whole || *whole < std::numeric_limits<int>::min() || *whole > std::numeric_limits<int>::max())
        throw ReportValues::Unreadable(("\"" + key + "\" is not an integer").toStdString());
    return static_cast<int>(*whole);
}

} // namespace

ReportValues ReportValues::read(const QJsonValue &report)
{
    if (!report.isArray() || report.toArray().isEmpty())
        throw Unreadable("the report is not a list with entries");
    const QJsonArray list = report.toArray();
    if (!list.at(0).isObject())
        throw Unreadable("the report's first entry is not a record");
    const QJsonObject first = list.at(0).toObject();
    ReportValues values;
    values.total = countOf(first, QStringLiteral("countCarryTempOne"));
    values.toReview = countOf(first, QStringLiteral("countPositionOne"));
    // In 64 bits: counts from the server may lie anywhere in the integers' range.
    const qint64 known = static_cast<qint64>(values.total) - values.toReview;
    // Only the stored value is clamped; share and percent below use the unclamped difference. A
    // total of 3 with 1 to review gives known 2, share 0.667 and percent 66.
    values.known = static_cast<int>(std::clamp<qint64>(known, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    values.perfect = values.toReview == 0;
    values.share = values.total >= 1 ? static_cast<double>(known) / values.total : 0.0;
    // Whole numbers, so two of three gives 66 and not 66.999… rounded.
    const qint64 percent = values.total >= 1 ? known * 100 / values.total : 0;
    values.percent = static_cast<int>(std::clamp<qint64>(percent, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    // The second entry is optional: if it is no object, or its count is absent or null,
    // updateCount keeps its initial value, but a count of a wrong type still throws.
    if (list.size() > 1 && list.at(1).isObject()) {
        const QJsonObject second = list.at(1).toObject();
        if (second.contains(QStringLiteral("updateCount"))) {
            const QJsonValue v = second.value(QStringLiteral("updateCount"));
            if (!v.isNull())
                values.updateCount = countOf(second, QStringLiteral("updateCount"));
        }
    }
    return values;
}

QJsonArray ReportValues::localReport(int knowCount, int dontKnowCount)
{
    // The total is the sum because read() gets the known cards by subtraction: 2 and 1 are written
    // as 3 and 1. The trailing 0 is not an object, so read() passes over it.
    return QJsonArray{QJsonObject{{QStringLiteral("countCarryTempOne"), knowCount + dontKnowCount},
                                  {QStringLiteral("countPositionOne"), dontKnowCount}},
                      0};
}
