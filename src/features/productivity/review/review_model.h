#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

// What the server says about a week: its stored review and coach answer, its focus figures,
// the week before, the coach allowance and the history rows. Each record is read once from a
// reply through its field table (review_model.cpp) and never written back. The readers are
// tolerant: a bad value takes the field's default and the record stays. Only a list key that
// holds something other than a list fails, and with it the whole reply.

// A reply whose shape cannot be read (a list key holding an object, a "data" that is no map).
class ReviewFormatError : public std::runtime_error
{
public:
    explicit ReviewFormatError(const QString &message);
};

struct CoachFeedback {
    QString title;
    QString status;
    QString feedback;
    QStringList suggestions; // at most 3, each non-blank and as the server wrote it

    // None when the value is no object or both status and feedback are blank.
    static std::optional<CoachFeedback> fromJson(const QJsonValue &value);
};

struct WeekReview {
    QStringList positives;
    QStringList negatives;
    std::optional<CoachFeedback> feedback;
    std::optional<QString> feedbackLang;
    QString weekStart;
    QString weekEnd;

    bool hasNotes() const { return !positives.isEmpty() || !negatives.isEmpty(); }
    // A week counts as reviewed once it has a note or a coach answer.
    bool isDone() const { return hasNotes() || feedback.has_value(); }
    // The coach may answer again only a week without an answer or in another language.
    bool canAskIn(const QString &languageCode) const;

    static WeekReview fromJson(const QJsonObject &json);
};

struct CoachUsage {
    qint64 limit = 5;
    qint64 remaining = 5;
    std::optional<QDateTime> resetsAt; // local time
    qint64 used = 0;
    qint64 windowDays = 0;

    static CoachUsage fromJson(const QJsonObject &json);
};

struct WeekDay {
    QString date;
    qint64 seconds = 0;

    static WeekDay fromJson(const QJsonObject &json);
};

struct ReviewLabelRow {
    std::optional<QString> labelUgid; // none: time without a label
    std::optional<QString> name;
    std::optional<QString> color;
    qint64 focusSeconds = 0;
    qint64 tasksDone = 0;
    qint64 tasksPlanned = 0;

    static ReviewLabelRow fromJson(const QJsonObject &json);
};

// A "by_timer" row: its shape is checked, nothing shows it.
struct ReviewTimerRow {
    static ReviewTimerRow fromJson(const QJsonObject &json);

    QString timerUgid;
    std::optional<QString> name;
    std::optional<QString> emoji;
    std::optional<QString> color;
    qint64 focusSeconds = 0;
};

struct ReviewTasks {
    qint64 planned = 0;
    qint64 done = 0;
    qint64 skipped = 0;
    qint64 open = 0;
    qint64 left = 0;

    static ReviewTasks fromJson(const QJsonObject &json);
};

struct ReviewGoal {
    std::optional<QString> name;
    QString period;
    qint64 goalSeconds = 0;
    qint64 weekSeconds = 0;
    std::optional<qint64> daysMet;
    std::optional<bool> reached;
    QString timerUgid;

    static ReviewGoal fromJson(const QJsonObject &json);
};

struct WeekStats {
    qint64 focusSeconds = 0;
    qint64 pomodoros = 0;
    QList<WeekDay> days;
    std::optional<QString> bestDay;
    QList<ReviewLabelRow> byLabel;
    ReviewTasks tasks;
    QList<ReviewGoal> goals;
    QString weekStart;
    QString weekEnd;
    qint64 sessions = 0;
    QList<ReviewTimerRow> byTimer;

    // Fails with ReviewFormatError on a list key that holds no list.
    static WeekStats fromJson(const QJsonObject &json);
};

struct WeekHeadline {
    qint64 focusSeconds = 0;
    QString weekStart;
    qint64 sessions = 0;

    static WeekHeadline fromJson(const QJsonObject &json);
};

struct WeekBundle {
    WeekReview week;
    WeekStats stats;
    WeekHeadline previous;
    CoachUsage ai;

    static WeekBundle fromJson(const QJsonObject &json);
};

struct ReviewHistoryWeek {
    QString weekStart;
    QString weekEnd;
    qint64 focusSeconds = 0;
    qint64 tasksPlanned = 0;
    qint64 tasksDone = 0;
    bool hasNotes = false; // only the JSON true
    std::optional<QString> feedbackTitle;
    qint64 sessions = 0;

    static ReviewHistoryWeek fromJson(const QJsonObject &json);
};

namespace ReviewRead {

// The list rule alone, for replies whose list is not a record's field (the history's
// "weeks"): absent or null gives none, objects are read in order, other items skipped, and a
// value that is no list fails.
template<typename Row>
QList<Row> rows(const QJsonValue &value, const char *key)
{
    QList<Row> out;
    if (value.isUndefined() || value.isNull())
        return out;
    if (!value.isArray())
        throw ReviewFormatError(QStringLiteral("%1 is not a list").arg(QLatin1String(key)));
    for (const QJsonValue &item : value.toArray())
        if (item.isObject())
            out.append(Row::fromJson(item.toObject()));
    return out;
}

// The value as a map with text keys; anything else gives the empty map.
QJsonObject map(const QJsonValue &value);
// A text of the server's time, as local time; none when it does not parse.
std::optional<QDateTime> localTime(const QJsonValue &value);

} // namespace ReviewRead
