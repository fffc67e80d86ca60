#pragma once

#include "features/productivity/todo/todo_records.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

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
// Thousands of tasks take tens of milliseconds to encode and write, so the state object's
// writes go to a worker thread of the repository's own (`saveLater`), one at a time: a write
// not yet begun gives way to a newer one, so the newest state always lands last.
class TodoRepository
{
public:
    TodoRepository();
    // Lets the queued writes land first.
    ~TodoRepository();
    TodoRepository(const TodoRepository &) = delete;
    TodoRepository &operator=(const TodoRepository &) = delete;

    static inline const QString cacheKey = QStringLiteral("todo_cache_v1");
    static inline const QString selectionKey = QStringLiteral("todo_list_selection_v1");
    // A cache the reader could not take whole, kept before anything overwrites it.
    static inline const QString unreadableKey = QStringLiteral("todo_cache_v1_unreadable");

    // Reads what the queued writes leave behind.
    TodoSnapshot load() const;
    // Answers whether the entry reached the file; a false guard writes nothing.
    bool save(const TodoSnapshot &snapshot, const std::function<bool()> &guard) const;
    bool saveSelection(const QHash<QString, QString> &selection, const std::function<bool()> &guard) const;
    // Drops the queued writes and waits for one under way, so nothing written before lands after.
    void clear() const;

    // Queue a write and return at once; `guard` is asked now, and a clear() before the write
    // begins drops it. A failed write is kept for the next flush unless a newer one came.
    void saveLater(const TodoSnapshot &snapshot, const std::function<bool()> &guard);
    void saveSelectionLater(const QHash<QString, QString> &selection, const std::function<bool()> &guard);
    // Waits until every queued write has landed (or failed); answers whether all landed.
    bool flush() const;

    // Tests stand in for a slow disk: runs on the worker before each write of the cache, with
    // the snapshot being written.
    static void setWriteHook(std::function<void(const TodoSnapshot &snapshot)> hook);

    static QByteArray encode(const TodoSnapshot &snapshot);

private:
    struct Lane;
    QHash<QString, QString> readSelection() const;

    std::unique_ptr<Lane> m_lane;
};
