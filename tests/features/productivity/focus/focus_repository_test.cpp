/*
 * Checks the focus store against a real INI file: what is saved comes back, damaged text loads as
 * defaults, and lists stay within their limits. Jobs passed to the repository receive a
 * FocusStoreFile, and the tests wait for the resulting task before they look at anything. Where a
 * loaded value would not prove enough, QSettings reads or writes the same file directly. A write
 * hook imitates a failing or slow disk. The hook is shared by the whole repository, so a test that
 * sets one must clear it again.
 */
#include "features/productivity/focus/focus_repository.h"

#include "platform/preferences.h"
#include "support/qt_printers.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSettings>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

// Runs one job on the store and blocks until its result is there. T has to be named at the call
// because it cannot be deduced from a lambda. Jobs with nothing to report return true.
template<typename T>
T onStore(std::function<T(FocusStoreFile &)> job)
{
    return runTask(FocusRepository::read<T>(std::move(job)));
}

// The number is padded to five digits, so 7 gives session-00007.
FocusSession session(int i)
{
    FocusSession s;
    s.sessionUgid = QStringLiteral("session-%1").arg(i, 5, 10, QLatin1Char('0'));
    s.timerUgid = QStringLiteral("timer-0001");
    s.localDate = QStringLiteral("2026-03-02");
    return s;
}

// The raw INI value of a key as another reader of the file sees it.
QString onDisk(const QString &key)
{
    // A missing key and a stored empty text both come back as an empty string. A test that must
    // tell them apart has to ask contains().
    return QSettings(FocusRepository::path(), QSettings::IniFormat).value(key).toString();
}

void writeRaw(const QString &key, const QString &value)
{
    // sync() writes the text out before the next job loads it through the repository.
    QSettings raw(FocusRepository::path(), QSettings::IniFormat);
    raw.setValue(key, value);
    raw.sync();
}

class FocusRepositoryTest : public ::testing::Test
{
};

} // namespace

TEST_F(FocusRepositoryTest, AFreshInstallLoadsEveryDefault)
{
    const FocusCache cache = onStore<FocusCache>([](FocusStoreFile &f) { return f.loadCache(); });
    EXPECT_EQ(cache, FocusCache{});
    EXPECT_EQ(onStore<FocusLabelCache>([](FocusStoreFile &f) { return f.loadLabels(); }), FocusLabelCache{});
    EXPECT_TRUE(onStore<QList<FocusSession>>([](FocusStoreFile &f) { return f.loadPendingSessions(); }).isEmpty());
    EXPECT_TRUE(onStore<QList<FocusSession>>([](FocusStoreFile &f) { return f.loadHeldSessions(); }).isEmpty());
    EXPECT_EQ(onStore<qint64>([](FocusStoreFile &f) { return f.loadHistoryClearedBefore(); }), 0);
    EXPECT_FALSE(onStore<bool>([](FocusStoreFile &f) { return f.loadKeepScreenOn(); }));
    EXPECT_FALSE(onStore<bool>([](FocusStoreFile &f) { return f.notificationAsked(); }));
    EXPECT_NE(FocusRepository::path(), Preferences::instance().filePath()) << "a file of its own";
}

TEST_F(FocusRepositoryTest, UnreadableBlobsLoadAsDefaultsWithTheirLine)
{
    // The texts fail in different ways: no JSON at all, the wrong kind of value at the top, or a
    // member of the wrong type. An empty text counts as nothing stored, so it loads as the default
    // without a log line.
    const struct {
        const QString &key;
        const char *text;
        const char *line; // nullptr: silent
    } cases[] = {
        {FocusRepository::kCacheKey, "[]", "[Focus] cache read failed: "},
        {FocusRepository::kCacheKey, "{\"timers\": 4}", "[Focus] cache read failed: "},
        {FocusRepository::kLabelsKey, "not json", "[Focus] labels read failed: "},
        {FocusRepository::kPendingKey, "{}", "[Focus] pending sessions read failed: "},
        {FocusRepository::kHeldKey, "12", "[Focus] held sessions read failed: "},
        {FocusRepository::kCacheKey, "", nullptr},
    };
    for (const auto &c : cases) {
        writeRaw(c.key, QString::fromLatin1(c.text));
        // The capture starts after the raw write, so it holds only what the loading logs.
        DiagCapture log;
        // The four loaders run together in each case. One damaged key must not disturb the others,
        // and in the silent case none of them may log.
        const auto loaded = onStore<bool>([](FocusStoreFile &f) {
            return f.loadCache() == FocusCache{} && f.loadLabels() == FocusLabelCache{} && f.loadPendingSessions().isEmpty()
                   && f.loadHeldSessions().isEmpty();
        });
        EXPECT_TRUE(loaded) << c.text;
        if (c.line)
            EXPECT_TRUE(log.contains(QString::fromLatin1(c.line))) << c.text;
        else
            EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();
        EXPECT_EQ(onDisk(c.key), QString::fromLatin1(c.text)) << "the text stays until the next save replaces it";
        // Emptying the key keeps this case's bad text from adding its log line to the next case.
        writeRaw(c.key, QString());
    }
}

