#include "features/productivity/todo/todo_sync.h"

#include "services/api.h"
#include "support/run_task.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Weighs exactly `bytes` as the planner counts it. For 100 the text is 91 letters: 99 bytes of
// compact JSON plus the one counted for the upsert. The letter must stay ASCII, or one character
// would take more than one byte.
QJsonObject upsertOfSize(int bytes)
{
    // {"p":"..."} is 8 bytes around the text, and each upsert counts one more.
    QJsonObject o;
    o.insert(QStringLiteral("p"), QString(bytes - 9, QLatin1Char('x')));
    return o;
}

// The number is padded to four digits, so the sixth id is "task-0005", which the halving test
// looks for by that exact text.
QList<QJsonObject> smallUpserts(int n)
{
    QList<QJsonObject> out;
    for (int i = 0; i < n; ++i)
        out.append(QJsonObject{{QStringLiteral("todo_ugid"), QStringLiteral("task-%1").arg(i, 4, 10, QLatin1Char('0'))}});
    return out;
}

// Numbers run from 0 to n - 1, so the last of 501 deletes is "del-500"; the push test relies on
// that one falling into the second batch.
QStringList ids(int n, const char *prefix = "del")
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out.append(QStringLiteral("%1-%2").arg(QLatin1String(prefix)).arg(i));
    return out;
}

QList<QJsonObject> listWires(int n)
{
    QList<QJsonObject> out;
    for (int i = 0; i < n; ++i)
        out.append(QJsonObject{{QStringLiteral("list_ugid"), QStringLiteral("list-%1").arg(i)}});
    return out;
}

QJsonObject envelope(QJsonObject data) { return QJsonObject{{QStringLiteral("data"), data}}; }

// The title starts with "local" where server() writes "server", so after a merge the title tells
// which copy was kept.
TodoItem local(const char *id, qint64 stamp, bool dirty = true)
{
    TodoItem t;
    t.todoUgid = QString::fromLatin1(id);
    t.title = QStringLiteral("local ") + t.todoUgid;
    t.clientUpdatedAtMs = stamp;
    t.dirty = dirty;
    return t;
}

TodoItem server(const char *id)
{
    TodoItem t;
    t.todoUgid = QString::fromLatin1(id);
    t.title = QStringLiteral("server ") + t.todoUgid;
    return t;
}

QStringList idsOf(const QList<TodoItem> &items)
{
    QStringList out;
    for (const TodoItem &t : items)
        out.append(t.todoUgid);
    return out;
}

// A scripted server: answers each request in turn, or throws what the script says.
struct ScriptedTransport {
    QList<QJsonObject> bodies;
    QStringList paths;
    // The default is a well-formed reply without tasks. A test may put in a function that throws,
    // and the client then sees a failed request.
    std::function<QJsonObject(const QJsonObject &)> answer = [](const QJsonObject &) {
        return envelope(QJsonObject{{QStringLiteral("todos"), QJsonArray()}});
    };
    // Path and body are taken by value, so they belong to the coroutine itself. Both are recorded
    // before `answer` runs, because a throw from it would otherwise leave no trace of the request.
    ApiTransport transport()
    {
        return [this](QString path, QString, std::optional<QJsonObject> body) -> QCoro::Task<QJsonObject> {
            paths.append(path);
            bodies.append(body.value_or(QJsonObject()));
            co_return answer(body.value_or(QJsonObject()));
        };
    }
};

} // namespace

