#include "features/productivity/todo/todo_provider.h"

#include "platform/preferences.h"
#include "services/api.h"
#include "services/session.h"
#include "support/fake_clock.h"
#include "support/run_task.h"
#include "support/test_env.h"
#include "support/test_session.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

namespace {


// The server as the provider sees it: every request logged; an answer or a failure per call;
// a held request waits until the test lets it go.
struct Server {
    // A call without a body is logged with an empty object, so tests can look up its keys without
    // asking first.
    struct Request {
        QString path;
        QJsonObject body;
    };
    // In the order the calls came. load() empties it, so index 0 is then the first request a test
    // itself caused.
    QList<Request> requests;
    // What it holds: the tasks and lists sent, less the deleted ones; it answers them whole.
    QList<QJsonObject> tasks;
    QList<QJsonObject> lists;
    // Applies a request to the held records and answers with all of them. A request with no
    // changes therefore works as a plain read.
    QJsonObject keep(const Request &r)
    {
        // An id sent again replaces its old copy and moves to the end, so no id is held twice.
        // Deletions run after the upserts, so an id in both ends up gone.
        auto merge = [](QList<QJsonObject> &held, const QJsonArray &sent, const QJsonArray &gone, const char *key) {
            for (const QJsonValue &v : sent) {
                const QString id = v.toObject().value(QLatin1String(key)).toString();
                held.removeIf([&](const QJsonObject &o) { return o.value(QLatin1String(key)).toString() == id; });
                held.append(v.toObject());
            }
            for (const QJsonValue &v : gone)
                held.removeIf([&](const QJsonObject &o) { return o.value(QLatin1String(key)) == v; });
        };
        merge(tasks, r.body.value("upserts").toArray(), r.body.value("deletes").toArray(), "todo_ugid");
        merge(lists, r.body.value("lists").toArray(), r.body.value("list_deletes").toArray(), "list_ugid");
        QJsonArray t;
        for (const QJsonObject &o : tasks)
            t.append(o);
        QJsonArray l;
        for (const QJsonObject &o : lists)
            l.append(o);
        return QJsonObject{{"data", QJsonObject{{"todos", t}, {"lists", l}}}};
    }
    // Tests put a failing or altered answer here and later restore keep(). The default holds a
    // pointer to this object, so the server has to stay where it was built.
    std::function<QJsonObject(const Request &)> answer = [this](const Request &r) { return keep(r); };
    // While set, each request stops at this completer until a test completes it.
    std::optional<Completer<bool>> hold;

    // The returned function points back to this server, which must therefore outlive any provider
    // using it.
    ApiTransport transport()
    {
        return [this](QString path, QString, std::optional<QJsonObject> body) -> QCoro::Task<QJsonObject> {
            Request r{path, body.value_or(QJsonObject())};
            // Logged before the wait, so a test can see that a held request is on its way.
            requests.append(r);
            if (hold) {
                // The coroutine keeps its own copy while suspended and does not depend on the
                // member staying set.
                const Completer<bool> wait = *hold;
                co_await wait.wait();
            }
            // The answer is picked after the wait, so one set during the hold applies. An
            // exception from it reaches the provider as a failed call.
            co_return answer(r);
        };
    }
    // The task ids request i sent, in their order; empty when it carried no upserts.
    QStringList upsertIds(int i) const
    {
        QStringList out;
        for (const QJsonValue &u : requests[i].body.value("upserts").toArray())
            out.append(u.toObject().value("todo_ugid").toString());
        return out;
    }
};

class TodoProviderTest : public ::testing::Test
{
protected:
    void SetUp() override { TestSession::signIn(); }

    // Loaded, with its first (forced) sync done.
    void load()
    {
        runTask(todo.ensureLoaded());
        settle();
        server.requests.clear();
    }
    // Waits for a running sync only. A sync that waits on a timer needs the clock moved first. The
    // pump afterwards delivers what the sync left in the event loop.
    void settle() { TestEnv::waitUntil([this] { return !todo.syncing(); }); TestEnv::pump(); }
    // A missing cache reads as an empty object, so a lookup in it gives an empty list.
    QJsonObject stored() const
    {
        return QJsonDocument::fromJson(Preferences::instance().getString(TodoRepository::cacheKey).value_or(QString()).toUtf8()).object();
    }

