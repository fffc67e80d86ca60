#include "features/productivity/todo/todo_repository.h"

#include "platform/preferences.h"
#include "support/test_env.h"

#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void storeCache(const char *json) { Preferences::instance().setString(TodoRepository::cacheKey, QString::fromUtf8(json)); }

TodoItem task(const char *id)
{
    TodoItem t;
    t.todoUgid = QString::fromLatin1(id);
    t.title = QString(700, QLatin1Char('t'));
    t.dirty = true;
    return t;
}

} // namespace

TEST(TodoRepository, ASnapshotComesBackAsItWasSaved)
{
    TodoRepository repo;
    TodoSnapshot s;
    s.items = {task("aaaaaaaa"), task("bbbbbbbb")};
    s.deletes = {"d1", "d2"};
    s.out = {"d1"};
    TodoList l;
    l.listUgid = QStringLiteral("list-0001");
    l.name = QStringLiteral("Exams");
    s.lists = {l};
    s.listDeletes = {"l9"};
    s.listsSynced = true;
    ASSERT_TRUE(repo.save(s, [] { return true; }));
    ASSERT_TRUE(repo.saveSelection({{"page", "list-0001"}}, [] { return true; }));
    const TodoSnapshot back = repo.load();
    EXPECT_EQ(back.items, s.items) << "a title past the wire's limit is kept whole";
    EXPECT_EQ(back.deletes, s.deletes);
    EXPECT_EQ(back.out, s.out);
    EXPECT_EQ(back.lists, s.lists);
    EXPECT_EQ(back.listDeletes, s.listDeletes);
    EXPECT_TRUE(back.listsSynced);
    EXPECT_EQ(back.selection.value("page"), "list-0001");

    // A guard that says no writes nothing.
    TodoSnapshot other;
    EXPECT_FALSE(repo.save(other, [] { return false; }));
    EXPECT_EQ(repo.load().items.size(), 2);
}

TEST(TodoRepository, OddMembersAreReadByTheirOwnRules)
{
    TodoRepository repo;
    Preferences::instance().setString(TodoRepository::selectionKey,
                                      QStringLiteral(R"({"page":"x","home":"","panel":3})"));
    EXPECT_TRUE(repo.load().items.isEmpty());
    EXPECT_EQ(repo.load().selection, (QHash<QString, QString>{{"page", "x"}}));

    storeCache(R"({"v":2,"items":[{"todo_ugid":""},{"todo_ugid":"aaaaaaaa","list_ugid":"nolist"},5,"text"],
                   "deletes":[42],"out":{},"lists":[{"list_ugid":null},{"list_ugid":""},{"list_ugid":"l1","name":"A"}],
                   "list_deletes":"no","lists_synced":"true"})");
    DiagCapture log;
    const TodoSnapshot s = repo.load();
    ASSERT_EQ(s.items.size(), 1);
    EXPECT_EQ(s.items[0].listUgid, "nolist");
    EXPECT_EQ(s.deletes, QStringList{"42"});
    EXPECT_TRUE(s.out.isEmpty());
    EXPECT_EQ(s.lists.size(), 1);
    EXPECT_TRUE(s.listDeletes.isEmpty());
    EXPECT_FALSE(s.listsSynced);
    EXPECT_FALSE(log.contains("[Todo] cache read failed: "));
    EXPECT_FALSE(Preferences::instance().containsKey(TodoRepository::unreadableKey));
}

TEST(TodoRepository, OneBadMemberLosesNothingElseAndTheTextIsKeptAside)
{
    TodoRepository repo;
    // `deletes` as an object: the tasks, with their dirty marks, still load.
    const char *text = R"({"items":[{"todo_ugid":"aaaaaaaa","dirty":true}],"deletes":{"x":1},"out":["o1"]})";
    storeCache(text);
    DiagCapture log;
    const TodoSnapshot s = repo.load();
    ASSERT_EQ(s.items.size(), 1);
    EXPECT_TRUE(s.items[0].dirty);
    EXPECT_TRUE(s.deletes.isEmpty());
    EXPECT_EQ(s.out, QStringList{"o1"});
    EXPECT_TRUE(log.contains("[Todo] cache read failed: "));
    EXPECT_EQ(Preferences::instance().getString(TodoRepository::unreadableKey), QString::fromUtf8(text));

    // Text that is no JSON at all is kept too, and only the first unreadable copy.
    storeCache("{broken");
    EXPECT_TRUE(repo.load().items.isEmpty());
    EXPECT_EQ(Preferences::instance().getString(TodoRepository::unreadableKey), QString::fromUtf8(text));

    repo.clear();
    EXPECT_FALSE(Preferences::instance().containsKey(TodoRepository::cacheKey));
    EXPECT_FALSE(Preferences::instance().containsKey(TodoRepository::unreadableKey));
}

TEST(TodoRepository, AWriteThatFailsIsReported)
{
    TodoRepository repo;
    QTemporaryDir dir;
    ASSERT_TRUE(TestEnv::blockPreferenceWrites(dir.path()));
    DiagCapture log;
    EXPECT_FALSE(repo.save(TodoSnapshot{}, [] { return true; }));
    EXPECT_TRUE(log.contains("[Todo] cache write failed: "));
    TestEnv::resetAppFolders();
}
