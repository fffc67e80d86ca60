#pragma once

#include "features/productivity/common/api_transport.h"
#include "features/productivity/todo/todo_records.h"
#include "features/productivity/todo/todo_repository.h"
#include "features/productivity/todo/todo_sync.h"
#include "utils/completer.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <optional>

class ClockTimer;

// The app-wide todo state: every task and list of the account, the views the screens show and
// every change they make. A change is stored at once and synced 1.5 s after the last one.
class TodoProvider : public QObject
{
    Q_OBJECT
public:
    static constexpr int syncDelayMs = 1500;
    static constexpr qint64 freshMs = 15000;
    static constexpr int maxLists = 100;

    explicit TodoProvider(ApiTransport transport = apiTransport, QObject *parent = nullptr);
    ~TodoProvider() override;

    // Views; lists handed out never change under their holder.
    bool loaded() const { return m_loaded; }
    QList<TodoItem> items() const { return m_items; }
    const QList<TodoItem> &active() const;
    const QList<TodoItem> &archive() const;
    QList<TodoItem> activeIn(const std::optional<QString> &listUgid) const;
    QList<TodoItem> archiveIn(const std::optional<QString> &listUgid) const;
    int activeCountIn(const std::optional<QString> &listUgid) const { return int(activeIn(listUgid).size()); }
    QList<TodoItem> urgent(const std::optional<QString> &listUgid) const;
    int doneTodayCount() const;
    std::optional<TodoItem> byId(const QString &todoUgid) const;
    std::optional<QString> listOf(const TodoItem &task) const { return norm(task.listUgid); }
    const QList<TodoList> &lists() const;
    TodoList listById(const std::optional<QString> &listUgid) const;
    bool canCreateList() const { return m_listsSynced && m_lists.size() < maxLists; }
    std::optional<QString> selectedListFor(TodoSurface surface) const;
    const QStringList &pendingDeletes() const { return m_deletes; }
    const QStringList &sentDeletes() const { return m_out; }
    const QStringList &pendingListDeletes() const { return m_listDeletes; }

    // Task operations; those that change one task answer the task as it was, for undo.
    std::optional<TodoItem> add(const QString &title, std::optional<QString> dueDate = std::nullopt,
                                std::optional<QString> labelUgid = std::nullopt,
                                std::optional<QString> listUgid = std::nullopt);
    void updateItem(const QString &todoUgid, std::optional<QString> dueDate, std::optional<QString> notes, int priority,
                    const QString &title);
    std::optional<TodoItem> remove(const QString &todoUgid);
    void undo(const TodoItem &previous);
    std::optional<TodoItem> setCompleted(const QString &todoUgid, bool completed);
    std::optional<TodoItem> skip(const QString &todoUgid);
    std::optional<TodoItem> setDueDate(const QString &todoUgid, std::optional<QString> dueDate);
    void setLabel(const QString &todoUgid, std::optional<QString> labelUgid);
    void moveTodo(const QString &todoUgid, std::optional<QString> listUgid);
    void reorder(int oldIndex, int newIndex, const std::optional<QString> &listUgid);
    int clearAll(const QStringList &todoUgids);
    void undoClearAll();
    int clearArchive(const std::optional<QString> &listUgid);

    // List operations; the default list cannot be renamed, given an icon or deleted.
    std::optional<TodoList> createList(const QString &name, const QString &icon);
    void renameList(const QString &listUgid, const QString &name);
    void setListIcon(const QString &listUgid, const QString &icon);
    void deleteList(const QString &listUgid);
    void reorderLists(int oldIndex, int newIndex);

    void selectList(TodoSurface surface, const std::optional<QString> &listUgid);

    // Loading and syncing.
    QCoro::Task<> ensureLoaded();
    // Callers need not await: every failure ends inside the run.
    QCoro::Task<> syncNow(bool force = false);
    void resetForLogout();
    void dispose();

    // Hands a queued cache write to the store and waits until every write has landed (tests,
    // and before the app quits).
    void flushWrites();
    bool syncing() const { return m_syncing; }
    std::optional<qint64> retryAtMs() const { return m_retryAtMs; }
    int failures() const { return m_failures; }

Q_SIGNALS:
    void changed();
    // A sync was asked for (before its gate decides whether it runs).
    void syncRequested(bool force);

private:
    std::optional<QString> norm(const std::optional<QString> &listUgid) const;
    qint64 stamp(qint64 previous = 0);
    qint64 appendOrder(qint64 stamp, const std::optional<QString> &listUgid);
    void applyOrders(const QList<TodoItem> &tasks, qint64 stamp);
    qint64 listAppendOrder(qint64 stamp);
    void applyListOrders(const QList<TodoList> &lists, qint64 stamp);
    void replace(const TodoItem &task);
    void replaceList(const TodoList &list);
    void invalidate();
    void changedStep();
    void persist();
    void handOverWrite();
    void persistSelection();
    void armRetry(qint64 atMs);
    void showNotices(const QStringList &limitedIds, const QList<TodoList> &limitedLists);
    bool stillCurrent(int generation, const QString &token) const;
    void buildGroups() const;

    QCoro::Task<> load(Completer<bool> done);
    QCoro::Task<> run(bool force);

    TodoRepository m_repository;
    TodoSyncClient m_syncClient;

    QList<TodoItem> m_items;
    QStringList m_deletes;
    QStringList m_out;
    QList<TodoList> m_lists;
    QStringList m_listDeletes;
    bool m_listsSynced = false;
    QHash<TodoSurface, QString> m_selection;
    QList<TodoItem> m_lastCleared;
    // Records the server refused on their own, by id, with the stamp they were refused at:
    // they stay dirty but wait for the next edit.
    QHash<QString, qint64> m_parked;
    qint64 m_clockOffsetMs = 0;
    qint64 m_lastStampMs = 0;
    bool m_limitNoticeShown = false;

    bool m_loaded = false;
    std::optional<Completer<bool>> m_loading;
    int m_generation = 0;
    bool m_writeQueued = false;
    // Guarded: a test clock that goes away takes its timers with it.
    QPointer<ClockTimer> m_debounce;
    QPointer<ClockTimer> m_retryTimer;
    bool m_syncing = false;
    bool m_rerun = false;
    int m_failures = 0;
    int m_rejectedRuns = 0;
    bool m_waitingForToken = false;
    QString m_refusedToken;
    std::optional<qint64> m_retryAtMs;
    std::optional<qint64> m_lastSyncAtMs;
    bool m_disposed = false;

    mutable bool m_viewsValid = false;
    mutable QList<TodoItem> m_activeView;
    mutable QList<TodoItem> m_archiveView;
    mutable QList<TodoList> m_listsView;
    mutable QHash<QString, QList<TodoItem>> m_activeByList;
    mutable QHash<QString, QList<TodoItem>> m_archiveByList;
};