    // Order matters here: the clock and the server are built before the provider that uses them
    // and destroyed after it.
    FakeClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0))};
    Server server;
    TodoProvider todo{server.transport()};
};

} // namespace

TEST_F(TodoProviderTest, AddingPlacesTasksAndRenumbersAFullList)
{
    load();
    QSignalSpy changed(&todo, &TodoProvider::changed);
    // A title of spaces alone is empty once cleaned, so there is no task and no signal.
    EXPECT_FALSE(todo.add(QStringLiteral("   ")));
    EXPECT_EQ(changed.count(), 0);
    // The title is trimmed and its inner spaces reduced to one. An invalid label or an unknown
    // list does not stop the add; the task just goes without it.
    const TodoItem first = *todo.add(QStringLiteral("  Read   chapter 3 "), std::nullopt, QStringLiteral("bad"),
                                     QStringLiteral("no-such-list"));
    EXPECT_EQ(first.title, "Read chapter 3");
    EXPECT_FALSE(first.listUgid);
    EXPECT_FALSE(first.labelUgid);
    EXPECT_EQ(first.sortOrder, 1024);
    EXPECT_TRUE(first.dirty);
    EXPECT_EQ(changed.count(), 1);

    // The last active task at the ceiling: the list is renumbered and the new one follows.
    todo.add(QStringLiteral("two"));
    const TodoItem third = *todo.add(QStringLiteral("three"));
    // Undo puts the given copy in place of the task, which serves here to set a sort order that
    // plain adds would take very long to reach.
    todo.undo([&] {
        TodoItem t = third;
        t.sortOrder = 1000000;
        return t;
    }());
    const TodoItem fourth = *todo.add(QStringLiteral("four"));
    QList<qint64> keys;
    for (const TodoItem &t : todo.activeIn(std::nullopt))
        keys.append(t.sortOrder);
    // A further step of 1024 would give 1001024, past the ceiling, so the four tasks are spread
    // anew as 1 to 4 times 1024.
    EXPECT_EQ(keys, (QList<qint64>{1024, 2048, 3072, 4096}));
    EXPECT_EQ(fourth.sortOrder, 4096);
    // Only the task whose key changed takes the renumbering's stamp.
    EXPECT_EQ(todo.byId(third.todoUgid)->clientUpdatedAtMs, fourth.clientUpdatedAtMs);
    EXPECT_EQ(todo.byId(first.todoUgid)->clientUpdatedAtMs, first.clientUpdatedAtMs);
}

TEST_F(TodoProviderTest, OperationsAnswerTheCopyTheirUndoNeeds)
{
    load();
    const TodoItem t = *todo.add(QStringLiteral("essay"));
    EXPECT_FALSE(todo.remove(QStringLiteral("unknown-id")));
    const TodoItem removed = *todo.remove(t.todoUgid);
    EXPECT_TRUE(todo.pendingDeletes().contains(t.todoUgid));
    // The restored task needs a stamp newer than the removed copy's and must leave the pending
    // deletions, or the next sync would still send its removal.
    todo.undo(removed);
    const TodoItem back = *todo.byId(t.todoUgid);
    EXPECT_GT(back.clientUpdatedAtMs, removed.clientUpdatedAtMs);
    EXPECT_FALSE(todo.pendingDeletes().contains(t.todoUgid));

    ASSERT_TRUE(todo.skip(t.todoUgid));
    EXPECT_FALSE(todo.skip(t.todoUgid));
    EXPECT_FALSE(todo.setCompleted(t.todoUgid, true)) << "a skipped task counts as completed";
    // Gives the list a second task, so that the reopened one can be seen to go to the end.
    todo.add(QStringLiteral("other"));
    ASSERT_TRUE(todo.setCompleted(t.todoUgid, false));
    const TodoItem reopened = *todo.byId(t.todoUgid);
    EXPECT_FALSE(reopened.isSkipped || reopened.completedAtMs);
    EXPECT_EQ(todo.activeIn(std::nullopt).last().todoUgid, t.todoUgid);

    // An impossible date counts as no date. With none set, 30 February changes nothing and answers
    // false; after 5 March, nonsense clears the date and answers true.
    EXPECT_FALSE(todo.setDueDate(t.todoUgid, QStringLiteral("2026-02-30")));
    ASSERT_TRUE(todo.setDueDate(t.todoUgid, QStringLiteral("2026-03-05")));
    EXPECT_TRUE(todo.setDueDate(t.todoUgid, QStringLiteral("nonsense")));
    EXPECT_FALSE(todo.byId(t.todoUgid)->dueDate);

    QSignalSpy changed(&todo, &TodoProvider::changed);
    todo.updateItem(t.todoUgid, std::nullopt, std::nullopt, 0, QStringLiteral(" essay\t"));
    EXPECT_EQ(changed.count(), 0) << "the same title after cleaning";
    // Moving a task onto its own place and moving from an index outside the list both do nothing
    // and send no signal.
    todo.reorder(0, 0, std::nullopt);
    todo.reorder(7, 0, std::nullopt);
    EXPECT_EQ(changed.count(), 0);
    // A target past the end means the end: other, essay becomes essay, other.
    todo.reorder(0, 99, std::nullopt);
    EXPECT_EQ(todo.activeIn(std::nullopt).last().title, "other");
}

