#include "features/productivity/todo/todo_sync.h"

#include "services/api.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <stdexcept>

namespace {

// There is no default case, so the compiler can warn when a new kind is left out here.
QString kindName(TodoSyncFailure kind)
{
    switch (kind) {
    case TodoSyncFailure::offline: return QStringLiteral("offline");
    case TodoSyncFailure::retriable: return QStringLiteral("retriable");
    case TodoSyncFailure::rejected: return QStringLiteral("rejected");
    case TodoSyncFailure::aborted: return QStringLiteral("aborted");
    case TodoSyncFailure::unauthorized: return QStringLiteral("unauthorized");
    }
    return {};
}

// Ids and reasons may arrive as numbers or booleans. Seventeen digits are enough to tell any two
// doubles apart, and 42 still gives "42". Null, arrays and objects give an empty text.
QString textOf(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 17);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

// Bytes of the compact UTF-8 JSON, plus one for the comma that parts the records in the array.
qint64 wireSize(const QJsonObject &upsert) { return QJsonDocument(upsert).toJson(QJsonDocument::Compact).size() + 1; }

int units(const TodoBatch &b) { return int(b.upserts.size() + b.deletes.size() + b.lists.size() + b.listDeletes.size()); }

// The two halves of a batch's records, in order.
std::pair<TodoBatch, TodoBatch> halve(const TodoBatch &b)
{
    // Rounds down: 5 records give 2 and 3. From 2 records on both halves are non-empty, so
    // repeated halving ends; a single record would land whole in the second half, which is why
    // `push` stops splitting at one.
    int left = units(b) / 2;
    TodoBatch first;
    TodoBatch second;
    // `left` is captured by reference, so the count runs on through the four calls below. With 3
    // upserts and 2 deletes the first half takes 2 upserts, the second 1 upsert and both deletes.
    auto split = [&left](const auto &from, auto &a, auto &c) {
        for (const auto &x : from) {
            if (left > 0) {
                a.append(x);
                --left;
            } else {
                c.append(x);
            }
        }
    };
    split(b.upserts, first.upserts, second.upserts);
    split(b.deletes, first.deletes, second.deletes);
    split(b.lists, first.lists, second.lists);
    split(b.listDeletes, first.listDeletes, second.listDeletes);
    return {first, second};
}

QJsonObject bodyOf(const TodoBatch &b)
{
    QJsonObject body;
    QJsonArray upserts;
    for (const QJsonObject &u : b.upserts)
        upserts.append(u);
    // Upserts and deletes are sent even when empty; the two list keys appear only when they hold
    // something.
    body.insert(QLatin1String("upserts"), upserts);
    body.insert(QLatin1String("deletes"), QJsonArray::fromStringList(b.deletes));
    if (!b.lists.isEmpty()) {
        QJsonArray lists;
        for (const QJsonObject &l : b.lists)
            lists.append(l);
        body.insert(QLatin1String("lists"), lists);
    }
    if (!b.listDeletes.isEmpty())
        body.insert(QLatin1String("list_deletes"), QJsonArray::fromStringList(b.listDeletes));
    return body;
}

template<typename T>
QList<QList<T>> chunks(const QList<T> &all, int size)
{
    QList<QList<T>> out;
    // `size` must be above zero, or the loop would not advance. Five entries by 2 give 2, 2 and 1;
    // an empty list gives no chunk at all.
    for (qsizetype i = 0; i < all.size(); i += size)
        out.append(all.mid(i, size));
    return out;
}

// Lets the merges find a reason whatever letter case the server returns an id in; they must lower
// their own id before the lookup.
QHash<QString, QString> lowered(const QHash<QString, QString> &skipped)
{
    QHash<QString, QString> out;
    for (auto it = skipped.begin(); it != skipped.end(); ++it)
        out.insert(it.key().toLower(), it.value());
    return out;
}

} // namespace

// `toString()` reads `kind` and `message`, so the class must declare both before `m_what`: members
// are initialised in the order of declaration, not in the order written here.
TodoSyncException::TodoSyncException(TodoSyncFailure kind, QString message)
    : kind(kind), message(std::move(message)), m_what(toString().toUtf8())
{
}

QString TodoSyncException::toString() const
{
    return QStringLiteral("TodoSyncException(TodoSyncFailure.%1, %2)").arg(kindName(kind), message);
}

