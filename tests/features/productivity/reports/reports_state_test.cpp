// The reports' recent sessions against the reference server's model: which sessions are listed,
// paging three at first and ten more at a time, a deleted session leaving the list, the whole
// history cleared, and the review history of the last twelve weeks.
#include "../focus/focus_kit.h"

#include "features/productivity/common/sync_errors.h"
#include "features/productivity/planner/planner_calendar.h"
#include "features/productivity/reports/reports_state.h"
#include "server/model/review_part.h"
#include "support/qt_printers.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace FocusKit;

namespace {

class ReportsStateTest : public FocusStateTest
{
protected:
    void SetUp() override
    {
        FocusStateTest::SetUp();
        make();
        // Reads the field at each call, so a test can go offline after the set-up by changing it.
        focus->setOnlineTest([this] { return online; });
        model.use<ReviewPart>();
        state = std::make_unique<ReportsState>(*focus, [] { return gregorian(); }, ReviewApi(silentApiRequest()));
    }
    void TearDown() override
    {
        // The state was built on *focus, so it goes before the base class takes its own things
        // down.
        state.reset();
        FocusStateTest::TearDown();
    }
    static QCoro::Task<ReportsCalendar> gregorian() { co_return ReportsCalendar{}; }
    // Taken from the test's clock, not the machine's, so it agrees with the dates of the sessions
    // made here.
    QString today() const { return clock.now().date().toString(QStringLiteral("yyyy-MM-dd")); }

    // `n` sessions of today on the server, newest first by id: session-s1 is the newest.
    // Ids of 8 to 50 letters, digits and dashes, as the server takes them.
    void serverSessions(int n, const QString &timer = QStringLiteral("timer-aaa"), std::optional<QString> label = std::nullopt,
                        const QString &prefix = QStringLiteral("session-s"))
    {
        // Session i starts i minutes before a point one hour ago and lasts one minute, so a higher
        // number is an older session. The local date is set to today outright, even for a start
        // that falls before midnight.
        const qint64 base = clock.now().toMSecsSinceEpoch() - 3600000;
        for (int i = 1; i <= n; ++i) {
            FocusSession s;
            s.sessionUgid = prefix + QString::number(i);
            s.timerUgid = timer;
            s.startedAtMs = base - i * 60000;
            s.endedAtMs = s.startedAtMs + 60000;
            s.elapsedSeconds = 60;
            s.localDate = today();
            s.labelUgid = label;
            part.addSession(kAccount, s.toJson());
        }
    }
    void load()
    {
        runTask(state->load(true));
        settle();
    }
    // Gives -1 if no list was asked for, which no expected limit equals.
    int lastLimit() const
    {
        const QList<FakeServer::Request> asked = server.requestsTo(QStringLiteral("GET"), QStringLiteral("/v1/timer/sessions"));
        return asked.isEmpty() ? -1 : QUrlQuery(asked.last().query).queryItemValue(QStringLiteral("limit")).toInt();
    }

    bool online = true;
    std::unique_ptr<ReportsState> state;
};

} // namespace

TEST_F(ReportsStateTest, ThreeRowsFirstThenTenMoreAPageAndTheExactFitOffersNoMore)
{
    // The limit is one above the rows shown, and the extra row only tells whether more exist. At
    // first 4 are asked for: three sessions return 3 and offer no more, four return 4 and do.
    // Opened, 14 are asked for: four sessions are all listed, fourteen show 13 and offer more.
    const struct {
        int sessions;
        bool seeAll;
        int afterOpen;
        bool moreAfterOpen;
    } cases[] = {
        {3, false, 3, false},
        {4, true, 4, false},
        {14, true, 13, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sessions);
        // Each case on a timer of its own, the view filtered to it.
        const QString timer = QStringLiteral("timer-case-%1").arg(c.sessions);
        // The server keeps the sessions of earlier cases, so each case needs ids of its own as
        // well as a timer.
        const QString prefix = QStringLiteral("session-c%1-").arg(c.sessions);
        serverSessions(c.sessions, timer, std::nullopt, prefix);
        // A new state starts with the card closed and three rows, whatever the case before had
        // opened.
        state = std::make_unique<ReportsState>(*focus, [] { return gregorian(); }, ReviewApi(silentApiRequest()));
        state->setTimerFilter(timer);
        load();
        EXPECT_EQ(lastLimit(), 4) << "one more than shown, to know whether more exist";
        EXPECT_EQ(idsOf(state->sessions()).size(), std::min(c.sessions, 3));
        EXPECT_EQ(state->sessions().value(0).sessionUgid, prefix + QStringLiteral("1")) << "newest first";
        EXPECT_EQ(state->hasMore(), c.seeAll);
        if (!c.seeAll)
            continue;
        runTask(state->openSessions());
        settle();
        EXPECT_TRUE(state->sessionsOpen());
        EXPECT_EQ(state->shown(), 13);
        EXPECT_EQ(lastLimit(), 14);
        EXPECT_EQ(state->sessions().size(), c.afterOpen);
        EXPECT_EQ(state->hasMore(), c.moreAfterOpen);
        EXPECT_FALSE(state->loadingMore());
    }
}