TEST_F(TodoProviderTest, ClearingComesBackOnceAndAfterASyncAsNewWork)
{
    load();
    const TodoItem a = *todo.add(QStringLiteral("a"));
    const TodoItem b = *todo.add(QStringLiteral("b"));
    EXPECT_EQ(todo.clearAll({QStringLiteral("nothing")}), 0);
    EXPECT_EQ(todo.clearAll({a.todoUgid, b.todoUgid}), 2);
    // The deletion has not been sent, so the task returns with its old stamp and all else equal.
    todo.undoClearAll();
    EXPECT_EQ(*todo.byId(a.todoUgid), a) << "not sent yet: back exactly as it was";
    // The first undo used up the cleared tasks; a second one must not add them again.
    todo.undoClearAll();
    EXPECT_EQ(todo.items().size(), 2);

    todo.clearAll({a.todoUgid});
    // Now the server has been told of the deletion. The old stamp would be older than that, so the
    // undo below has to return the task as a new, dirty change.
    runTask(todo.syncNow(true));
    settle();
    ASSERT_FALSE(server.requests.isEmpty());
    todo.undoClearAll();
    const TodoItem again = *todo.byId(a.todoUgid);
    EXPECT_TRUE(again.dirty);
    EXPECT_GT(again.clientUpdatedAtMs, a.clientUpdatedAtMs);
}

TEST_F(TodoProviderTest, ListsNeedTheServerFirstAndTheirTasksStayOnDeletion)
{
    EXPECT_FALSE(todo.createList(QStringLiteral("Exams"), QStringLiteral("general:tasks"))) << "before any reply with lists";
    load();
    // The name is trimmed, and an icon that is not valid falls back to general:tasks.
    const TodoList exams = *todo.createList(QStringLiteral(" Exams "), QStringLiteral("NOT AN ICON"));
    EXPECT_EQ(exams.icon, "general:tasks");
    // The second entry is the built-in one, which stands first and has no id.
    EXPECT_EQ(todo.lists().size(), 2);
    EXPECT_FALSE(todo.lists()[0].listUgid);
    const TodoItem t = *todo.add(QStringLiteral("revise"), std::nullopt, std::nullopt, exams.listUgid);
    todo.selectList(TodoSurface::page, exams.listUgid);
    EXPECT_EQ(todo.selectedListFor(TodoSurface::page), exams.listUgid);

    // Deleting a list leaves its task without a list, clears the selection that pointed to it and
    // queues the deletion for the server.
    todo.deleteList(*exams.listUgid);
    const TodoItem moved = *todo.byId(t.todoUgid);
    EXPECT_FALSE(moved.listUgid);
    EXPECT_FALSE(todo.selectedListFor(TodoSurface::page));
    EXPECT_EQ(todo.pendingListDeletes(), QStringList{*exams.listUgid});
    // The selection is written on the cache's worker: what it stored once it has.
    todo.flushWrites();
    const std::optional<QString> stored = Preferences::instance().getString(TodoRepository::selectionKey);
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->contains(*exams.listUgid));
}

