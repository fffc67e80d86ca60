#pragma once

#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// A read-only event of an outside calendar. All-day events cover startDate up to, not
// including, endDate; a timed one has only a start. A floating start is a wall-clock time
// written as if in UTC.
struct CalendarEvent {
    QString subUgid;
    QString title;
    bool allDay = false;
    std::optional<QString> startDate;
    std::optional<QString> endDate;
    std::optional<qint64> startMs;
    bool floating = false;

    static std::optional<CalendarEvent> fromJson(const QJsonValue &value);
    bool operator==(const CalendarEvent &) const = default;
};

// One subscription to an outside calendar.
struct OutsideCalendar {
    static const QString kDefaultColor;

    QString subUgid;
    QString name;
    QString color = kDefaultColor;
    QString urlHost;
    bool isEnabled = false;
    std::optional<QString> lastStatus;

    static std::optional<OutsideCalendar> fromJson(const QJsonValue &value);
    OutsideCalendar copyWith(std::optional<QString> color, std::optional<bool> isEnabled) const;
    bool operator==(const OutsideCalendar &) const = default;
};

struct PlannerEvents {
    QList<CalendarEvent> events;
    QHash<QString, OutsideCalendar> calendarsById;

    // The "data" of an events reply; elements that do not read are dropped one by one.
    static PlannerEvents fromData(const QJsonValue &data);
};

// The user's outgoing feed of dated tasks. Its addresses are capabilities: held in memory
// only, never stored or logged.
struct CalendarFeed {
    bool enabled = false;
    std::optional<QString> url;
    std::optional<QString> webcalUrl;

    static CalendarFeed fromJson(const QJsonValue &value);
    bool operator==(const CalendarFeed &) const = default;
};

// The subscription failures the settings sheet names; any other failure is "generic".
const QStringList &calendarErrorCodes();
