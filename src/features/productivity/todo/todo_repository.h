#pragma once

#include "features/productivity/todo/todo_records.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Where a todo view is shown; each keeps its own selected list.
enum class TodoSurface { page, home, panel };

QString todoSurfaceName(TodoSurface surface);

// The whole todo state of the account as the device keeps it.
struct TodoSnapshot {
    QList<TodoItem> items;
    QStringList deletes;
    QStringList out;
    QList<TodoList> lists;
    QStringList listDeletes;
    bool listsSynced = false;
    QHash<QString, QString> selection;
};

// The tasks, lists and pending deletions as one preferences entry, so a change and what the
// server is still owed for it are written together; the selection in a second entry.
class TodoRepository
{
public:
    static inline const QString cacheKey = QStringLiteral("todo_cache_v1");
    static inline const QString selectionKey = QStringLiteral("todo_list_selection_v1");
    // A cache the reader could not take whole, kept before anything overwrites it.
    static inline const QString unreadableKey = QStringLiteral("todo_cache_v1_unreadable");

    TodoSnapshot load() const;
    // Answers whether the entry reached the file; a false guard writes nothing.
    bool save(const TodoSnapshot &snapshot, const std::function<bool()> &guard) const;
    bool saveSelection(const QHash<QString, QString> &selection, const std::function<bool()> &guard) const;
    void clear() const;

    static QByteArray encode(const TodoSnapshot &snapshot);

private:
    QHash<QString, QString> readSelection() const;
};