TEST(TodoSyncPlan, BatchesKeepToTheirLimits)
{
    struct Shape {
        qsizetype upserts, deletes, lists, listDeletes;
    };
    // Reduces each batch to its four counts, in the order upserts, deletes, lists, list deletes.
    // planBatches takes the last two the other way round: list deletes before lists.
    auto shapes = [](const QList<TodoBatch> &plan) {
        QList<std::tuple<qsizetype, qsizetype, qsizetype, qsizetype>> out;
        for (const TodoBatch &b : plan)
            out.append({b.upserts.size(), b.deletes.size(), b.lists.size(), b.listDeletes.size()});
        return out;
    };
    using S = std::tuple<qsizetype, qsizetype, qsizetype, qsizetype>;
    // With nothing to send there is still one empty batch, not none, so a push without changes
    // makes a request and gets the server's data.
    EXPECT_EQ(shapes(TodoSyncClient::planBatches({}, {}, {}, {})), (QList<S>{{0, 0, 0, 0}}));
    // Upserts are cut at 100 a batch, and the 20 deletes travel with the first batch instead of
    // getting their own.
    EXPECT_EQ(shapes(TodoSyncClient::planBatches(smallUpserts(250), ids(20), {}, {})),
              (QList<S>{{100, 20, 0, 0}, {100, 0, 0, 0}, {50, 0, 0, 0}}));
    // Deletes have a separate, higher limit: 101 fit together, and only the 501st opens a second
    // batch.
    EXPECT_EQ(shapes(TodoSyncClient::planBatches({}, ids(101), {}, {})), (QList<S>{{0, 101, 0, 0}}));
    EXPECT_EQ(shapes(TodoSyncClient::planBatches({}, ids(501), {}, {})), (QList<S>{{0, 500, 0, 0}, {0, 1, 0, 0}}));
    // List deletions come after the last batch of lists, although that batch of 50 has room left.
    EXPECT_EQ(shapes(TodoSyncClient::planBatches({}, {}, ids(3, "ld"), listWires(150))),
              (QList<S>{{0, 0, 100, 0}, {0, 0, 50, 0}, {0, 0, 0, 3}}));
    // A record that is over the size limit by itself is sent alone, neither dropped nor cut. The
    // order is kept as well, so the two small ones around it do not end up together.
    const QList<QJsonObject> around = {upsertOfSize(100), upsertOfSize(600000), upsertOfSize(100)};
    EXPECT_EQ(shapes(TodoSyncClient::planBatches(around, {}, {}, {})), (QList<S>{{1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}}));
    // Sizes adding up to exactly 524,288 bytes share a batch; one byte more does not.
    const QList<QJsonObject> exact = {upsertOfSize(262144), upsertOfSize(262144)};
    EXPECT_EQ(shapes(TodoSyncClient::planBatches(exact, {}, {}, {})), (QList<S>{{2, 0, 0, 0}}));
    const QList<QJsonObject> over = {upsertOfSize(262144), upsertOfSize(262145)};
    EXPECT_EQ(shapes(TodoSyncClient::planBatches(over, {}, {}, {})), (QList<S>{{1, 0, 0, 0}, {1, 0, 0, 0}}));
}

TEST(TodoSyncPlan, ClassifyReadsTheRestFailure)
{
    // The error is taken by its own type through `auto`. make_exception_ptr stores the static type
    // it is given, so a parameter of a base class would slice the error before classify sees it.
    auto kindOf = [](auto error) { return TodoSyncException::classify(std::make_exception_ptr(error)); };
    const TodoSyncException unprocessable = kindOf(ApiException(QStringLiteral("Title too long"), 422));
    EXPECT_EQ(unprocessable.kind, TodoSyncFailure::rejected);
    EXPECT_EQ(unprocessable.message, QStringLiteral("Title too long"));
    EXPECT_EQ(kindOf(ApiException(QStringLiteral("busy"), 503)).kind, TodoSyncFailure::retriable);
    const TodoSyncException late = kindOf(ApiException::timedOut(QStringLiteral("Request timed out")));
    EXPECT_EQ(late.kind, TodoSyncFailure::retriable);
    EXPECT_EQ(late.message, QStringLiteral("Request timed out"));
    EXPECT_EQ(kindOf(ApiException::ofKind(ApiErrorKind::offline, QStringLiteral("No internet connection"))).kind,
              TodoSyncFailure::offline);
    // A refused token is not retried on a timer: it waits for the next one.
    EXPECT_EQ(kindOf(ApiException(QStringLiteral("expired"), 401)).kind, TodoSyncFailure::unauthorized);
    EXPECT_EQ(kindOf(ApiException(QStringLiteral("forbidden"), 403)).kind, TodoSyncFailure::unauthorized);
    EXPECT_EQ(kindOf(std::runtime_error("odd")).message, QStringLiteral("odd"));
    const TodoSyncException aborted(TodoSyncFailure::aborted, QStringLiteral("session changed"));
    EXPECT_EQ(TodoSyncException::classify(std::make_exception_ptr(aborted)).toString(),
              QStringLiteral("TodoSyncException(TodoSyncFailure.aborted, session changed)"));
}

