#include "features/productivity/todo/todo_repository.h"

#include "platform/preferences.h"
#include "support/test_env.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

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

TodoSnapshot snapshotOf(const char *id)
{
    TodoSnapshot s;
    s.items = {task(id)};
    return s;
}

// A disk that holds each write of the cache until the test lets it go (or 5 s pass), noting
// which snapshot (by its first task) it was given.
struct HeldDisk {
    std::mutex mutex;
    std::condition_variable wake;
    bool open = false;
    QStringList seen;
    HeldDisk()
    {
        TodoRepository::setWriteHook([this](const TodoSnapshot &s) {
            std::unique_lock lock(mutex);
            seen << (s.items.isEmpty() ? QString() : s.items.first().todoUgid);
            wake.notify_all();
            wake.wait_for(lock, std::chrono::seconds(5), [this] { return open; });
        });
    }
    ~HeldDisk() { TodoRepository::setWriteHook(nullptr); }
    void waitForWrites(int n)
    {
        std::unique_lock lock(mutex);
        wake.wait_for(lock, std::chrono::seconds(5), [&] { return seen.size() >= n; });
    }
    void letGo()
    {
        std::lock_guard lock(mutex);
        open = true;
        wake.notify_all();
    }
};

} // namespace

TEST(TodoRepository, AWriteAfterAWriteKeepsTheLaterAndNoneHoldsTheCaller)
{
    TodoRepository repo;
    HeldDisk disk;
    const auto yes = [] { return true; };
    repo.saveLater(snapshotOf("first-01"), yes);
    disk.waitForWrites(1);
    // The disk holds the first write; the next two queue behind it without waiting for it.
    QElapsedTimer caller;
    caller.start();
    repo.saveLater(snapshotOf("second-1"), yes);
    repo.saveLater(snapshotOf("third-01"), yes);
    EXPECT_LT(caller.elapsed(), 1000);
    EXPECT_FALSE(Preferences::instance().containsKey(TodoRepository::cacheKey));
    disk.letGo();
    EXPECT_TRUE(repo.flush());
    ASSERT_EQ(repo.load().items.size(), 1);
    EXPECT_EQ(repo.load().items.first().todoUgid, "third-01");
    // The write not yet begun gave way to the newer one; nothing older landed after it.
    EXPECT_EQ(disk.seen, (QStringList{"first-01", "third-01"}));
}

TEST(TodoRepository, ClearingDropsQueuedWritesAndLetsNoEarlierOneLandAfterIt)
{
    TodoRepository repo;
    HeldDisk disk;
    const auto yes = [] { return true; };
    repo.saveLater(snapshotOf("old-acct"), yes);
    disk.waitForWrites(1);
    repo.saveLater(snapshotOf("old-next"), yes);
    std::thread slowDisk([&disk] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        disk.letGo();
    });
    // Sign-out: the write under way ends first, the queued one never starts.
    repo.clear();
    slowDisk.join();
    EXPECT_FALSE(Preferences::instance().containsKey(TodoRepository::cacheKey));
    EXPECT_TRUE(repo.flush());
    EXPECT_FALSE(Preferences::instance().containsKey(TodoRepository::cacheKey));
    EXPECT_EQ(disk.seen, QStringList{"old-acct"});
    // A guard that says no queues nothing.
    repo.saveLater(snapshotOf("refused1"), [] { return false; });
    EXPECT_TRUE(repo.flush());
    EXPECT_FALSE(Preferences::instance().containsKey(TodoRepository::cacheKey));
}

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
    // So is one made on the worker, and it is kept for the next flush rather than retried at once.
    DiagCapture later;
    repo.saveLater(snapshotOf("kept-one"), [] { return true; });
    EXPECT_FALSE(repo.flush());
    EXPECT_TRUE(later.contains("[Todo] cache write failed: "));
    EXPECT_FALSE(repo.flush());
    TestEnv::resetAppFolders();
}
