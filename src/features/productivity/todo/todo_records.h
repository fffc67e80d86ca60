#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// A task. Never changed in place: every change builds a new one.
struct TodoItem {
    QString todoUgid;
    QString title;
    std::optional<QString> notes;
    bool isCompleted = false;
    std::optional<qint64> completedAtMs;
    std::optional<QString> dueDate;
    int priority = 0;
    qint64 sortOrder = 0;
    qint64 clientUpdatedAtMs = 0;
    std::optional<QString> listUgid;
    std::optional<QString> labelUgid;
    bool isSkipped = false;
    bool dirty = false;

    static constexpr int titleMax = 500;
    static constexpr int notesMax = 5000;

    // Reads the wire or the cache form; an unusable value falls back to its default.
    static TodoItem fromJson(const QJsonObject &json);
    // What the server receives; none when the task must stay local.
    std::optional<QJsonObject> toWire() const;
    // Every value as held, with the dirty mark.
    QJsonObject toCache() const;

    static bool isValidId(const QString &id);
    // Cuts at `max` UTF-16 units without splitting a surrogate pair.
    static QString cap(const QString &text, int max);
    // Collapse whitespace runs, trim, cap, trim; empty means no title.
    static QString cleanTitle(const QString &title);
    static std::optional<QString> cleanNotes(const std::optional<QString> &notes);

    QString toString() const;
    bool operator==(const TodoItem &) const = default;
};

// A task list; the default list has no id and is never stored or sent.
struct TodoList {
    std::optional<QString> listUgid;
    QString name;
    QString icon = QStringLiteral("general:tasks");
    qint64 sortOrder = 0;
    qint64 clientUpdatedAtMs = 0;
    bool dirty = false;

    static constexpr int nameMax = 60;

    static TodoList defaultList() { return {}; }
    static TodoList fromJson(const QJsonObject &json);
    std::optional<QJsonObject> toWire() const;
    QJsonObject toCache() const;

    static QString cleanName(const QString &name);
    static QString cleanIcon(const std::optional<QString> &icon);
    // By order key; equal keys keep their given order.
    static QList<TodoList> sorted(QList<TodoList> lists);

    QString toString() const;
    bool operator==(const TodoList &) const = default;
};

namespace TodoRules {

constexpr qint64 orderStep = 1024;
constexpr qint64 orderCeiling = 1000000;

// Accepts exactly "yyyy-MM-dd" naming a real day; its local midnight.
std::optional<QDateTime> parseLocalDate(const QString &text);

// The key for an element inserted at `index`; none when there is no room (renumber).
std::optional<qint64> orderAt(const QList<qint64> &keys, int index);
std::optional<qint64> orderBetween(const QList<TodoItem> &tasks, int index);
std::optional<qint64> appendOrder(const QList<TodoItem> &tasks);
QList<qint64> renumber(int n);

QList<TodoItem> active(const QList<TodoItem> &tasks);
QList<TodoItem> archive(const QList<TodoItem> &tasks);

TodoItem complete(const TodoItem &task, qint64 completedAtMs, qint64 stamp);
TodoItem skip(const TodoItem &task, qint64 completedAtMs, qint64 stamp);
TodoItem reopen(const TodoItem &task, qint64 sortOrder, qint64 stamp);

// Done (not skipped) within the local calendar day of `day`.
int doneOn(const QList<TodoItem> &tasks, const QDateTime &day);
// 0 overdue, 1 due today, 2 high priority, else none.
std::optional<int> urgency(const TodoItem &task, const QDateTime &now);
// The first four by urgency, then given order.
QList<TodoItem> urgent(const QList<TodoItem> &tasks, const QDateTime &now);

// Tolerant readers shared by both records.
std::optional<qint64> readInt(const QJsonValue &value);
bool readBool(const QJsonValue &value);

} // namespace TodoRules