TodoSyncException TodoSyncException::classify(std::exception_ptr error)
{
    try {
        // Rethrowing lets the catch clauses pick by type. `error` must hold an exception; both
        // callers take it from a catch block.
        std::rethrow_exception(error);
    } catch (const TodoSyncException &e) {
        // Already sorted, such as the "no data" of `fromEnvelope`, so its kind is kept.
        return e;
    } catch (const ApiException &e) {
        if (!e.statusCode && e.isOffline())
            return {TodoSyncFailure::offline, e.message};
        // Must come before the general 4xx test, which would call these rejected and make `push`
        // split and park records over a sign-in problem.
        if (e.statusCode && (*e.statusCode == 401 || *e.statusCode == 403))
            return {TodoSyncFailure::unauthorized, e.message};
        if (e.statusCode && *e.statusCode >= 400 && *e.statusCode < 500)
            return {TodoSyncFailure::rejected, e.message};
        // What remains is a status outside 400 to 499, or no status with a cause other than being
        // offline.
        return {TodoSyncFailure::retriable, e.message};
    } catch (const std::exception &e) {
        return {TodoSyncFailure::retriable, QString::fromUtf8(e.what())};
    } catch (...) {
        return {TodoSyncFailure::retriable, QStringLiteral("unknown error")};
    }
}

// Throws when the envelope is unusable, but passes over single bad entries. Both callers parse
// inside their try block, so the plain runtime errors below also reach `classify` and come out as
// retriable.
TodoServerReply TodoServerReply::fromEnvelope(const QJsonObject &reply)
{
    const QJsonValue dataValue = reply.value(QLatin1String("data"));
    if (!dataValue.isObject())
        throw TodoSyncException(TodoSyncFailure::retriable, QStringLiteral("no data"));
    const QJsonObject data = dataValue.toObject();
    TodoServerReply r;
    const QJsonValue todos = data.value(QLatin1String("todos"));
    // Missing or null means no tasks; another type is an error, since reading it as empty would
    // make the merge drop the clean local tasks.
    if (!todos.isUndefined() && !todos.isNull()) {
        if (!todos.isArray())
            throw std::runtime_error("todos is not a list");
        for (const QJsonValue &e : todos.toArray()) {
            if (!e.isObject())
                continue;
            TodoItem t = TodoItem::fromJson(e.toObject());
            if (t.todoUgid.isEmpty())
                continue;
            // The server's own copy has nothing left to send, whatever the JSON says.
            t.dirty = false;
            r.todos.append(std::move(t));
        }
    }
    const QJsonValue skipped = data.value(QLatin1String("skipped"));
    if (!skipped.isUndefined() && !skipped.isNull()) {
        if (!skipped.isArray())
            throw std::runtime_error("skipped is not a list");
        for (const QJsonValue &e : skipped.toArray()) {
            if (!e.isObject())
                continue;
            const QJsonObject o = e.toObject();
            const QString reason = textOf(o.value(QLatin1String("reason")));
            const QJsonValue todo = o.value(QLatin1String("todo_ugid"));
            const QJsonValue list = o.value(QLatin1String("list_ugid"));
            // An entry naming a task counts as a task refusal even if it names a list too.
            if (!todo.isUndefined() && !todo.isNull())
                r.skipped.insert(textOf(todo), reason);
            else if (!list.isUndefined() && !list.isNull())
                r.listSkipped.insert(textOf(list), reason);
        }
    }
    const QJsonValue lists = data.value(QLatin1String("lists"));
    // Without an array `r.lists` stays unset, which `mergeTodoListReply` takes as "leave the lists
    // alone". An empty array is different: it says that the server has no lists.
    if (lists.isArray()) {
        QList<TodoList> read;
        for (const QJsonValue &e : lists.toArray()) {
            if (!e.isObject())
                continue;
            TodoList l = TodoList::fromJson(e.toObject());
            l.dirty = false;
            // `mergeTodoListReply` reads the id of each list here without checking it, so entries
            // without one must not get through.
            if (l.listUgid && !l.listUgid->isEmpty())
                read.append(std::move(l));
        }
        r.lists = read;
    }
    const QJsonValue now = data.value(QLatin1String("server_now_ms"));
    if (now.isDouble() && now.toDouble() > 0)
        r.serverNowMs = qint64(now.toDouble());
    r.limitReached = data.value(QLatin1String("limit_reached")) == QJsonValue(true);
    return r;
}

