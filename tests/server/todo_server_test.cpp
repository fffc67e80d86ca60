// The reference server's todo samples, and a change to them kept through a restart.
#include "server/reference_server_kit.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using ReferenceKit::call;

TEST(ReferenceTodo, SamplesListAndAChangeSurvivesARestart)
{
    ReferenceKit::ServerProcess server;
    ASSERT_TRUE(server.start()) << server.output().toStdString();
    const QString token = server.printToken();
    const QJsonObject data = call(server.port(), QStringLiteral("GET"), QStringLiteral("/v1/todo"), token)
                                 .json().value(QStringLiteral("data")).toObject();
    EXPECT_EQ(data.value(QStringLiteral("lists")).toArray().size(), 3);
    EXPECT_EQ(data.value(QStringLiteral("todos")).toArray().size(), 32);
    int dated = 0;
    // A due_date that is a string adds one; null or an absent member adds nothing.
    for (const QJsonValue &t : data.value(QStringLiteral("todos")).toArray())
        dated += t.toObject().value(QStringLiteral("due_date")).isString();
    EXPECT_GT(dated, 10);

    // The upsert reuses the id of a sample, so it edits and adds nothing, and the deletion removes
    // one: 32 samples become the 31 expected after the restart.
    const QByteArray sync = R"({"upserts":[{"todo_ugid":"sample-task-01","title":"Done with verbs","client_updated_at_ms":5,"is_completed":true}],
                                "deletes":["sample-task-02"]})";
    ASSERT_EQ(call(server.port(), QStringLiteral("POST"), QStringLiteral("/v1/todo/sync"), token, sync).status, 200);
    // The process ends right after the 200, with no further call in between, so the change has to
    // be stored by then.
    server.kill();
    // The same port is taken again, and the token printed by the first run is used once more
    // below, so the session must outlast the restart as well as the tasks.
    ASSERT_TRUE(server.start(server.port())) << server.output().toStdString();
    const QJsonArray after = call(server.port(), QStringLiteral("GET"), QStringLiteral("/v1/todo"), token)
                                 .json().value(QStringLiteral("data")).toObject().value(QStringLiteral("todos")).toArray();
    EXPECT_EQ(after.size(), 31);
    EXPECT_EQ(after[0].toObject().value(QStringLiteral("title")), QStringLiteral("Done with verbs"));
}
