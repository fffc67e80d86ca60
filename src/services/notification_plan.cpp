/*
 * Holds the planned notifications as one list in memory and converts that list to and from a JSON
 * file. A caller loads a plan, edits it, then writes it back with save, since no edit touches the
 * file by itself. The setters for the daily entry, an alert and the reminders first clear what
 * they replace, while re-engagement entries simply pile up. takeDue removes what has come due and
 * gives the daily entry its next time through nextDaily. Entries stand in the order they were
 * added, not by time, so reading the next time means scanning the list.
 */
#include "services/notification_plan.h"

#include "platform/directories.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>

namespace {

// These names are stored in the file and compared on loading, so an entry saved under a name that
// later changes is skipped by fromJson.
const QString kDaily = QStringLiteral("daily");
const QString kReengagement = QStringLiteral("reengagement");
const QString kAlert = QStringLiteral("alert");
const QString kReminder = QStringLiteral("reminder");

QString kindName(PlannedNotification::Kind kind)
{
    switch (kind) {
    case PlannedNotification::Kind::daily:
        return kDaily;
    case PlannedNotification::Kind::alert:
        return kAlert;
    case PlannedNotification::Kind::reminder:
        return kReminder;
    case PlannedNotification::Kind::reengagement:
        break;
    }
    return kReengagement;
}

QJsonObject toJson(const PlannedNotification &n)
{
    // The time is written as text and must be read back as text: for a JSON number, toString() in
    // fromJson gives an empty string and the entry is refused.
    QJsonObject o{{"kind", kindName(n.kind)},
                  {"title", n.title},
                  {"body", n.body},
                  {"iconName", n.iconName},
                  {"fireAtMs", QString::number(n.fireAtMs)}};
    if (n.kind == PlannedNotification::Kind::daily) {
        o.insert(QStringLiteral("hour"), n.hour);
        o.insert(QStringLiteral("minute"), n.minute);
    }
    if (n.kind == PlannedNotification::Kind::reminder)
        o.insert(QStringLiteral("id"), n.id);
    if (n.kind == PlannedNotification::Kind::alert) {
        o.insert(QStringLiteral("id"), n.id);
        o.insert(QStringLiteral("alertKind"), n.alertKind);
    }
    return o;
}

// Refuses an entry with an unknown kind, an alert without an id, or a time that is not a whole
// number. Other missing fields become empty text or 0.
std::optional<PlannedNotification> fromJson(const QJsonObject &o)
{
    PlannedNotification n;
    const QString kind = o.value(QStringLiteral("kind")).toString();
    if (kind != kDaily && kind != kReengagement && kind != kAlert && kind != kReminder)
        return std::nullopt;
    n.kind = kind == kDaily      ? PlannedNotification::Kind::daily
             : kind == kAlert    ? PlannedNotification::Kind::alert
             : kind == kReminder ? PlannedNotification::Kind::reminder
                                 : PlannedNotification::Kind::reengagement;
    n.id = o.value(QStringLiteral("id")).toString();
    n.alertKind = o.value(QStringLiteral("alertKind")).toString();
    if (n.kind == PlannedNotification::Kind::alert && n.id.isEmpty())
        return std::nullopt;
    n.title = o.value(QStringLiteral("title")).toString();
    n.body = o.value(QStringLiteral("body")).toString();
    n.iconName = o.value(QStringLiteral("iconName")).toString();
    bool ok = false;
    n.fireAtMs = o.value(QStringLiteral("fireAtMs")).toString().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    // Clamping keeps a hand-changed or damaged file from giving nextDaily an impossible time: hour
    // 25 becomes 23, minute -5 becomes 0.
    n.hour = std::clamp(o.value(QStringLiteral("hour")).toInt(), 0, 23);
    n.minute = std::clamp(o.value(QStringLiteral("minute")).toInt(), 0, 59);
    return n;
}

} // namespace

QString NotificationPlan::defaultPath()
{
    return QDir(Directories::appSupport()).filePath(QStringLiteral("notification_plan.json"));
}

NotificationPlan NotificationPlan::load(const QString &path)
{
    NotificationPlan plan;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return plan;
    // Malformed JSON, a missing "entries" key and a value of the wrong type all turn into an empty
    // array here. Below, a bad entry is skipped alone and the others still load.
    const QJsonArray items = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("entries")).toArray();
    for (const QJsonValue &item : items)
        if (const std::optional<PlannedNotification> n = fromJson(item.toObject()))
            plan.m_entries.append(*n);
    return plan;
}

bool NotificationPlan::save(const QString &path) const
{
    QJsonArray items;
    for (const PlannedNotification &n : m_entries)
        items.append(toJson(n));
    // QSaveFile writes to a temporary file and replaces the real one at commit(), so a failed save
    // leaves the earlier plan whole. commit() also answers false when a write before it failed.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(QJsonObject{{"entries", items}}).toJson(QJsonDocument::Compact));
    return file.commit();
}