// Upserts, deletes and lists are cut separately and then paired by position: 3 upsert batches and
// 1 delete chunk make 3 batches, the first carrying both. List deletions follow in batches of
// their own, after the other changes.
QList<TodoBatch> TodoSyncClient::planBatches(const QList<QJsonObject> &upserts, const QStringList &deletes,
                                             const QStringList &listDeletes, const QList<QJsonObject> &lists)
{
    using namespace TodoSyncLimits;
    QList<QList<QJsonObject>> upsertBatches;
    qint64 bytes = 0;
    for (const QJsonObject &u : upserts) {
        const qint64 size = wireSize(u);
        // Starts a new batch when the count or the size would go over. With a limit of 100 bytes,
        // records of 60, 50 and 30 give {60} and {50, 30}. A record larger than the limit still
        // goes out, in a batch by itself.
        if (upsertBatches.isEmpty() || upsertBatches.last().size() >= upsertsPerBatch || bytes + size > bytesPerBatch) {
            upsertBatches.append(QList<QJsonObject>());
            bytes = 0;
        }
        upsertBatches.last().append(u);
        bytes += size;
    }
    const QList<QStringList> deleteChunks = chunks(deletes, deletesPerBatch);
    const QList<QList<QJsonObject>> listChunks = chunks(lists, listsPerBatch);
    const QList<QStringList> listDeleteChunks = chunks(listDeletes, listsPerBatch);
    const qsizetype n = std::max({upsertBatches.size(), deleteChunks.size(), listChunks.size()});
    QList<TodoBatch> plan;
    for (qsizetype j = 0; j < n; ++j) {
        TodoBatch b;
        if (j < upsertBatches.size())
            b.upserts = upsertBatches[j];
        if (j < deleteChunks.size())
            b.deletes = deleteChunks[j];
        if (j < listChunks.size())
            b.lists = listChunks[j];
        plan.append(b);
    }
    for (const QStringList &chunk : listDeleteChunks) {
        TodoBatch b;
        b.listDeletes = chunk;
        plan.append(b);
    }
    // With nothing to send, one empty batch remains, so a push still asks the server and gets its
    // state back.
    if (plan.isEmpty())
        plan.append(TodoBatch{});
    return plan;
}

QCoro::Task<TodoServerReply> TodoSyncClient::send(TodoBatch batch)
{
    std::exception_ptr failure;
    try {
        const QJsonObject reply = co_await m_transport(QStringLiteral("/v1/todo/sync"), QStringLiteral("POST"), bodyOf(batch));
        co_return TodoServerReply::fromEnvelope(reply);
    } catch (...) {
        failure = std::current_exception();
    }
    // Reached only after a failure, as the try block otherwise ends in `co_return`; `failure` is
    // therefore set.
    throw TodoSyncException::classify(failure);
}

