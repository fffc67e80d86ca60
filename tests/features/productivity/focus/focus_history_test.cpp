// The focus history the reports list: a range merged from the server and this device, one
// session's deletion and the clearing of the whole history.
#include "focus_kit.h"

#include "features/productivity/focus/focus_sync_api.h"
#include "support/qt_printers.h"
#include "utils/detached.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace FocusKit;

namespace {

// Keeps two sets of sessions apart: those recorded on this device, found in pendingSessions(), and
// those put straight into the server model through part. The online switch decides whether the
// focus state may reach the server.
class FocusHistoryTest : public FocusStateTest
{
protected:
    void SetUp() override
    {
        FocusStateTest::SetUp();
        make();
        // Set after make(), which creates the focus object. The function reads the member each
        // time it is asked, so a test can go offline or online in the middle by changing the flag.
        focus->setOnlineTest([this] { return online; });
    }
    // Builds a session as the server would hold it, under a timer this device doesn't know. A
    // phase other than focus becomes a short break. The day is passed apart from the start time,
    // and the two need not agree.
    static QJsonObject sessionJson(const QString &id, const QString &day, qint64 startMs, qint64 seconds,
                                   std::optional<QString> label = std::nullopt, const QString &phase = QStringLiteral("focus"))
    {
        FocusSession s;
        s.sessionUgid = id;
        s.timerUgid = QStringLiteral("server-timer-1");
        s.phase = phase == QLatin1String("focus") ? FocusPhase::focus : FocusPhase::shortBreak;
        s.startedAtMs = startMs;
        s.endedAtMs = startMs + seconds * 1000;
        s.elapsedSeconds = seconds;
        s.plannedSeconds = seconds;
        s.localDate = day;
        s.labelUgid = std::move(label);
        return s.toJson();
    }
    // One stopped run of `ms`, recorded on this device.
    FocusSession recordRun(const QString &name, qint64 ms, std::optional<QString> label = std::nullopt)
    {
        // The run must last at least ten seconds, or the stop records nothing. The label is set
        // before the start so that the session is recorded with it.
        const FocusTimer t = created(name);
        if (label)
            runTask(focus->setTimerLabel(t.timerUgid, *label));
        runTask(focus->start(t.timerUgid));
        clock.advance(ms);
        runTask(focus->stop(t.timerUgid));
        settle();
        // An ASSERT can't be used here because the function returns a value. Should the list be
        // empty, value() below gives a default session and doesn't read out of range.
        EXPECT_FALSE(focus->pendingSessions().isEmpty());
        return focus->pendingSessions().value(focus->pendingSessions().size() - 1);
    }
    // Takes the date from the test's clock, so it fits the sessions recorded under that clock even
    // after it has been moved.
    QString today() const { return clock.now().date().toString(QStringLiteral("yyyy-MM-dd")); }

    bool online = true;
};

} // namespace

TEST_F(FocusHistoryTest, OfflineTheRangeIsTheLocalSessionsNewestFirst)
{
    online = false;
    const FocusSession first = recordRun(QStringLiteral("First"), 5 * kMinute);
    clock.advance(kMinute);
    const FocusSession second = recordRun(QStringLiteral("Second"), 6 * kMinute);
    // Lies in the same range on the server, so it would show up in the list if the server were
    // asked.
    part.addSession(kAccount, sessionJson(QStringLiteral("server-only-1"), today(), first.startedAtMs - 1, 60));

    const FocusRangeSessions range = runTask(focus->loadRangeSessions(today(), today(), 50));
    EXPECT_FALSE(range.fromServer);
    EXPECT_EQ(idsOf(range.sessions), (QStringList{second.sessionUgid, first.sessionUgid}));
    // Being offline must stop the request before it is sent, not just drop its answer.
    EXPECT_EQ(part.rangeRequests(), 0);
}

