// The todo lists on the server model: stamps decide, limits refuse, deletions stay deleted
// until a newer copy comes, and two devices end with the same tasks.
#include "server/model/clock_part.h"
#include "server/model/todo_part.h"

#include "features/productivity/todo/todo_sync.h"
#include "services/api.h"
#include "support/run_task.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// A fixed moment in UTC makes the server's time an exact number to compare with. In milliseconds
// it is far above the small stamps such as 5 or 100 used below, which therefore count as long
// past.
const QDateTime kStart(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

// Builds a task as the wire carries it. The sort_order is the same for each task made here, so it
// cannot be what orders the titles in the checks below.
QJsonObject task(const QString &id, qint64 stamp, const QString &title = QStringLiteral("Essay"))
{
    return QJsonObject{{"todo_ugid", id}, {"title", title}, {"client_updated_at_ms", stamp}, {"sort_order", 1024}};
}

class TodoPartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model.addSession("token-ana", "ana");
        model.addSession("token-ben", "ben");
        clock.set(kStart);
    }
    // Hands the request straight to the model, with no socket between. The token is put together
    // from the name in `who`, so it must be one of the accounts that SetUp signed in.
    HttpResponse raw(const QString &method, const QString &path, const QJsonObject &body = {}, const QString &who = "ana")
    {
        HttpRequest r;
        r.method = method;
        r.path = path;
        r.target = path;
        r.headers = {{"Authorization", "Bearer token-" + who}};
        if (method != "GET")
            r.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
        return model.handle(r);
    }
    // Posts one sync and returns the reply's data member. Keys in `extra` travel beside the two
    // arrays, but its own "upserts" or "deletes" would be overwritten. The status is checked with
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    QJsonObject sync(QJsonArray upserts, QJsonArray deletes = {}, QJsonObject extra = {}, const QString &who = "ana")
    {
        extra.insert("upserts", upserts);
        extra.insert("deletes", deletes);
        const HttpResponse reply = raw("POST", "/v1/todo/sync", extra, who);
        EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
        return QJsonDocument::fromJson(reply.body).object().value("data").toObject();
    }
    static QStringList titles(const QJsonObject &data)
    {
        QStringList out;
        for (const QJsonValue &t : data.value("todos").toArray())
            out << t.toObject().value("title").toString();
        return out;
    }
    // A device: the sync client on the model, as the app sends it.
    ApiTransport device(const QString &who)
    {
        // The lambda is a coroutine: its parameters are copied into the coroutine's frame, while
        // `this` and `who` stay in the closure. The transport must therefore outlive the tasks it
        // starts.
        return [this, who](QString path, QString method, std::optional<QJsonObject> body) -> QCoro::Task<QJsonObject> {
            const HttpResponse reply = raw(method, path, body.value_or(QJsonObject()), who);
            // Other statuses become an exception here, so a device sees a refusal as a thrown
            // ApiException and not as an odd reply.
            if (reply.status != 200)
                throw ApiException(QString::fromUtf8(reply.body), reply.status);
            co_return QJsonDocument::fromJson(reply.body).object();
        };
    }

    ServerModel model;
    // Members are initialised in the order of their declaration, so the model must stay above the
    // references taken from it.
    ClockPart &clock = model.use<ClockPart>();
    TodoPart &todos = model.use<TodoPart>();
};

} // namespace

TEST_F(TodoPartTest, TheNewerStampWinsAndAnOlderOneIsAConflict)
{
    sync({task("task-0001", 100, "first")});
    // One request is taken in part: 90 loses against the stored 100, while the second task is
    // accepted with a stamp of 5, since stamps are compared per task and not across the list.
    QJsonObject data = sync({task("task-0001", 90, "older"), task("TASK-0002", 5, "second")});
    EXPECT_EQ(titles(data), (QStringList{"first", "second"}));
    ASSERT_EQ(data.value("skipped").toArray().size(), 1);
    EXPECT_EQ(data.value("skipped").toArray()[0].toObject(), (QJsonObject{{"todo_ugid", "task-0001"}, {"reason", "conflict"}}));
    EXPECT_EQ(data.value("server_now_ms").toInteger(), kStart.toMSecsSinceEpoch());
    data = sync({task("task-0001", 101, "edited")});
    EXPECT_EQ(titles(data), (QStringList{"edited", "second"}));
    // Ids meet without regard to case; another account sees nothing of it.
    EXPECT_EQ(titles(sync({task("task-0002", 6, "second again")})), (QStringList{"edited", "second again"}));
    EXPECT_TRUE(titles(sync({}, {}, {}, "ben")).isEmpty());
    // What the server cannot keep is refused as the app expects.
    EXPECT_EQ(raw("POST", "/v1/todo/sync", {{"upserts", QJsonObject()}}).status, 400);
}