// The arguments are taken by value because the coroutine keeps using them after it suspends, when
// a caller's temporaries would be gone.
QCoro::Task<TodoServerReply> TodoSyncClient::push(QList<QJsonObject> upserts, QStringList deletes, QStringList listDeletes,
                                                  QList<QJsonObject> lists,
                                                  std::function<bool(const QString &)> stillDeleted,
                                                  std::function<bool()> stillValid,
                                                  std::function<void(const QString &, const QString &)> parked)
{
    const QList<TodoBatch> plan = planBatches(upserts, deletes, listDeletes, lists);
    std::optional<TodoServerReply> last;
    QHash<QString, QString> skipped;
    QHash<QString, QString> listSkipped;
    bool limitReached = false;
    for (TodoBatch batch : plan) {
        // Asked again before each batch, since the session can change during an await. Batches
        // already sent are not taken back.
        if (!stillValid())
            throw TodoSyncException(TodoSyncFailure::aborted, QStringLiteral("session changed"));
        // A deletion can be withdrawn while an earlier batch is under way, so each id is checked
        // just before its batch goes out.
        QStringList kept;
        for (const QString &id : batch.deletes)
            if (stillDeleted(id))
                kept.append(id);
        batch.deletes = kept;
        // A batch emptied by that check is skipped once there is a reply; before that it is sent,
        // because its answer brings the server's state.
        if (last && batch.isEmpty())
            continue;
        // Without `parked` a refusal ends the push; with it a refused batch is halved until
        // the records the server refuses stand alone, and the rest still reaches it.
        QList<TodoBatch> work{batch};
        bool firstPart = true;
        while (!work.isEmpty()) {
            TodoBatch part = work.takeFirst();
            // The first part follows straight on the check above. Each later part comes after an
            // await and needs its own.
            if (!std::exchange(firstPart, false) && !stillValid())
                throw TodoSyncException(TodoSyncFailure::aborted, QStringLiteral("session changed"));
            std::optional<TodoSyncException> failure;
            try {
                TodoServerReply reply = co_await send(part);
                // The refusals are gathered over all parts, as a reply speaks just for the records
                // of its own request.
                for (auto it = reply.skipped.begin(); it != reply.skipped.end(); ++it)
                    skipped.insert(it.key(), it.value());
                for (auto it = reply.listSkipped.begin(); it != reply.listSkipped.end(); ++it)
                    listSkipped.insert(it.key(), it.value());
                limitReached = limitReached || reply.limitReached;
                // The latest reply replaces the earlier ones, so the tasks and lists returned are
                // those that came after the last accepted part.
                last = std::move(reply);
            } catch (const TodoSyncException &e) {
                failure = e;
            }
            if (!failure)
                continue;
            if (failure->kind != TodoSyncFailure::rejected || !parked)
                throw *failure;
            // A single record cannot be split further, so it is reported with the server's message
            // and the rest goes on. An empty refused batch also ends here, with nothing to report.
            if (units(part) <= 1) {
                for (const QJsonObject &u : part.upserts)
                    parked(u.value(QLatin1String("todo_ugid")).toString(), failure->message);
                for (const QJsonObject &l : part.lists)
                    parked(l.value(QLatin1String("list_ugid")).toString(), failure->message);
                for (const QString &id : part.deletes + part.listDeletes)
                    parked(id, failure->message);
                continue;
            }
            auto [first, second] = halve(part);
            // Second before first, so the first half is at the front and the order is kept. If the
            // third of 4 records is refused, the requests are 1-4, 1-2, 3-4, 3 (parked) and 4.
            work.prepend(second);
            work.prepend(first);
        }
    }
    // Everything parked: the server's state still comes back.
    if (!last)
        last = co_await pull();
    // The last reply gives the state, while refusals come from all parts. The limit flag is joined
    // with the reply's own because that reply may come from `pull`, which the loop did not count.
    TodoServerReply out = *last;
    out.skipped = skipped;
    out.listSkipped = listSkipped;
    out.limitReached = limitReached || out.limitReached;
    co_return out;
}

QCoro::Task<TodoServerReply> TodoSyncClient::pull()
{
    std::exception_ptr failure;
    try {
        const QJsonObject reply = co_await m_transport(QStringLiteral("/v1/todo"), QStringLiteral("GET"), std::nullopt);
        co_return TodoServerReply::fromEnvelope(reply);
    } catch (...) {
        failure = std::current_exception();
    }
    throw TodoSyncException::classify(failure);
}

