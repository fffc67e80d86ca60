#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The notifications the app has planned, kept in a file of the app's data folder so that a
// headless run can show them while the app is closed. The daily reminder repeats at its time
// of day; the re-engagement notifications and the focus alerts come once each (an alert is
// named by its id, and a tap on it is told to the app). A notification found more than an
// hour after its time is dropped, not shown. The learner's own reminders come once each too, at
// every time they fall on in the next 14 days (renewed while the app runs).
struct PlannedNotification {
    enum class Kind { daily, reengagement, alert, reminder };
    Kind kind = Kind::reengagement;
    QString id; // an alert's or a reminder's
    QString alertKind; // an alert's kind name ("alarm", "goal")
    QString title;
    QString body;
    QString iconName;
    qint64 fireAtMs = 0;
    int hour = 0; // the daily reminder's time of day
    int minute = 0;

    bool operator==(const PlannedNotification &) const = default;
};

class NotificationPlan
{
public:
    static constexpr qint64 kLateLimitMs = 60 * 60 * 1000;

    static QString defaultPath(); // <app data>/notification_plan.json

    // An unreadable or missing file is an empty plan.
    static NotificationPlan load(const QString &path);
    bool save(const QString &path) const;

    const QList<PlannedNotification> &entries() const { return m_entries; }

    void setDaily(int hour, int minute, const QString &title, const QString &body, const QDateTime &now);
    void clearDaily();
    void addReengagement(const QString &title, const QString &body, const QString &iconName, const QDateTime &at);
    void clearReengagement();
    // An alert of that id (replacing one of the same id), at a wall-clock time.
    void setAlert(const QString &id, qint64 fireAtMs, const QString &title, const QString &body, const QString &alertKind);
    void removeAlert(const QString &id);
    void clearAlerts();
    // Every reminder entry replaced by these.
    void setReminders(const QList<PlannedNotification> &reminders);
    void clearReminders();

    // The earliest time anything is planned for.
    std::optional<qint64> nextFireMs() const;
    // What is due at `now` to be shown; due entries more than an hour late are dropped, and
    // the daily reminder moves on to its next time.
    QList<PlannedNotification> takeDue(const QDateTime &now);

    // The next moment at hour:minute local time strictly after `after`.
    static QDateTime nextDaily(int hour, int minute, const QDateTime &after);
    // hour:minute local time on `day`; a time the clocks skip moves to the next minute that
    // exists, a time they pass twice is taken once (the first).
    static QDateTime localTimeOn(const QDate &day, int hour, int minute);

private:
    QList<PlannedNotification> m_entries;
};