TEST_F(TodoPartTest, ADeletionHoldsUntilANewerCopyComes)
{
    sync({task("task-0001", 100)});
    // An entry in "deletes" is a bare id without a stamp. The clock is moved before the deletion
    // so that its moment differs from the start and can be aimed at exactly below.
    clock.set(kStart.addSecs(60));
    QJsonObject data = sync({}, {"task-0001"});
    EXPECT_TRUE(titles(data).isEmpty());
    // A copy from before the deletion does not bring it back; one stamped after it does.
    data = sync({task("task-0001", 101)});
    EXPECT_TRUE(titles(data).isEmpty());
    EXPECT_EQ(data.value("skipped").toArray()[0].toObject().value("reason"), "conflict");
    // One millisecond past the clock's time at the deletion is enough. The refused copy had 101,
    // which beats the deleted task's own 100 but lies far before the deletion.
    data = sync({task("task-0001", kStart.addSecs(60).toMSecsSinceEpoch() + 1, "restored")});
    EXPECT_EQ(titles(data), QStringList{"restored"});
}

TEST_F(TodoPartTest, LimitsRefuseNewRecordsOnly)
{
    todos.setLimits(2, 1);
    // With room for two tasks and one list, the third task and the second list are over the limit.
    // The request as a whole still answers 200, and the others are kept.
    QJsonObject data = sync({task("task-0001", 1), task("task-0002", 1), task("task-0003", 1)}, {},
                            {{"lists", QJsonArray{QJsonObject{{"list_ugid", "list-0001"}, {"name", "A"}, {"client_updated_at_ms", 1}},
                                                  QJsonObject{{"list_ugid", "list-0002"}, {"name", "B"}, {"client_updated_at_ms", 1}}}}});
    EXPECT_TRUE(data.value("limit_reached").toBool());
    QStringList reasons;
    // A skipped entry names either a task or a list. The absent id reads as an empty text, so
    // joining the two gives whichever is there, followed by the reason.
    for (const QJsonValue &s : data.value("skipped").toArray())
        reasons << s.toObject().value("todo_ugid").toString() + s.toObject().value("list_ugid").toString() + ':'
                       + s.toObject().value("reason").toString();
    reasons.sort();
    EXPECT_EQ(reasons, (QStringList{"list-0002:limit", "task-0003:limit"}));
    // An edit of a kept one still passes at the limit; a deleted list leaves its tasks in the default list.
    EXPECT_FALSE(sync({task("task-0001", 2, "edit")}).value("limit_reached").toBool());
    // Written out because task() has no list member. Its stamp of 3 beats the stored 1, so the
    // task moves into the list that is deleted next.
    sync({QJsonObject{{"todo_ugid", "task-0002"}, {"title", "in A"}, {"client_updated_at_ms", 3}, {"list_ugid", "list-0001"}}});
    data = sync({}, {}, {{"list_deletes", QJsonArray{"list-0001"}}});
    EXPECT_TRUE(data.value("lists").toArray().isEmpty());
    // QJsonValue::isNull is false for a member that is absent, so the reply must carry list_ugid
    // with an explicit null.
    EXPECT_TRUE(data.value("todos").toArray()[1].toObject().value("list_ugid").isNull());
}

TEST_F(TodoPartTest, TwoDevicesConverge)
{
    // Two clients of one account, each with its own transport. What one learns of the other's work
    // can come to it through the model alone.
    TodoSyncClient phone(device("ana"));
    TodoSyncClient laptop(device("ana"));
    auto yes = [](const QString &) { return true; };
    auto valid = [] { return true; };
    TodoItem a;
    a.todoUgid = "task-aaaa";
    a.title = "from the phone";
    a.clientUpdatedAtMs = 10;
    TodoItem b = a;
    b.todoUgid = "task-bbbb";
    b.title = "from the laptop";
    runTask(phone.push({*a.toWire()}, {}, {}, {}, yes, valid));
    runTask(laptop.push({*b.toWire()}, {}, {}, {}, yes, valid));
    TodoItem edited = a;
    edited.title = "edited on the laptop";
    edited.clientUpdatedAtMs = 20;
    // One push carries both an edit of the phone's task, whose stamp of 20 beats 10, and the
    // deletion of the laptop's own. One task of the two is left for both pulls.
    runTask(laptop.push({*edited.toWire()}, {"task-bbbb"}, {}, {}, yes, valid));
    const TodoServerReply onPhone = runTask(phone.pull());
    const TodoServerReply onLaptop = runTask(laptop.pull());
    ASSERT_EQ(onPhone.todos.size(), 1);
    EXPECT_EQ(onPhone.todos, onLaptop.todos);
    EXPECT_EQ(onPhone.todos[0].title, "edited on the laptop");
}