TEST_F(TodoProviderTest, ABurstOfChangesSyncsOnce1500msAfterTheLast)
{
    load();
    for (int i = 0; i < 5; ++i) {
        todo.add(QStringLiteral("task %1").arg(i));
        clock.advance(200);
    }
    // 1000 ms after the first add nothing has gone out, as each add starts the wait again.
    EXPECT_TRUE(server.requests.isEmpty());
    // The loop ended 200 ms after the last add, so this makes 1499 ms, and the single millisecond
    // below completes the 1500.
    clock.advance(1299);
    EXPECT_TRUE(server.requests.isEmpty());
    clock.advance(1);
    settle();
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.upsertIds(0).size(), 5);
    // Taken by the server: clean and stored so.
    for (const TodoItem &t : todo.items())
        EXPECT_FALSE(t.dirty);
    todo.flushWrites();
    EXPECT_FALSE(stored().value("items").toArray()[0].toObject().value("dirty").toBool());

    // Within 15 s nothing to send costs nothing; forced, it pulls.
    clock.advance(10000);
    runTask(todo.syncNow());
    EXPECT_EQ(server.requests.size(), 1);
    // The same moment with force set: the request goes out although there is nothing to send.
    runTask(todo.syncNow(true));
    settle();
    ASSERT_EQ(server.requests.size(), 2);
    EXPECT_EQ(server.requests[1].path, "/v1/todo");
}

TEST_F(TodoProviderTest, FailuresBackOffAndOneRetryTimerWaits)
{
    load();
    server.answer = [](const Server::Request &) -> QJsonObject { throw ApiException(QStringLiteral("busy"), 503); };
    DiagCapture log;
    QList<qint64> waits;
    todo.add(QStringLiteral("x"));
    for (int i = 0; i < 6; ++i) {
        const qint64 before = clock.nowMs();
        // Moves the clock to the moment the retry is due. The first round has no retry time and
        // stays where it is; the max keeps the clock from going back.
        clock.setNow(QDateTime::fromMSecsSinceEpoch(std::max(before, todo.retryAtMs().value_or(before))));
        runTask(todo.syncNow(true));
        settle();
        waits.append((*todo.retryAtMs() - clock.nowMs()) / 1000);
    }
    // The wait doubles from 2 s, and the fifth, which would be 32, stops at 30.
    EXPECT_EQ(waits, (QList<qint64>{2, 4, 8, 16, 30, 30}));
    EXPECT_TRUE(log.contains("[Todo] sync failed: TodoSyncException(TodoSyncFailure.retriable, busy)"));

    // Triggers during the wait arm one timer, which runs the sync when it is due.
    const int sent = int(server.requests.size());
    // 5 s into the 30 s wait two more triggers send nothing. The 25 s below complete it, and
    // exactly one request follows.
    clock.advance(5000);
    runTask(todo.syncNow());
    runTask(todo.syncNow());
    EXPECT_EQ(server.requests.size(), sent);
    server.answer = [this](const Server::Request &r) { return server.keep(r); };
    clock.advance(25000);
    settle();
    EXPECT_EQ(server.requests.size(), sent + 1);
    // One success clears the count, so a later failure would start again from the short wait.
    EXPECT_EQ(todo.failures(), 0);

    // A refusal waits 30 s and does not count as a failure.
    todo.add(QStringLiteral("y"));
    server.answer = [](const Server::Request &) -> QJsonObject { throw ApiException(QStringLiteral("no"), 422); };
    runTask(todo.syncNow(true));
    settle();
    EXPECT_EQ(*todo.retryAtMs() - clock.nowMs(), 30000);
    EXPECT_EQ(todo.failures(), 0);
}

TEST_F(TodoProviderTest, AnExpiredTokenWaitsForTheNextOne)
{
    load();
    server.answer = [](const Server::Request &) -> QJsonObject { throw ApiException(QStringLiteral("expired"), 401); };
    todo.add(QStringLiteral("x"));
    runTask(todo.syncNow(true));
    settle();
    const qsizetype sent = server.requests.size();
    // Waiting does not help an expired token, so no retry is set, and even a forced sync two
    // minutes later sends nothing.
    EXPECT_FALSE(todo.retryAtMs());
    clock.advance(120000);
    runTask(todo.syncNow(true));
    EXPECT_EQ(server.requests.size(), sent);
    server.answer = [this](const Server::Request &r) { return server.keep(r); };
    TestSession::signIn(); // a fresh token for the same account
    // The added letter makes the token differ from the refused one; a changed token is what lets
    // the sync run again.
    Session::set(TestSession::token() + QStringLiteral("x"), TestSession::kDeviceId);
    runTask(todo.syncNow(true));
    settle();
    EXPECT_EQ(server.requests.size(), sent + 1);
}