TEST_F(ReportsStateTest, PagingStopsAt500AndAChangedFilterClosesTheCard)
{
    serverSessions(520);
    load();
    runTask(state->openSessions());
    // From 13 rows, ten more a page reach 500 on the 49th page, the last one cut short. The bound
    // of 60 ends the loop if paging should stop growing.
    for (int page = 0; page < 60 && state->shown() < ReportsState::kMaxSessions; ++page)
        runTask(state->loadMoreSessions());
    settle();
    EXPECT_EQ(state->shown(), 500);
    // At the cap there is no extra row to ask for: the limit is 500, not 501.
    EXPECT_EQ(lastLimit(), 500) << "never more than 500 asked";
    EXPECT_EQ(state->sessions().size(), 500);
    // Counted before the call, so the test sees that paging at the cap sends no request, not just
    // that the list stays the same.
    const int asked = server.count(QStringLiteral("GET"), QStringLiteral("/v1/timer/sessions"));
    runTask(state->loadMoreSessions());
    EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/v1/timer/sessions")), asked) << "no page past 500";

    // Every session is on this timer, so the filter leaves none out; the return to three rows
    // comes from changing the filter. That change also reloads by itself, since no load is called
    // here.
    state->setTimerFilter(QStringLiteral("timer-aaa"));
    EXPECT_EQ(state->shown(), 3);
    EXPECT_FALSE(state->sessionsOpen());
    settle();
    EXPECT_EQ(state->sessions().size(), 3);
}

TEST_F(ReportsStateTest, OnlyFocusSessionsWithinTheFiltersAreListed)
{
    serverSessions(2, QStringLiteral("timer-aaa"), QStringLiteral("label-math"), QStringLiteral("session-math"));
    serverSessions(2, QStringLiteral("timer-bbb"), std::nullopt, QStringLiteral("session-free"));
    // Never put on the server. It is on a timer the filters let through in some cases, so its
    // phase alone has to rule it out there.
    FocusSession breakSession;
    breakSession.sessionUgid = QStringLiteral("break");
    breakSession.timerUgid = QStringLiteral("timer-aaa");
    breakSession.phase = FocusPhase::shortBreak;
    const struct {
        const char *label;
        const char *timer;
        QStringList ids;
    } cases[] = {
        {"", "", {QStringLiteral("session-math1"), QStringLiteral("session-free1"), QStringLiteral("session-math2")}},
        {"label:none", "", {QStringLiteral("session-free1"), QStringLiteral("session-free2")}},
        {"label-math", "", {QStringLiteral("session-math1"), QStringLiteral("session-math2")}},
        {"", "timer-bbb", {QStringLiteral("session-free1"), QStringLiteral("session-free2")}},
        {"label-math", "timer-bbb", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.label) + "/" + c.timer);
        state->setLabelFilter(QString::fromLatin1(c.label));
        state->setTimerFilter(QString::fromLatin1(c.timer));
        settle();
        load();
        EXPECT_EQ(idsOf(state->sessions()), c.ids);
        EXPECT_FALSE(state->matches(breakSession));
    }
}

TEST_F(ReportsStateTest, OfflineMoreRestsOnTheLocalSessionsThatMatch)
{
    online = false;
    // Nothing comes from the server here, so each session is made by running a timer for two
    // minutes of the test's clock.
    for (int i = 0; i < 5; ++i) {
        const FocusTimer t = created(QStringLiteral("Local %1").arg(i));
        runTask(focus->start(t.timerUgid));
        clock.advance(2 * kMinute);
        runTask(focus->stop(t.timerUgid));
        settle();
    }
    load();
    EXPECT_EQ(state->sessions().size(), 3);
    EXPECT_TRUE(state->hasMore()) << "five match, three shown";
    runTask(state->openSessions());
    settle();
    EXPECT_EQ(state->sessions().size(), 5);
    // Offline, whether more exist follows from counting the local matches: five against 3 rows,
    // then five against 13.
    EXPECT_FALSE(state->hasMore()) << "not from the server: all local ones are listed";
}