TEST_F(FocusHistoryTest, TheLocalCopyWinsAndTheServersOthersJoinSortedAndCut)
{
    online = false;
    const FocusSession local = recordRun(QStringLiteral("Local"), 5 * kMinute);
    online = true;
    // The server already holds the same session with another length, and others of the range.
    QJsonObject stale = sessionJson(local.sessionUgid, local.localDate, local.startedAtMs, 1);
    // sessionJson() writes a fixed timer id, so the real one is put back to make the two copies
    // differ in their length alone.
    stale.insert(QStringLiteral("timer_ugid"), local.timerUgid);
    part.addSession(kAccount, stale);
    part.addSession(kAccount, sessionJson(QStringLiteral("server-older-1"), today(), local.startedAtMs - 3 * kMinute, 60));
    part.addSession(kAccount, sessionJson(QStringLiteral("server-older-2"), today(), local.startedAtMs - 9 * kMinute, 60));
    // This break is newer than both older sessions, so it would take the second place if breaks
    // were not left out.
    part.addSession(kAccount, sessionJson(QStringLiteral("server-break-1"), today(), local.startedAtMs - kMinute, 60, {},
                                          QStringLiteral("short_break")));
    part.addSession(kAccount, sessionJson(QStringLiteral("server-other-day"), QStringLiteral("2001-01-01"), 1000, 60));
    // The round before the list fails, so the session is still this device's own.
    model.failNext(QStringLiteral("POST"), QStringLiteral("/v1/timer/sync"), ServerModel::Fault::serverError, -1);

    // The limit of 2 applies to the merged list: the local session comes first, then the newest of
    // the server's others, and server-older-2 is cut.
    const FocusRangeSessions range = runTask(focus->loadRangeSessions(today(), today(), 2));
    EXPECT_TRUE(range.fromServer);
    EXPECT_EQ(idsOf(range.sessions), (QStringList{local.sessionUgid, QStringLiteral("server-older-1")}));
    EXPECT_EQ(range.sessions.value(0).elapsedSeconds, local.elapsedSeconds) << "the local copy";
}

TEST_F(FocusHistoryTest, TheQueryAsksTheServerWithItsKeysInOrderAndEncodesPlusToo)
{
    // The limit is held between 1 and 500, so 800 asks for 500 and 0 asks for 1. Filters that
    // aren't set are left out of the query.
    const struct {
        int limit;
        std::optional<QString> timer;
        std::optional<QString> label;
        const char *path;
    } cases[] = {
        {800, {}, {}, "/v1/timer/sessions?from=2026-01-01&to=2026-01-31&limit=500&phase=focus"},
        {0, {}, {}, "/v1/timer/sessions?from=2026-01-01&to=2026-01-31&limit=1&phase=focus"},
        {20, QStringLiteral("t+1 &=#"), QStringLiteral("none"),
         "/v1/timer/sessions?from=2026-01-01&to=2026-01-31&limit=20&label=none&timer=t%2B1%20%26%3D%23&phase=focus"},
    };
    for (const auto &c : cases) {
        const QString path = FocusSyncApi::sessionsPath(QStringLiteral("2026-01-01"), QStringLiteral("2026-01-31"), c.limit,
                                                        c.timer, c.label);
        EXPECT_EQ(path, QString::fromLatin1(c.path));
        // Reads the value back the way a server would. A bare plus is often read as a space in a
        // query, and a bare & or # would end the value early.
        if (c.timer)
            EXPECT_EQ(QUrlQuery(path.section(u'?', 1)).queryItemValue(QStringLiteral("timer"), QUrl::FullyDecoded), *c.timer)
                << "a server reads back what was meant";
    }
}

