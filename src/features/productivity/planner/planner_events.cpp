/*
 * Turns the parsed JSON of calendar replies into plain values, checking the type of what it reads.
 * A record lacking a field it can't do without reads as none, while a mistyped optional field
 * falls back and the record stays. PlannerEvents::fromData runs the two record readers over the
 * arrays of a reply and keys the calendars by the same subUgid the events carry, so an event can
 * be matched to its subscription. CalendarFeed::fromJson returns a disabled feed where the others
 * return none.
 */
#include "features/productivity/planner/planner_events.h"

#include "features/productivity/planner/planner_calendar.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// A value's text form, empty for absent and null.
QString textForm(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String: return value.toString();
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // Whole numbers below 9e15 in size print as integers: 5.0 gives "5", 2.5 gives "2.5". The
        // bound lies under 2^53, up to which a double holds each integer exactly, and keeps the
        // cast within qint64.
        return d == std::floor(d) && std::fabs(d) < 9e15 ? QString::number(qint64(d)) : QString::number(d);
    }
    case QJsonValue::Array:
    case QJsonValue::Object: return QString::fromUtf8(QJsonDocument::fromVariant(value.toVariant()).toJson(QJsonDocument::Compact));
    default: return {};
    }
}

} // namespace

const QString OutsideCalendar::kDefaultColor = QStringLiteral("#8EA2CC");

std::optional<CalendarEvent> CalendarEvent::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    // The id must be a string for the event to count, though only sub_ugid is kept.
    if (!o.value(QStringLiteral("id")).isString() || !o.value(QStringLiteral("sub_ugid")).isString())
        return std::nullopt;
    CalendarEvent event;
    event.subUgid = o.value(QStringLiteral("sub_ugid")).toString();
    // Only a JSON true selects the all-day form; 1 or "true" goes to the timed branch and then
    // needs a numeric start_ms.
    if (o.value(QStringLiteral("all_day")) == QJsonValue(true)) {
        const QString start = textForm(o.value(QStringLiteral("start_date")));
        const QString end = textForm(o.value(QStringLiteral("end_date")));
        if (!isValidPlannerDay(start) || !isValidPlannerDay(end))
            return std::nullopt;
        event.allDay = true;
        event.startDate = start;
        event.endDate = end;
    } else {
        const QJsonValue start = o.value(QStringLiteral("start_ms"));
        // The range is checked before the cast below, because converting a double that qint64
        // can't hold is undefined. Fractions are cut towards zero: 1500.7 becomes 1500.
        if (!start.isDouble() || !std::isfinite(start.toDouble()) || std::fabs(start.toDouble()) > 9e15)
            return std::nullopt;
        event.startMs = qint64(std::trunc(start.toDouble()));
    }
    if (o.value(QStringLiteral("title")).isString())
        event.title = o.value(QStringLiteral("title")).toString();
    event.floating = o.value(QStringLiteral("floating")) == QJsonValue(true);
    return event;
}

std::optional<OutsideCalendar> OutsideCalendar::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    if (!o.value(QStringLiteral("sub_ugid")).isString())
        return std::nullopt;
    OutsideCalendar calendar;
    calendar.subUgid = o.value(QStringLiteral("sub_ugid")).toString();
    calendar.name = textForm(o.value(QStringLiteral("name")));
    if (o.value(QStringLiteral("color")).isString())
        calendar.color = o.value(QStringLiteral("color")).toString();
    calendar.urlHost = textForm(o.value(QStringLiteral("url_host")));
    calendar.isEnabled = o.value(QStringLiteral("is_enabled")) == QJsonValue(true);
    if (o.value(QStringLiteral("last_status")).isString())
        calendar.lastStatus = o.value(QStringLiteral("last_status")).toString();
    return calendar;
}

OutsideCalendar OutsideCalendar::copyWith(std::optional<QString> newColor, std::optional<bool> enabled) const
{
    OutsideCalendar out = *this;
    if (newColor)
        out.color = *newColor;
    if (enabled)
        out.isEnabled = *enabled;
    return out;
}

PlannerEvents PlannerEvents::fromData(const QJsonValue &data)
{
    PlannerEvents out;
    if (!data.isObject())
        return out;
    const QJsonObject o = data.toObject();
    for (const QJsonValue &v : o.value(QStringLiteral("events")).toArray())
        if (auto event = CalendarEvent::fromJson(v))
            out.events << *event;
    // toArray gives an empty array for a missing or mistyped key, so the loop does nothing then.
    // Of two calendars with the same sub_ugid the later replaces the earlier.
    for (const QJsonValue &v : o.value(QStringLiteral("calendars")).toArray())
        if (auto calendar = OutsideCalendar::fromJson(v))
            out.calendarsById.insert(calendar->subUgid, *calendar);
    return out;
}

CalendarFeed CalendarFeed::fromJson(const QJsonValue &value)
{
    CalendarFeed feed;
    if (!value.isObject())
        return feed;
    const QJsonObject o = value.toObject();
    // Enabled implies a url: without a string url the feed reads as disabled, whatever the flag
    // says.
    if (o.value(QStringLiteral("enabled")) != QJsonValue(true) || !o.value(QStringLiteral("url")).isString())
        return feed;
    feed.enabled = true;
    feed.url = o.value(QStringLiteral("url")).toString();
    if (o.value(QStringLiteral("webcal_url")).isString())
        feed.webcalUrl = o.value(QStringLiteral("webcal_url")).toString();
    return feed;
}

const QStringList &calendarErrorCodes()
{
    static const QStringList codes{
        QStringLiteral("invalid_url"), QStringLiteral("blocked_address"), QStringLiteral("unreachable"),
        QStringLiteral("timeout"),     QStringLiteral("bad_status"),      QStringLiteral("too_large"),
        QStringLiteral("not_calendar"), QStringLiteral("parse_timeout"),  QStringLiteral("limit"),
    };
    return codes;
}