TEST_F(FocusRepositoryTest, SessionListsSkipWhatIsNotARecordAndKeepTheNewest5000)
{
    writeRaw(FocusRepository::kPendingKey, QStringLiteral(R"([{"session_ugid": "session-00001"}, 7, {"session_ugid": "session-00002"}])"));
    EXPECT_EQ(onStore<QList<FocusSession>>([](FocusStoreFile &f) { return f.loadPendingSessions(); }).size(), 2);

    QList<FocusSession> many;
    // The list runs from oldest to newest. With 5001 entries one is too many, and it is
    // session-00001 at the front that has to go.
    for (int i = 1; i <= 5001; ++i)
        many.append(session(i));
    const QList<FocusSession> back = onStore<QList<FocusSession>>([many](FocusStoreFile &f) {
        f.savePendingSessions(many);
        return f.loadPendingSessions();
    });
    // This has to be an ASSERT, since first() and last() must not be called on an empty list.
    ASSERT_EQ(back.size(), 5000);
    EXPECT_EQ(back.first().sessionUgid, QStringLiteral("session-00002"));
    EXPECT_EQ(back.last().sessionUgid, QStringLiteral("session-05001"));
}

TEST_F(FocusRepositoryTest, AnEmptyHeldListRemovesItsKey)
{
    // A session is stored first so that there is a key to remove.
    onStore<bool>([](FocusStoreFile &f) {
        f.saveHeldSessions({session(1)});
        return true;
    });
    EXPECT_FALSE(onDisk(FocusRepository::kHeldKey).isEmpty());
    DiagCapture log;
    const QList<FocusSession> held = onStore<QList<FocusSession>>([](FocusStoreFile &f) {
        f.saveHeldSessions({});
        return f.loadHeldSessions();
    });
    EXPECT_TRUE(held.isEmpty());
    EXPECT_FALSE(QSettings(FocusRepository::path(), QSettings::IniFormat).contains(FocusRepository::kHeldKey));
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(FocusRepositoryTest, TheStatisticsKeepTheSixRangesSavedLast)
{
    // The end date is the same for each range, so the start date alone tells them apart.
    const auto save = [](const QString &from) {
        onStore<bool>([from](FocusStoreFile &f) {
            f.saveStats(from, QStringLiteral("2026-12-31"), QJsonObject{{"from", from}});
            return true;
        });
    };
    const auto has = [](const QString &from) {
        return onStore<bool>([from](FocusStoreFile &f) { return f.loadStats(from, QStringLiteral("2026-12-31")).has_value(); });
    };
    // Written out of alphabetical order: the oldest write goes first, not the first name.
    const QStringList ranges{"2026-06-01", "2026-01-01", "2026-05-01", "2026-02-01", "2026-04-01", "2026-03-01"};
    // These six fill the store, and the write after the loop pushes out 2026-06-01, the first
    // written although the last by name. A QJsonObject hands back its members sorted by key, so
    // their position cannot show which one is oldest.
    for (const QString &r : ranges)
        save(r);
    save("2026-07-01");
    EXPECT_FALSE(has("2026-06-01"));
    EXPECT_TRUE(has("2026-01-01"));
    // Saving a kept range again refreshes its place: the next one out is another.
    save("2026-01-01");
    // After the repeated save the order from oldest to newest is 05-01, 02-01, 04-01, 03-01,
    // 07-01, 01-01. This seventh range therefore pushes out 05-01.
    save("2026-08-01");
    EXPECT_TRUE(has("2026-01-01"));
    EXPECT_FALSE(has("2026-05-01"));
    const QJsonObject all = QJsonDocument::fromJson(onDisk(FocusRepository::kStatsKey).toUtf8()).object();
    EXPECT_EQ(all.size(), 6);

    // The member name joins the start and end of the range with a bar, so this is the entry for
    // "a" to "b".
    writeRaw(FocusRepository::kStatsKey, QStringLiteral(R"({"a|b": 5})"));
    EXPECT_FALSE(onStore<bool>([](FocusStoreFile &f) { return f.loadStats("a", "b").has_value(); })) << "a member that is no object";
    writeRaw(FocusRepository::kStatsKey, QStringLiteral("garbage"));
    save("2026-09-01");
    EXPECT_TRUE(has("2026-09-01")) << "a corrupt object is replaced by a fresh one";
}

TEST_F(FocusRepositoryTest, ClearingRemovesEveryFocusKeyAndLeavesTheHintInThePreferences)
{
    Preferences::instance().setBool(QStringLiteral("focus_keep_screen_hint_shown"), true);
    // Each kind of entry is written once, so the check for an empty file covers them all. A new
    // key in the store needs a save here as well. The held list must not be empty, because saving
    // an empty one removes its key.
    onStore<bool>([](FocusStoreFile &f) {
        FocusCache cache;
        cache.dirty.insert(QStringLiteral("timer-0001"));
        f.saveCache(cache);
        f.saveLabels({});
        f.savePendingSessions({session(1)});
        f.saveHeldSessions({session(2)});
        f.saveRecentSessions({session(3)});
        f.saveStats("a", "b", {});
        f.saveHistoryClearedBefore(5);
        f.saveKeepScreenOn(true);
        f.markNotificationAsked();
        f.saveOwner(QStringLiteral("acct-1"));
        return true;
    });
    runTask(FocusRepository::clearAll());
    EXPECT_TRUE(QSettings(FocusRepository::path(), QSettings::IniFormat).allKeys().isEmpty());
    EXPECT_EQ(Preferences::instance().getBool(QStringLiteral("focus_keep_screen_hint_shown")), true);
}

// A disk that refuses the first removal: the others are still tried, so nothing of the
// account is left for the next one to load.
TEST_F(FocusRepositoryTest, AClearThatFailsOnOneKeyStillRemovesTheOthers)
{
    onStore<bool>([](FocusStoreFile &f) {
        FocusCache cache;
        cache.dirty.insert(QStringLiteral("timer-0001"));
        f.saveCache(cache);
        f.savePendingSessions({session(1)});
        f.saveLabels({});
        f.saveHeldSessions({session(2)});
        f.saveOwner(QStringLiteral("acct-1"));
        return true;
    });
    // The hook receives the key before a write or a removal, and returning false makes that step
    // fail. Here only the cache key is refused.
    FocusRepository::setWriteHook([](const QString &key) { return key != FocusRepository::kCacheKey; });
    DiagCapture log;
    runTask(FocusRepository::clearAll());
    FocusRepository::setWriteHook(nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("[Focus] clear failed for focus_cache_v1")));
    // Comparing the whole key list proves two things: the refused key is still there, and the
    // removals after it were carried out.
    EXPECT_EQ(QSettings(FocusRepository::path(), QSettings::IniFormat).allKeys(), QStringList{FocusRepository::kCacheKey});

    // Now each write is refused. The job still runs to its end, so the failure shows only as a log
    // line, caught by the capture from above.
    FocusRepository::setWriteHook([](const QString &) { return false; });
    onStore<bool>([](FocusStoreFile &f) {
        f.savePendingSessions({});
        return true;
    });
    FocusRepository::setWriteHook(nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("[Focus] pending sessions write failed: ")));
}