// Asked for 08:00 after Monday 09:30, it tries Monday 08:00, finds it passed and answers Tuesday
// 08:00. Exactly 08:00 also moves to the next day, because the test is <=. Days are added to the
// date, not 24 hours to the moment, so the time of day holds when the clocks change.
QDateTime NotificationPlan::nextDaily(int hour, int minute, const QDateTime &after)
{
    const QDateTime local = after.toLocalTime();
    QDateTime next(local.date(), QTime(hour, minute));
    for (int day = 1; next <= local && day < 3; ++day)
        next = QDateTime(local.date().addDays(day), QTime(hour, minute));
    return next;
}

void NotificationPlan::setDaily(int hour, int minute, const QString &title, const QString &body, const QDateTime &now)
{
    clearDaily();
    PlannedNotification n;
    n.kind = PlannedNotification::Kind::daily;
    n.title = title;
    n.body = body;
    n.hour = hour;
    n.minute = minute;
    n.fireAtMs = nextDaily(hour, minute, now).toMSecsSinceEpoch();
    m_entries.append(n);
}

void NotificationPlan::clearDaily()
{
    m_entries.removeIf([](const PlannedNotification &n) { return n.kind == PlannedNotification::Kind::daily; });
}

// The kind stays at its default, which is re-engagement. Nothing is cleared first, so a caller
// that wants to replace the earlier ones calls clearReengagement before adding.
void NotificationPlan::addReengagement(const QString &title, const QString &body, const QString &iconName,
                                       const QDateTime &at)
{
    PlannedNotification n;
    n.title = title;
    n.body = body;
    n.iconName = iconName;
    n.fireAtMs = at.toMSecsSinceEpoch();
    m_entries.append(n);
}

void NotificationPlan::clearReengagement()
{
    m_entries.removeIf([](const PlannedNotification &n) { return n.kind == PlannedNotification::Kind::reengagement; });
}

void NotificationPlan::setAlert(const QString &id, qint64 fireAtMs, const QString &title, const QString &body,
                                const QString &alertKind)
{
    removeAlert(id);
    PlannedNotification n;
    n.kind = PlannedNotification::Kind::alert;
    n.id = id;
    n.alertKind = alertKind;
    n.title = title;
    n.body = body;
    n.fireAtMs = fireAtMs;
    m_entries.append(n);
}

void NotificationPlan::removeAlert(const QString &id)
{
    m_entries.removeIf([&id](const PlannedNotification &n) { return n.kind == PlannedNotification::Kind::alert && n.id == id; });
}

void NotificationPlan::setReminders(const QList<PlannedNotification> &reminders)
{
    clearReminders();
    // Each entry is copied so that its kind can be forced: whatever kind the caller left in it,
    // clearReminders must find it later.
    for (PlannedNotification n : reminders) {
        n.kind = PlannedNotification::Kind::reminder;
        m_entries.append(n);
    }
}

void NotificationPlan::clearReminders()
{
    m_entries.removeIf([](const PlannedNotification &n) { return n.kind == PlannedNotification::Kind::reminder; });
}

QDateTime NotificationPlan::localTimeOn(const QDate &day, int hour, int minute)
{
    // Walks forward from the wanted minute to the first one the day's local clock shows.
    for (int m = hour * 60 + minute; m < 24 * 60; ++m) {
        // With clocks going from 02:00 to 03:00, a wish for 02:30 tries 02:30 to 02:59 in vain and
        // answers 03:00. If no later minute of the day exists, the next day's midnight is the
        // answer.
        const QTime wanted(m / 60, m % 60);
        const QDateTime at(day, wanted);
        // For a skipped time Qt may give an invalid value or one moved to another hour, so both
        // validity and the clock reading are compared.
        if (at.isValid() && at.date() == day && at.time() == wanted)
            return at;
    }
    return QDateTime(day.addDays(1), QTime(0, 0));
}

void NotificationPlan::clearAlerts()
{
    m_entries.removeIf([](const PlannedNotification &n) { return n.kind == PlannedNotification::Kind::alert; });
}

// An empty plan answers nothing. Overdue entries count too, so the answer can lie in the past.
std::optional<qint64> NotificationPlan::nextFireMs() const
{
    std::optional<qint64> next;
    for (const PlannedNotification &n : m_entries)
        if (!next || n.fireAtMs < *next)
            next = n.fireAtMs;
    return next;
}

// The changed plan is only in memory afterwards; the caller saves it. With the limit of 3,600,000
// ms, an entry 60 minutes late is still returned and one 61 minutes late is dropped.
QList<PlannedNotification> NotificationPlan::takeDue(const QDateTime &now)
{
    const qint64 nowMs = now.toMSecsSinceEpoch();
    QList<PlannedNotification> due;
    QList<PlannedNotification> kept;
    for (PlannedNotification n : std::as_const(m_entries)) {
        if (n.fireAtMs > nowMs) {
            kept.append(n);
            continue;
        }
        if (nowMs - n.fireAtMs <= kLateLimitMs)
            due.append(n);
        // The daily entry is kept even when it was too late to show, or it would never fire again.
        // The copy in due was taken before this change and keeps the old time, which the sort
        // below uses.
        if (n.kind == PlannedNotification::Kind::daily) {
            n.fireAtMs = nextDaily(n.hour, n.minute, now).toMSecsSinceEpoch();
            kept.append(n);
        }
    }
    m_entries = kept;
    std::sort(due.begin(), due.end(), [](const auto &a, const auto &b) { return a.fireAtMs < b.fireAtMs; });
    return due;
}