TEST_F(FocusHistoryTest, UnlabelledAsksForNoneAndALimitAbove500StillCutsTheMergeAtItsOwn)
{
    const QString day = today();
    // Odd numbers get the label and even ones don't, which makes 260 of each. The start times lie
    // far in the past, but the sessions still belong to the range because the day alone decides.
    for (int i = 0; i < 520; ++i)
        part.addSession(kAccount, sessionJson(QStringLiteral("server-s-%1").arg(i, 4, 10, QChar(u'0')), day, 1000000 + i * 1000, 60,
                                              i % 2 ? std::optional<QString>(QStringLiteral("label-xyz")) : std::nullopt));
    const FocusRangeSessions all = runTask(focus->loadRangeSessions(day, day, 800));
    EXPECT_TRUE(all.fromServer);
    EXPECT_EQ(all.sessions.size(), 500) << "the server gives 500 at most";

    // The last argument asks for sessions without a label and wins over the label given beside it.
    // The 260 matches are below the limit, so none is cut.
    const FocusRangeSessions none = runTask(focus->loadRangeSessions(day, day, 800, std::nullopt, QStringLiteral("label-xyz"), true));
    EXPECT_EQ(none.sessions.size(), 260);
    for (const FocusSession &s : none.sessions)
        EXPECT_EQ(s.labelUgid, std::nullopt) << s.sessionUgid.toStdString();
}

TEST_F(FocusHistoryTest, ADeleteGoesToTheServerFirstAndAShortIdOrOfflineSendsNothing)
{
    online = false;
    const FocusSession s = recordRun(QStringLiteral("Delete me"), 5 * kMinute);
    EXPECT_FALSE(runTask(focus->deleteSession(s.sessionUgid))) << "offline";
    EXPECT_FALSE(runTask(focus->deleteSession(QStringLiteral("abcdefg")))) << "seven characters";
    // Neither refused call may have reached the server.
    EXPECT_EQ(part.deleteRequests(), 0);
    EXPECT_EQ(focus->pendingSessions().size(), 1);

    online = true;
    model.failNext(QStringLiteral("POST"), QStringLiteral("/v1/timer/sessions/delete"), ServerModel::Fault::serverError);
    EXPECT_FALSE(runTask(focus->deleteSession(s.sessionUgid)));
    // The local session goes only after the server has confirmed, so the user can try again.
    EXPECT_EQ(focus->pendingSessions().size(), 1) << "a failed delete changes nothing here";

    EXPECT_TRUE(runTask(focus->deleteSession(s.sessionUgid)));
    EXPECT_TRUE(focus->pendingSessions().isEmpty());
    // Gives a waiting sync the time to run. The session must not be sent up again after its
    // deletion.
    advance(10000);
    EXPECT_TRUE(serverSessions().isEmpty());
}

TEST_F(FocusHistoryTest, ASessionDeletedWhileASyncRoundRunsDoesNotComeBack)
{
    online = false;
    const FocusSession s = recordRun(QStringLiteral("Racing"), 5 * kMinute);
    online = true;
    // The delete is applied at once and its reply is slow; a round starts meanwhile.
    model.setSlowDelayMs(400);
    model.failNext(QStringLiteral("POST"), QStringLiteral("/v1/timer/sessions/delete"), ServerModel::Fault::slowReply);
    // Empty until the call has returned, which tells a delete still under way from one that
    // failed.
    std::optional<bool> deleted;
    // The lambda captures nothing and takes its values as parameters, because a coroutine keeps
    // copies of its parameters while captures would be gone with the temporary lambda. The result
    // is written through a pointer, so the test must wait for it before its local variable ends.
    Detached::start([](FocusProvider *f, QString id, std::optional<bool> *out) -> QCoro::Task<> {
        *out = co_await f->deleteSession(id);
    }(focus.get(), s.sessionUgid, &deleted), QStringLiteral("[test] "));
    // The round may start only once the delete has reached the server, or the two wouldn't
    // overlap.
    ASSERT_TRUE(TestEnv::waitUntil([this] { return part.deleteRequests() == 1; }, 5000));
    runTask(focus->syncNow(true));
    ASSERT_TRUE(TestEnv::waitUntil([&deleted] { return deleted.has_value(); }, 5000));
    EXPECT_TRUE(*deleted);
    // The session was still waiting to be sent when the round began, so the round has to leave it
    // out while its delete is under way.
    EXPECT_EQ(part.sessionReports(kAccount).value(s.sessionUgid), 0) << "the round that ran while the delete was away carried it";
    advance(10000);
    EXPECT_TRUE(serverSessions().isEmpty());
    EXPECT_TRUE(focus->pendingSessions().isEmpty());

    // A report that left before the delete and lands after it stays out too.
    part.addSession(kAccount, s.toJson());
    // The server keeps a deleted id out even when the same session is handed to it again.
    EXPECT_TRUE(serverSessions().isEmpty());
}

