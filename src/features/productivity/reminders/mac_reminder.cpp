/*
 * Checks, builds and converts reminder values. User input and stored JSON both end in `build`,
 * which cleans the text, checks the ranges and answers nothing instead of a half-valid reminder.
 * `toJson` writes the same keys that `fromJson` reads, with the frequency stored by name, so a
 * saved reminder passes the same checks again when it is loaded.
 */
#include "features/productivity/reminders/mac_reminder.h"

#include "utils/ecma_regex.h"

#include <QHashFunctions>
#include <QRandomGenerator>
#include <QRegularExpression>

QString macReminderFreqName(MacReminderFreq freq)
{
    // Daily shares the final return, which also gives a value outside the enum a name.
    switch (freq) {
    case MacReminderFreq::weekly:
        return QStringLiteral("weekly");
    case MacReminderFreq::monthly:
        return QStringLiteral("monthly");
    case MacReminderFreq::daily:
        break;
    }
    return QStringLiteral("daily");
}

// The match is exact: "Weekly" gives nothing, and the caller decides what that means.
std::optional<MacReminderFreq> macReminderFreqFrom(const QString &name)
{
    if (name == QLatin1String("daily"))
        return MacReminderFreq::daily;
    if (name == QLatin1String("weekly"))
        return MacReminderFreq::weekly;
    if (name == QLatin1String("monthly"))
        return MacReminderFreq::monthly;
    return std::nullopt;
}

std::optional<QString> MacReminder::cleanText(const std::optional<QString> &text)
{
    // Compiled once, on the first call, and reused.
    static const QRegularExpression runs = EcmaRegex::compile(QStringLiteral("\\s+"));
    const QString cleaned = EcmaRegex::replaceAll(text.value_or(QString()), runs, u" ").trimmed();
    // Counted in code points, not UTF-16 units: 100 emoji of two units each pass, although
    // `size()` would say 200.
    if (cleaned.isEmpty() || cleaned.toUcs4().size() > kTextMax)
        return std::nullopt;
    return cleaned;
}

std::optional<MacReminder> MacReminder::build(const QString &id, const std::optional<QString> &text, MacReminderFreq freq,
                                              int hour, int minute, std::optional<int> weekday, std::optional<int> day,
                                              bool enabled, qint64 createdAtMs)
{
    static const QRegularExpression ids = EcmaRegex::compile(idPattern);
    const std::optional<QString> cleaned = cleanText(text);
    if (!cleaned || !ids.match(id).hasMatch())
        return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return std::nullopt;
    // Weekday and day are checked just for the frequency that uses them: a weekly reminder with
    // weekday 3 and day 40 passes, and the 40 is dropped below.
    if (freq == MacReminderFreq::weekly && (!weekday || *weekday < 1 || *weekday > 7))
        return std::nullopt;
    if (freq == MacReminderFreq::monthly && (!day || *day < 1 || *day > 28))
        return std::nullopt;
    MacReminder r;
    r.id = id;
    r.text = *cleaned;
    r.freq = freq;
    r.hour = hour;
    r.minute = minute;
    // The field the frequency does not use is cleared, so a leftover value can neither be saved
    // nor make two equal reminders differ.
    r.weekday = freq == MacReminderFreq::weekly ? weekday : std::nullopt;
    r.day = freq == MacReminderFreq::monthly ? day : std::nullopt;
    r.enabled = enabled;
    r.createdAtMs = createdAtMs;
    return r;
}

QString MacReminder::newId(qint64 nowMs)
{
    // Below 2^30 is at most six base-36 digits. With eight for a present-day time and the "r", an
    // id has 10 to 15 characters, within `idPattern`.
    const quint32 random = QRandomGenerator::global()->bounded(1u << 30);
    return QStringLiteral("r") + QString::number(nowMs, 36) + QString::number(random, 36);
}

std::optional<MacReminder> MacReminder::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const std::optional<MacReminderFreq> freq = macReminderFreqFrom(o.value(QStringLiteral("freq")).toString());
    const QJsonValue hour = o.value(QStringLiteral("hour"));
    const QJsonValue minute = o.value(QStringLiteral("minute"));
    const QJsonValue id = o.value(QStringLiteral("id"));
    // The dereferences of `whole(hour)` and `whole(minute)` below rely on this check.
    if (!freq || !hour.isDouble() || !minute.isDouble() || !id.isString())
        return std::nullopt;
    // Fractions are cut towards zero: 7.9 becomes 7. A missing weekday or day stays empty, which
    // `build` accepts unless the frequency needs it.
    const auto whole = [](const QJsonValue &v) -> std::optional<int> {
        if (!v.isDouble())
            return std::nullopt;
        const double d = v.toDouble();
        // Far outside any valid value: refused below without overflowing here.
        if (d > 1e6 || d < -1e6)
            return 1000000;
        return static_cast<int>(d);
    };
    const QJsonValue text = o.value(QStringLiteral("text"));
    const QJsonValue enabled = o.value(QStringLiteral("enabled"));
    const QJsonValue created = o.value(QStringLiteral("createdAtMs"));
    return build(id.toString(), text.isString() ? std::optional<QString>(text.toString()) : std::nullopt, *freq,
                 *whole(hour), *whole(minute), whole(o.value(QStringLiteral("weekday"))), whole(o.value(QStringLiteral("day"))),
                 enabled.isBool() ? enabled.toBool() : true, created.isDouble() ? static_cast<qint64>(created.toDouble()) : 0);
}

QJsonObject MacReminder::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("text"), text);
    o.insert(QStringLiteral("freq"), macReminderFreqName(freq));
    o.insert(QStringLiteral("hour"), hour);
    o.insert(QStringLiteral("minute"), minute);
    if (weekday)
        o.insert(QStringLiteral("weekday"), *weekday);
    if (day)
        o.insert(QStringLiteral("day"), *day);
    o.insert(QStringLiteral("enabled"), enabled);
    o.insert(QStringLiteral("createdAtMs"), createdAtMs);
    return o;
}

MacReminder MacReminder::copyWith(bool enabledNow) const
{
    MacReminder r = *this;
    r.enabled = enabledNow;
    return r;
}

size_t qHash(const MacReminder &r, size_t seed)
{
    // Hashes the same fields that `==` compares. Zero is no valid weekday or day, so it can stand
    // for an absent one.
    return qHashMulti(seed, r.id, r.text, int(r.freq), r.hour, r.minute, r.weekday.value_or(0), r.day.value_or(0),
                      r.enabled, r.createdAtMs);
}