TEST_F(TodoProviderTest, ARecordRefusedTwiceIsParkedAndTheRestFlows)
{
    load();
    const TodoItem bad = *todo.add(QStringLiteral("bad"));
    for (int i = 0; i < 3; ++i)
        todo.add(QStringLiteral("good %1").arg(i));
    // Refuses any batch that holds the bad task, so the good ones get through only when they are
    // sent without it.
    server.answer = [&](const Server::Request &r) -> QJsonObject {
        for (const QJsonValue &u : r.body.value("upserts").toArray())
            if (u.toObject().value("todo_ugid").toString() == bad.todoUgid)
                throw ApiException(QStringLiteral("refused"), 422);
        return server.keep(r);
    };
    DiagCapture log;
    runTask(todo.syncNow(true));
    settle();
    EXPECT_EQ(todo.retryAtMs().value_or(0) - clock.nowMs(), 30000) << "the first refusal waits";
    clock.advance(30000);
    settle();
    // After the second refusal the bad task alone is still dirty; the three good ones were taken.
    for (const TodoItem &t : todo.items())
        EXPECT_EQ(t.dirty, t.todoUgid == bad.todoUgid) << t.title.toStdString();
    EXPECT_TRUE(log.contains("[Todo] sync refused a record, kept until it changes: " + bad.todoUgid));

    // Parked: not sent again until it is edited.
    server.requests.clear();
    clock.advance(20000);
    runTask(todo.syncNow(true));
    settle();
    // With the bad task parked there is nothing to send, so the forced sync makes one plain read.
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.requests[0].path, "/v1/todo");
    server.answer = [this](const Server::Request &r) { return server.keep(r); };
    // The edit ends the parking, and the task is sent again by itself.
    todo.updateItem(bad.todoUgid, std::nullopt, std::nullopt, 0, QStringLiteral("better"));
    runTask(todo.syncNow(true));
    settle();
    EXPECT_EQ(server.upsertIds(int(server.requests.size()) - 1), QStringList{bad.todoUgid});
}

TEST_F(TodoProviderTest, ARestoredTaskWaitsUntilItsDeletionIsSettled)
{
    load();
    const TodoItem t = *todo.add(QStringLiteral("restore me"));
    runTask(todo.syncNow(true));
    settle();
    const TodoItem removed = *todo.remove(t.todoUgid);
    // The deletion is sent but the call fails, so the provider cannot know whether the server
    // carried it out. That is why the id is both pending and among the sent ones.
    server.answer = [](const Server::Request &) -> QJsonObject { throw ApiException(QStringLiteral("busy"), 503); };
    runTask(todo.syncNow(true));
    settle();
    EXPECT_TRUE(todo.pendingDeletes().contains(t.todoUgid));
    EXPECT_TRUE(todo.sentDeletes().contains(t.todoUgid));

    todo.undo(removed);
    server.requests.clear();
    // The server's time is put 60 s ahead of the local clock, to see which of them the restored
    // task's stamp follows.
    server.answer = [this](const Server::Request &r) {
        QJsonObject reply = server.keep(r);
        QJsonObject data = reply.value("data").toObject();
        data.insert("server_now_ms", Clock::instance().nowMs() + 60000);
        return QJsonObject{{"data", data}};
    };
    // Passes the 2 s wait that the one failure brought.
    clock.advance(2000);
    runTask(todo.syncNow(true));
    settle();
    // First the held-back run settles the deletion, then the rerun sends the task, newer than it.
    ASSERT_GE(server.requests.size(), 2);
    EXPECT_TRUE(server.upsertIds(0).isEmpty());
    EXPECT_EQ(server.upsertIds(1), QStringList{t.todoUgid});
    // The stamp must be at least the server's time; one taken from the local clock would fall 60 s
    // short of it.
    EXPECT_GT(server.requests[1].body.value("upserts").toArray()[0].toObject().value("client_updated_at_ms").toInteger(),
              clock.nowMs() + 60000 - 1);
}