TEST_F(ReportsStateTest, ADeletedSessionLeavesTheListAndAFailedOneStays)
{
    serverSessions(1);
    load();
    ASSERT_EQ(idsOf(state->sessions()), QStringList{QStringLiteral("session-s1")});

    model.failNext(QStringLiteral("POST"), QStringLiteral("/v1/timer/sessions/delete"), ServerModel::Fault::serverError, -1);
    // A refused delete has to leave the row, or the list would hide a session that the server
    // still holds.
    EXPECT_FALSE(runTask(state->deleteSession(QStringLiteral("session-s1"))));
    settle();
    model.clearFaults();
    EXPECT_EQ(idsOf(state->sessions()), QStringList{QStringLiteral("session-s1")});

    EXPECT_TRUE(runTask(state->deleteSession(QStringLiteral("session-s1"))));
    // Checked before settle(), so an answer from a reload cannot be what removed the row.
    EXPECT_TRUE(state->sessions().isEmpty()) << "at once, before any reload";
    settle();
    EXPECT_TRUE(state->sessions().isEmpty());
    EXPECT_TRUE(part.sessions(kAccount).isEmpty());
}

TEST_F(ReportsStateTest, ClearingTheHistoryRunsOnceAndReloadsTheFigures)
{
    serverSessions(4);
    load();
    ASSERT_EQ(state->sessions().size(), 3);

    model.failNext(QStringLiteral("POST"), QStringLiteral("/v1/timer/sessions/clear"), ServerModel::Fault::serverError, -1);
    // Three outcomes are told apart: true for cleared, false for a failed try, and no value when
    // another clear is still running.
    EXPECT_EQ(runTask(state->clearHistory()), std::optional<bool>(false));
    EXPECT_FALSE(state->clearing());
    settle();
    model.clearFaults();
    EXPECT_EQ(state->sessions().size(), 3) << "a failed clear changes nothing";

    // The task runs as soon as it is called, up to its first wait, so clearing() is already true
    // and the second call meets a clear in progress. The first is finished afterwards by handing
    // its task over.
    auto first = state->clearHistory();
    EXPECT_TRUE(state->clearing());
    EXPECT_EQ(runTask(state->clearHistory()), std::nullopt) << "one clear at a time";
    EXPECT_EQ(runTask(std::move(first)), std::optional<bool>(true));
    EXPECT_FALSE(state->clearing());
    settle();
    EXPECT_TRUE(state->sessions().isEmpty()) << "the cleared history reloads the view";
    EXPECT_FALSE(state->hasMore());
}

TEST_F(ReportsStateTest, TheReviewHistoryAsksForTwelveWeeksAndKeepsTheLastAnswerOnFailure)
{
    serverSessions(2);
    model.failNext(QStringLiteral("GET"), QStringLiteral("/v1/review/history"), ServerModel::Fault::serverError, -1);
    runTask(state->loadHistory());
    // A history that was never asked for and one that failed differ: after the failure there is a
    // value, an empty list, so the view need not wait for one.
    ASSERT_TRUE(state->history());
    EXPECT_TRUE(state->history()->isEmpty()) << "a first failure gives an empty history";
    model.clearFaults();

    runTask(state->loadHistory());
    const QList<FakeServer::Request> asked = server.requestsTo(QStringLiteral("GET"), QStringLiteral("/v1/review/history"));
    ASSERT_FALSE(asked.isEmpty());
    const QUrlQuery query(asked.last().query);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("weeks")), QStringLiteral("12"));
    // The request names the Monday of the current week as its start, by the test's clock.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("start")), startOfWeek(today(), 1));
    ASSERT_TRUE(state->history());
    // Remembered before the next failure, which has to leave these weeks in place instead of the
    // empty list a first failure gives.
    const qsizetype weeks = state->history()->size();
    EXPECT_GT(weeks, 0);

    model.failNext(QStringLiteral("GET"), QStringLiteral("/v1/review/history"), ServerModel::Fault::dropped, -1);
    runTask(state->loadHistory());
    model.clearFaults();
    ASSERT_TRUE(state->history());
    EXPECT_EQ(state->history()->size(), weeks) << "the earlier weeks stay";
}
