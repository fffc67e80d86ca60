#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The little of iCalendar the server needs: the events of a fetched calendar, their weekly,
// daily, monthly and yearly repeats expanded inside one range, and the feed it writes.
namespace IcalText {

struct Occurrence {
    QString uid;
    QString title;
    bool allDay = false;
    QDate startDate; // all-day
    QDate endDate;   // all-day, the day after the last
    qint64 startMs = 0; // timed
    bool floating = false; // timed without a zone: the wall time written as if in UTC
};

enum class ParseError { none, notCalendar, tooLong };

struct Parsed {
    ParseError error = ParseError::none;
    QString name; // X-WR-CALNAME
    QList<Occurrence> occurrences;
};

struct Limits {
    int maxOccurrences = 5000;
    qint64 maxMs = 2000;
};

// The occurrences that start inside [from, to] (days, both included). More than the limits
// allow, counted over the whole expansion, is tooLong.
Parsed parse(const QByteArray &text, const QDate &from, const QDate &to, Limits limits = {});

struct FeedTask {
    QString uid;
    QString title;
    QDate due;
    bool done = false;
};
// A calendar of all-day events, one per task.
QByteArray writeFeed(const QString &name, const QList<FeedTask> &tasks);

} // namespace IcalText