TEST_F(FocusHistoryTest, ADeleteDuringARangeLoadDropsTheServersList)
{
    part.addSession(kAccount, sessionJson(QStringLiteral("server-keep-1"), today(), 1000, 60));
    part.addSession(kAccount, sessionJson(QStringLiteral("server-gone-1"), today(), 2000, 60));
    model.setSlowDelayMs(400);
    // The slow reply holds the range load open long enough for the whole delete to happen in
    // between.
    model.failNext(QStringLiteral("GET"), QStringLiteral("/v1/timer/sessions"), ServerModel::Fault::slowReply);
    std::optional<FocusRangeSessions> range;
    Detached::start([](FocusProvider *f, QString day, std::optional<FocusRangeSessions> *out) -> QCoro::Task<> {
        *out = co_await f->loadRangeSessions(day, day, 50);
    }(focus.get(), today(), &range), QStringLiteral("[test] "));
    ASSERT_TRUE(TestEnv::waitUntil([this] { return part.rangeRequests() == 1; }, 5000));
    EXPECT_TRUE(runTask(focus->deleteSession(QStringLiteral("server-gone-1"))));
    ASSERT_TRUE(TestEnv::waitUntil([&range] { return range.has_value(); }, 5000));
    // The list may have been read before the delete, so it is dropped as a whole, server-keep-1
    // included. What remains is this device's own list, and that is empty.
    EXPECT_FALSE(range->fromServer);
    EXPECT_TRUE(range->sessions.isEmpty());
}

TEST_F(FocusHistoryTest, ClearingMovesTheClearedTimeForwardAndKeepsWhatCameAfter)
{
    online = false;
    const FocusSession old = recordRun(QStringLiteral("Old"), 5 * kMinute);
    EXPECT_FALSE(runTask(focus->clearHistory())) << "offline";
    // A clear that could not reach the server must not remove anything here.
    EXPECT_EQ(focus->pendingSessions().size(), 1);
    online = true;
    EXPECT_TRUE(runTask(focus->clearHistory()));
    EXPECT_TRUE(focus->pendingSessions().isEmpty());
    const qint64 first = focus->historyClearedBeforeMs();
    EXPECT_GT(first, 0);
    // The server saw nothing newer, so its time is not later than the stored one.
    EXPECT_TRUE(runTask(focus->clearHistory()));
    // The cleared time must move forward with each successful clear. When the server's time isn't
    // later than the stored one, the stored one plus 1 ms is used.
    EXPECT_EQ(focus->historyClearedBeforeMs(), first + 1);

    online = false;
    const FocusSession fresh = recordRun(QStringLiteral("Fresh"), 5 * kMinute);
    online = true;
    // Asks for the day the session is filed under and not for today, so the range fits even if the
    // run crossed midnight.
    const FocusRangeSessions range = runTask(focus->loadRangeSessions(fresh.localDate, fresh.localDate, 50));
    EXPECT_EQ(idsOf(range.sessions), QStringList{fresh.sessionUgid}) << "recorded after the clear, so it stays";
    EXPECT_FALSE(idsOf(range.sessions).contains(old.sessionUgid));
    // Brings the focus state up again, so the value checked next must come from what was saved.
    restart();
    EXPECT_EQ(focus->historyClearedBeforeMs(), first + 1) << "stored";
}

TEST(FocusUnfiledTest, FocusSecondsAddUp)
{
    FocusUnfiled unfiled;
    // With no sessions the sum is 0, so a caller needs no check of its own for an empty group.
    EXPECT_EQ(unfiled.focusSeconds(), 0);
    FocusSession a;
    a.elapsedSeconds = 600;
    FocusSession b;
    b.elapsedSeconds = 900;
    unfiled.sessions = {a, b};
    EXPECT_EQ(unfiled.focusSeconds(), 1500);
}