TEST_F(TodoProviderTest, SigningOutMidRunKeepsNothingOfTheReply)
{
    load();
    todo.add(QStringLiteral("old account"));
    server.hold = Completer<bool>();
    server.answer = [](const Server::Request &) {
        QJsonObject task{{"todo_ugid", "server-task-1"}, {"title", "from the old account"}};
        return QJsonObject{{"data", QJsonObject{{"todos", QJsonArray{task}}}}};
    };
    auto run = todo.syncNow(true);
    // Signing out must fall while the request is open, and the log shows that it has reached the
    // server.
    TestEnv::waitUntil([&] { return !server.requests.isEmpty(); });
    todo.resetForLogout();
    // The cache now belongs to the next account, so a late write from the old run would replace
    // this item and show in the checks below.
    Preferences::instance().setString(TodoRepository::cacheKey, QStringLiteral(R"({"items":[{"todo_ugid":"next-acct-1"}]})"));
    server.hold->complete(true);
    runTask(std::move(run));
    // Gives such a late write a chance to happen before the cache is read.
    TestEnv::pump(10);
    EXPECT_TRUE(todo.items().isEmpty());
    EXPECT_EQ(stored().value("items").toArray().size(), 1);
    EXPECT_EQ(stored().value("items").toArray()[0].toObject().value("todo_ugid"), "next-acct-1");
}

TEST_F(TodoProviderTest, TasksAddedBeforeTheLoadSurviveIt)
{
    Preferences::instance().setString(TodoRepository::cacheKey,
                                      QStringLiteral(R"({"items":[{"todo_ugid":"stored-task-1","title":"stored","sort_order":1024}],"deletes":["d1"]})"));
    const TodoItem early = *todo.add(QStringLiteral("early"));
    // The write the add queued must not land on the stored cache before it is read.
    TestEnv::pump(5);
    // The reply lists everything the server holds, so the stored task has to be in it as well.
    server.tasks = {QJsonObject{{"todo_ugid", "stored-task-1"}, {"title", "stored"}, {"sort_order", 1024}}};
    runTask(todo.ensureLoaded());
    settle();
    ASSERT_EQ(todo.items().size(), 2);
    // The stored task comes first with its sort order of 1024, and the early one follows it.
    EXPECT_EQ(todo.items()[0].todoUgid, "stored-task-1");
    EXPECT_EQ(todo.items()[1].todoUgid, early.todoUgid);
    todo.flushWrites();
    EXPECT_EQ(stored().value("items").toArray().size(), 2);
    // The load ended with a sync carrying both the early task and the stored deletion.
    ASSERT_FALSE(server.requests.isEmpty());
    EXPECT_TRUE(server.upsertIds(0).contains(early.todoUgid));
    EXPECT_EQ(server.requests[0].body.value("deletes").toArray(), QJsonArray{QStringLiteral("d1")});
}

TEST_F(TodoProviderTest, TheLastChangesReachTheDiskWhenTheStateObjectGoesAtQuit)
{
    // A slow disk: each write of the cache takes 400 ms on the store's worker.
    TodoRepository::setWriteHook([](const TodoSnapshot &) { QThread::msleep(400); });
    QStringList made;
    {
        // Lives in its own block, so its destructor runs before the cache is read below.
        TodoProvider leaving(server.transport());
        runTask(leaving.ensureLoaded());
        TestEnv::waitUntil([&] { return !leaving.syncing(); });
        made << leaving.add(QStringLiteral("handed to the disk"))->todoUgid;
        // The write is under way while the page goes on; the next change is queued behind it.
        QElapsedTimer turn;
        turn.start();
        TestEnv::pump(5);
        // Less than the 400 ms of one write, so the write is not being done on this thread.
        EXPECT_LT(turn.elapsed(), 400) << "the write held the turn of the loop";
        made << leaving.add(QStringLiteral("made just before quitting"))->todoUgid;
    }
    // The hook is static and would slow the writes of later tests. It is cleared after the block,
    // so it still holds for the provider's last writes.
    TodoRepository::setWriteHook(nullptr);
    QStringList kept;
    for (const QJsonValue &t : stored().value("items").toArray())
        kept << t.toObject().value("todo_ugid").toString();
    // Both tasks in their order: the destructor had to wait for the write under way and for the
    // one queued behind it.
    EXPECT_EQ(kept, made);
}