TEST_F(FocusRepositoryTest, JobsRunInTheOrderQueuedWhateverTheDiskTakes)
{
    // A slow disk: the worker waits before each write until the test lets it go.
    std::mutex mutex;
    std::condition_variable released;
    bool open = false;
    QStringList written;
    // The hook runs on the worker and uses the test's local variables by reference. The queue must
    // be flushed and the hook cleared before the test returns.
    FocusRepository::setWriteHook([&](const QString &key) {
        std::unique_lock lock(mutex);
        released.wait(lock, [&] { return open; });
        written << key;
        return true;
    });
    // enqueue does not wait, so six jobs pile up behind the first blocked write. They capture by
    // value because the loop variables are gone by the time they run.
    for (int i = 1; i <= 3; ++i) {
        FocusCache cache;
        cache.dirty.insert(QStringLiteral("timer-000%1").arg(i));
        FocusRepository::enqueue([cache](FocusStoreFile &f) { f.saveCache(cache); });
        FocusRepository::enqueue([i](FocusStoreFile &f) { f.savePendingSessions({session(i)}); });
    }
    {
        // Setting the flag under the mutex keeps the worker from missing the notification between
        // testing the flag and going to sleep.
        std::lock_guard lock(mutex);
        open = true;
    }
    released.notify_all();
    // After the flush no queued job is left to append to the list of written keys, so it can be
    // read below without the lock.
    runTask(FocusRepository::flush());
    FocusRepository::setWriteHook(nullptr);
    EXPECT_EQ(written, (QStringList{FocusRepository::kCacheKey, FocusRepository::kPendingKey, FocusRepository::kCacheKey,
                                    FocusRepository::kPendingKey, FocusRepository::kCacheKey, FocusRepository::kPendingKey}));
    // Each cache save replaces the one before it, so only the timer from the last round remains.
    EXPECT_EQ(onStore<FocusCache>([](FocusStoreFile &f) { return f.loadCache(); }).dirty.ids(), QStringList{"timer-0003"});
}