TEST(TodoSyncPlan, RepliesAreReadMemberByMember)
{
    // A missing "data" and one that is an array count alike as no data. The failure is retriable,
    // so a malformed reply does not mark the sent records as rejected.
    for (const char *bad : {R"({})", R"({"data":[]})"}) {
        try {
            TodoServerReply::fromEnvelope(QJsonDocument::fromJson(bad).object());
            ADD_FAILURE() << bad;
        } catch (const TodoSyncException &e) {
            EXPECT_EQ(e.kind, TodoSyncFailure::retriable);
            EXPECT_EQ(e.message, QStringLiteral("no data"));
        }
    }
    // A member of the wrong type fails the whole reply, while a bad entry inside an array, as in
    // the reply below, is just left out.
    EXPECT_THROW(TodoServerReply::fromEnvelope(envelope({{"todos", QJsonObject()}})), std::runtime_error);
    // The server's time has to be a positive number; zero, a negative and a number in quotes leave
    // it unset.
    for (const QJsonValue &now : {QJsonValue(0), QJsonValue(-4), QJsonValue(QStringLiteral("5000"))})
        EXPECT_FALSE(TodoServerReply::fromEnvelope(envelope({{"server_now_ms", now}})).serverNowMs);
    // Of the three tasks one survives: the empty id and the bare 7 are dropped. A skipped entry is
    // filed under tasks or lists by the id it carries, and one with neither goes nowhere. The
    // server's "dirty" is ignored, and a limit_reached of 1 is not the boolean true.
    const TodoServerReply r = TodoServerReply::fromEnvelope(QJsonDocument::fromJson(R"({"data":{
        "todos":[{"todo_ugid":"aaaaaaaa","title":"t","dirty":true},{"todo_ugid":""},7],
        "skipped":[{"todo_ugid":"bbbbbbbb","reason":"limit"},{"list_ugid":"cccccccc"},{"x":1}],
        "server_now_ms":5000,"limit_reached":1}})").object());
    ASSERT_EQ(r.todos.size(), 1);
    EXPECT_FALSE(r.todos[0].dirty);
    EXPECT_EQ(r.skipped.value("bbbbbbbb"), "limit");
    EXPECT_TRUE(r.listSkipped.contains("cccccccc"));
    EXPECT_EQ(r.serverNowMs, 5000);
    EXPECT_FALSE(r.limitReached);
    // Lists that were not mentioned stay unset, which differs from an empty array: the list merge
    // leaves the local lists alone in that case.
    EXPECT_FALSE(r.lists);
}

TEST(TodoMerge, StampsDecideWhatTheServerTook)
{
    TodoServerReply reply;
    // The second "clean" checks that a task the server repeats appears once in the result.
    reply.todos = {server("sent"), server("edited"), server("conflict"), server("later"), server("clean"), server("clean")};
    reply.skipped = {{"CONFLICT", "conflict"}, {"LIMITED", "limit"}};
    reply.serverNowMs = 5000;
    const QList<TodoItem> items = {local("sent", 10), local("edited", 11), local("conflict", 12),
                                   local("limited", 13), local("clean", 1, false), local("restored", 1000)};
    // "gone" was sent as a deletion and leaves the queue; "later" was queued after the request, so
    // it stays queued and hides the server's copy. "edited" was sent with stamp 9 and now has 11,
    // which marks it as changed since. Kept local tasks come first, then the server's in its
    // order.
    const TodoMergeResult m = mergeTodoReply(items, {"gone", "later"}, reply, {},
                                             {{"sent", 10}, {"edited", 9}, {"conflict", 12}, {"limited", 13}},
                                             {"gone", "restored"});
    // Sent unchanged: the server's copy; edited since: ours, still dirty; "limit": ours; the
    // conflicting one takes the server's side; a deleted task stays gone.
    EXPECT_EQ(idsOf(m.items), (QStringList{"edited", "limited", "restored", "sent", "clean"}));
    EXPECT_EQ(m.items[0].title, "local edited");
    EXPECT_TRUE(m.items[0].dirty);
    EXPECT_EQ(m.items[3].title, "server sent");
    EXPECT_FALSE(m.items[3].dirty);
    EXPECT_EQ(m.limitedIds, QStringList{"limited"});
    EXPECT_EQ(m.deletes, QStringList{"later"});
    // Restored while its deletion travelled: newer than that deletion.
    EXPECT_EQ(m.items[2].clientUpdatedAtMs, 5001);
    EXPECT_TRUE(m.items[2].dirty);
}

