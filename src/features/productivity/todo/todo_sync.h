#pragma once

#include "features/productivity/common/api_transport.h"
#include "features/productivity/todo/todo_records.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>

enum class TodoSyncFailure { offline, retriable, rejected, aborted, unauthorized };

class TodoSyncException : public std::exception
{
public:
    TodoSyncException(TodoSyncFailure kind, QString message);
    const char *what() const noexcept override { return m_what.constData(); }
    QString toString() const;

    // Any error as one of the kinds: by the REST failure's kind and status, else retriable.
    static TodoSyncException classify(std::exception_ptr error);

    TodoSyncFailure kind;
    QString message;

private:
    QByteArray m_what;
};

struct TodoServerReply {
    QList<TodoItem> todos;
    QHash<QString, QString> skipped;
    bool limitReached = false;
    std::optional<qint64> serverNowMs;
    std::optional<QList<TodoList>> lists;
    QHash<QString, QString> listSkipped;

    // Throws TodoSyncException (retriable, "no data") without a data object, and
    // std::runtime_error when `todos` or `skipped` is not an array.
    static TodoServerReply fromEnvelope(const QJsonObject &reply);
};

struct TodoBatch {
    QList<QJsonObject> upserts;
    QStringList deletes;
    QList<QJsonObject> lists;
    QStringList listDeletes;
    bool isEmpty() const { return upserts.isEmpty() && deletes.isEmpty() && lists.isEmpty() && listDeletes.isEmpty(); }
};

struct TodoMergeResult {
    QList<TodoItem> items;
    QStringList deletes;
    QStringList limitedIds;
};

struct TodoListMergeResult {
    QList<TodoList> lists;
    QStringList listDeletes;
    QList<TodoList> limitedLists;
};

namespace TodoSyncLimits {
constexpr int upsertsPerBatch = 100;
constexpr qint64 bytesPerBatch = 524288;
constexpr int deletesPerBatch = 500;
constexpr int listsPerBatch = 100;
} // namespace TodoSyncLimits

// The todo lists' only contact with the server.
class TodoSyncClient
{
public:
    explicit TodoSyncClient(ApiTransport transport = apiTransport) : m_transport(std::move(transport)) {}

    static QList<TodoBatch> planBatches(const QList<QJsonObject> &upserts, const QStringList &deletes,
                                        const QStringList &listDeletes, const QList<QJsonObject> &lists);

    // Sends the batches in order; a batch the server refuses whole is halved until the
    // refused records stand alone, and those are handed to `parked` and left out.
    QCoro::Task<TodoServerReply> push(QList<QJsonObject> upserts, QStringList deletes, QStringList listDeletes,
                                      QList<QJsonObject> lists, std::function<bool(const QString &)> stillDeleted,
                                      std::function<bool()> stillValid,
                                      std::function<void(const QString &, const QString &)> parked = {});
    QCoro::Task<TodoServerReply> pull();

private:
    QCoro::Task<TodoServerReply> send(TodoBatch batch);

    ApiTransport m_transport;
};

TodoMergeResult mergeTodoReply(const QList<TodoItem> &items, const QStringList &deletes, const TodoServerReply &reply,
                               const QSet<QString> &heldBack, const QHash<QString, qint64> &sentStamps,
                               const QSet<QString> &sentDeletes);

TodoListMergeResult mergeTodoListReply(const QList<TodoList> &lists, const QStringList &listDeletes,
                                       const TodoServerReply &reply, const QHash<QString, qint64> &sentListStamps,
                                       const QSet<QString> &sentListDeletes);