// Dirty local tasks are settled first, then the server's fill in the rest. Clean local tasks are
// not copied: they return through the reply, so one that the server no longer lists disappears.
TodoMergeResult mergeTodoReply(const QList<TodoItem> &items, const QStringList &deletes, const TodoServerReply &reply,
                               const QSet<QString> &heldBack, const QHash<QString, qint64> &sentStamps,
                               const QSet<QString> &sentDeletes)
{
    const QHash<QString, QString> skip = lowered(reply.skipped);
    TodoMergeResult result;
    QSet<QString> keptIds;
    QSet<QString> conflicting;
    for (const TodoItem &task : items) {
        if (!task.dirty)
            continue;
        const auto sent = sentStamps.constFind(task.todoUgid);
        // An equal stamp means the server was sent this very edit. If the task was edited again
        // during the request, the stamps differ and the newer edit is kept as still to be sent.
        if (sent != sentStamps.constEnd() && *sent == task.clientUpdatedAtMs) {
            const QString reason = skip.value(task.todoUgid.toLower());
            // A task over the limit stays, still dirty, and is reported. One in conflict is left
            // out, and its id also bars a server copy. Otherwise the local copy goes and the
            // server's takes its place.
            if (reason == QLatin1String("limit")) {
                result.items.append(task);
                keptIds.insert(task.todoUgid);
                result.limitedIds.append(task.todoUgid);
            } else if (reason == QLatin1String("conflict")) {
                conflicting.insert(task.todoUgid);
            }
            continue;
        }
        TodoItem kept = task;
        // This edit outlived a deletion of the same id that was sent or held back, so its stamp is
        // moved past the server's clock. With the server at 1000, a stamp of 990 becomes 1001,
        // while 1005 stays.
        if ((sentDeletes.contains(task.todoUgid) || heldBack.contains(task.todoUgid)) && reply.serverNowMs
            && kept.clientUpdatedAtMs <= *reply.serverNowMs)
            kept.clientUpdatedAtMs = *reply.serverNowMs + 1;
        result.items.append(kept);
        keptIds.insert(kept.todoUgid);
    }
    // Sent deletions are settled; those made since then stay pending.
    for (const QString &id : deletes)
        if (!sentDeletes.contains(id))
            result.deletes.append(id);
    const QSet<QString> pending(result.deletes.begin(), result.deletes.end());
    QSet<QString> taken;
    for (const TodoItem &server : reply.todos) {
        const QString &id = server.todoUgid;
        // Passes over ids already decided above. Without the `pending` test a task deleted during
        // the request would come back; `taken` lets the first of two equal ids win.
        if (keptIds.contains(id) || conflicting.contains(id) || pending.contains(id) || taken.contains(id))
            continue;
        taken.insert(id);
        TodoItem clean = server;
        clean.dirty = false;
        result.items.append(clean);
    }
    return result;
}

TodoListMergeResult mergeTodoListReply(const QList<TodoList> &lists, const QStringList &listDeletes,
                                       const TodoServerReply &reply, const QHash<QString, qint64> &sentListStamps,
                                       const QSet<QString> &sentListDeletes)
{
    TodoListMergeResult result;
    // Nothing was said about lists, so both the lists and their pending deletions stay as they
    // were, even those just sent.
    if (!reply.lists) {
        result.lists = lists;
        result.listDeletes = listDeletes;
        return result;
    }
    const QHash<QString, QString> skip = lowered(reply.listSkipped);
    QSet<QString> blocked;
    QList<TodoList> kept;
    for (const TodoList &list : lists) {
        // Clean lists come back through the reply. Dropping those without an id here is what
        // allows `*l.listUgid` further down.
        if (!list.dirty || !list.listUgid)
            continue;
        const QString &id = *list.listUgid;
        const auto sent = sentListStamps.constFind(id);
        if (sent != sentListStamps.constEnd() && *sent == list.clientUpdatedAtMs) {
            const QString reason = skip.value(id.toLower());
            // Unlike a task, a list over the limit leaves the merged lists and is handed back in
            // `limitedLists`, so the caller has to deal with it. `blocked` keeps out a server copy
            // in this case and in a conflict.
            if (reason == QLatin1String("limit")) {
                blocked.insert(id);
                result.limitedLists.append(list);
            } else if (reason == QLatin1String("conflict")) {
                blocked.insert(id);
            }
            continue;
        }
        kept.append(list);
    }
    for (const QString &id : listDeletes)
        if (!sentListDeletes.contains(id))
            result.listDeletes.append(id);
    const QSet<QString> pending(result.listDeletes.begin(), result.listDeletes.end());
    QSet<QString> placed;
    for (const TodoList &server : *reply.lists) {
        const QString id = *server.listUgid;
        if (blocked.contains(id) || pending.contains(id) || placed.contains(id))
            continue;
        placed.insert(id);
        // The server sets the order, and a newer local edit takes the place of its copy there.
        const auto local = std::find_if(kept.begin(), kept.end(), [&id](const TodoList &l) { return *l.listUgid == id; });
        if (local != kept.end()) {
            result.lists.append(*local);
        } else {
            TodoList clean = server;
            clean.dirty = false;
            result.lists.append(clean);
        }
    }
    // Lists the loop did not place go to the end. If the server sends A, B, C and the device holds
    // a newer B and a new D, the result is A, local B, C, D.
    for (const TodoList &l : kept)
        if (!placed.contains(*l.listUgid))
            result.lists.append(l);
    return result;
}