TEST(TodoMerge, ListsFollowTheServerOrderAndDropRefusedOnes)
{
    auto list = [](const char *id, qint64 stamp, bool dirty) {
        TodoList l;
        l.listUgid = QString::fromLatin1(id);
        l.name = QString::fromLatin1(id);
        l.clientUpdatedAtMs = stamp;
        l.dirty = dirty;
        return l;
    };
    // A reply that says nothing of lists changes neither the lists nor the queued list deletions.
    TodoServerReply none;
    const TodoListMergeResult untouched = mergeTodoListReply({list("a", 1, true)}, {"x"}, none, {}, {});
    EXPECT_EQ(untouched.lists.size(), 1);
    EXPECT_EQ(untouched.listDeletes, QStringList{"x"});

    TodoServerReply reply;
    reply.lists = QList<TodoList>{list("b", 1, false), list("a", 1, false), list("gone", 1, false), list("b", 2, false)};
    reply.listSkipped = {{"FULL", "limit"}};
    // "a" was sent at 4 and is now at 5, so the local copy wins but takes the server's place in
    // the order. "full" is unchanged since it was sent and was refused, so it moves to the limited
    // ones. "new" was not sent and goes to the end. "stale" is clean and unknown to the server, so
    // it is dropped, as is the second "b".
    const TodoListMergeResult m = mergeTodoListReply(
        {list("a", 5, true), list("full", 3, true), list("new", 4, true), list("stale", 1, false)}, {"gone"}, reply,
        {{"full", 3}, {"a", 4}}, {});
    QStringList order;
    for (const TodoList &l : m.lists)
        order.append(*l.listUgid);
    EXPECT_EQ(order, (QStringList{"b", "a", "new"}));
    EXPECT_TRUE(m.lists[1].dirty) << "edited after it was sent";
    ASSERT_EQ(m.limitedLists.size(), 1);
    EXPECT_EQ(*m.limitedLists[0].listUgid, "full");
}

TEST(TodoSyncPush, SendsBatchesInOrderAndStopsWhenTheSessionChanges)
{
    ScriptedTransport server;
    TodoSyncClient client(server.transport());
    TodoServerReply r = runTask(client.push({}, {}, {}, {}, [](const QString &) { return true; }, [] { return true; }));
    ASSERT_EQ(server.bodies.size(), 1);
    EXPECT_EQ(server.paths[0], "/v1/todo/sync");
    // Empty upserts and deletes are still written, while the list members are left out when there
    // are no lists to send.
    EXPECT_EQ(server.bodies[0], (QJsonObject{{"upserts", QJsonArray()}, {"deletes", QJsonArray()}}));

    // Every delete of the second batch undone meanwhile: that batch is not sent.
    server.bodies.clear();
    // This plans two batches: 100 upserts with 500 deletes, then "del-500" alone. The callback is
    // asked about each id, and refusing that one empties the second batch.
    runTask(client.push(smallUpserts(100), ids(501), {}, {}, [](const QString &id) { return id != "del-500"; },
                        [] { return true; }));
    EXPECT_EQ(server.bodies.size(), 1);

    server.bodies.clear();
    int asked = 0;
    try {
        // 150 upserts make batches of 100 and 50. The session check passes once and then fails, so
        // the first batch is delivered and the second is held back.
        runTask(client.push(smallUpserts(150), {}, {}, {}, [](const QString &) { return true; }, [&] { return ++asked < 2; }));
        ADD_FAILURE() << "no failure";
    } catch (const TodoSyncException &e) {
        EXPECT_EQ(e.kind, TodoSyncFailure::aborted);
        EXPECT_EQ(e.message, "session changed");
    }
    EXPECT_EQ(server.bodies.size(), 1);
}

TEST(TodoSyncPush, ARefusedBatchIsHalvedDownToTheRefusedRecord)
{
    ScriptedTransport server;
    // The refusal covers the whole request, as one bad record spoils all those sent with it. The
    // client can find the culprit only by sending smaller parts.
    server.answer = [](const QJsonObject &body) -> QJsonObject {
        for (const QJsonValue &u : body.value("upserts").toArray())
            if (u.toObject().value("todo_ugid") == QJsonValue("task-0005"))
                throw ApiException(QStringLiteral("bad record"), 422);
        return envelope(QJsonObject{{QStringLiteral("todos"), QJsonArray()}});
    };
    TodoSyncClient client(server.transport());
    QStringList parked;
    // Halving eight gives 0–3 and 4–7, then 4–5 and 6–7, then 4 and 5, until the refused record
    // stands alone and is parked.
    runTask(client.push(smallUpserts(8), {}, {}, {}, [](const QString &) { return true; }, [] { return true; },
                        [&](const QString &id, const QString &) { parked.append(id); }));
    EXPECT_EQ(parked, QStringList{"task-0005"});
    // Counts the records in requests that were accepted. Seven means that each good record got
    // through exactly once; a part sent twice would raise the sum.
    int delivered = 0;
    for (const QJsonObject &b : server.bodies) {
        bool refused = false;
        for (const QJsonValue &u : b.value("upserts").toArray())
            refused = refused || u.toObject().value("todo_ugid") == QJsonValue("task-0005");
        if (!refused)
            delivered += int(b.value("upserts").toArray().size());
    }
    EXPECT_EQ(delivered, 7);

    // Without a place to park them, a refusal ends the push as before.
    EXPECT_THROW(runTask(client.push(smallUpserts(8), {}, {}, {}, [](const QString &) { return true; }, [] { return true; })),
                 TodoSyncException);
}
