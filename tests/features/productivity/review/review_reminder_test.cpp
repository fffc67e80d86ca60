// The weekly-review reminder against a real focus state on the server model: what it plans for
// the week and hands to the alerts, when it checks again, and the store of reviewed weeks.
#include "features/productivity/review/review_reminder.h"

#include "../focus/focus_kit.h"

#include "platform/preferences.h"
#include "support/qt_printers.h"
#include "utils/completer.h"
#include "utils/detached.h"

#include <gtest/gtest.h>

using namespace FocusKit;

namespace {

const QString kWeek = QStringLiteral("2026-03-02"); // the test clock's Monday

// Builds a completed focus session in the server's field names. The start and end of 1 and 2 ms
// play no part in the weekly totals: the day comes from local_date and the length from the
// seconds. The number n keeps the session ids apart, because two sessions with one id could not be
// told from each other.
QJsonObject sessionOn(const QString &day, qint64 seconds, int n)
{
    return {{"session_ugid", QStringLiteral("review-test-session-%1").arg(n)},
            {"timer_ugid", "review-test-timer"},
            {"kind", "countdown"},
            {"phase", "focus"},
            {"started_at_ms", 1},
            {"ended_at_ms", 2},
            {"elapsed_seconds", seconds},
            {"planned_seconds", seconds},
            {"completed", true},
            {"local_date", day}};
}

// Puts a ReviewReminder on top of the base fixture's focus state, clock and server. The callbacks
// given to the reminder read this object's members when they are called, so a test can withhold
// the texts or hold a check halfway without building a new reminder.
class ReviewReminderTest : public FocusStateTest
{
protected:
    void SetUp() override
    {
        FocusStateTest::SetUp();
        // Preferences is one shared instance, so a week marked as reviewed by an earlier test
        // would suppress the plan here.
        Preferences::instance().remove(QStringLiteral("weekly_review_state"));
        make();
    }
    void TearDown() override
    {
        // The reminder works on the base fixture's focus state, so it is stopped and destroyed
        // before that is torn down. The pointer is null if a test ends before calling made().
        if (reminder)
            reminder->dispose();
        reminder.reset();
        FocusStateTest::TearDown();
    }

    ReviewReminder &made()
    {
        reminder = std::make_unique<ReviewReminder>(
            *focus,
            [this]() -> std::optional<ReviewNotificationTexts> {
                if (!textsShown)
                    return std::nullopt;
                return ReviewNotificationTexts{QStringLiteral("How was your week?"),
                                               [](int s) { return QStringLiteral("%1 s").arg(s); }};
            },
            [this]() -> QCoro::Task<int> {
                // Counted before the wait, so the number tells how many checks have begun, not how
                // many have finished.
                ++weekStartAsked;
                if (gate) {
                    // The coroutine waits on its own copy, because a test may clear the member
                    // while the wait is still going on. Completing another copy still wakes it.
                    const Completer<bool> g = *gate;
                    co_await g.wait();
                }
                // The week starts on Monday, which makes kWeek the current week of the test clock.
                co_return 1;
            });
        return *reminder;
    }
    void focusOf(qint64 seconds)
    {
        // Each call adds a session with a fresh id, so the amounts add up: 18000 and then 1 give a
        // week of 18001 seconds.
        part.addSession(kAccount, sessionOn(kWeek, seconds, ++sessions));
    }
    // Waits for the check itself and then for the alerts it handed to the focus state, so that
    // planned() reads a finished result and not one still on its way.
    void checkNow(bool fromServer = true)
    {
        runTask(reminder->check(fromServer));
        runTask(focus->alertsSettled());
        settle();
    }
    // The focus state may hold alerts of its own, so the review's are picked out by their id
    // prefix.
    QList<FocusAlertSpec> planned() const
    {
        QList<FocusAlertSpec> out;
        for (const FocusAlertSpec &s : focus->scheduledAlerts())
            if (s.id.startsWith(QLatin1String("review-")))
                out << s;
        return out;
    }
    // Reads the calls recorded on the native side, whereas planned() reads the list kept by the
    // focus state. A call stays recorded after its alert is withdrawn, so this cannot show that a
    // plan is gone.
    QStringList scheduledIds() const
    {
        QStringList out;
        for (const RecordingNativeSide::Call &c : alerts->callsOf(QStringLiteral("scheduleFocusAlert")))
            out << c.arguments.value("id").toString();
        return out;
    }
    int statsRequests() const { return server.count("GET", "/v1/timer/stats"); }

    std::unique_ptr<ReviewReminder> reminder;
    bool textsShown = true;
    // While this is empty the week start is answered at once. When set, a check stops there until
    // the gate is completed.
    std::optional<Completer<bool>> gate;
    int weekStartAsked = 0;
    int sessions = 0;
};

} // namespace

TEST_F(ReviewReminderTest, MoreThanFiveHoursPlansSundayAtSixAndTheAlertReachesTheNativeSide)
{
    // The seventh day of the week from Monday 2 March is Sunday 8 March. Its local six o'clock, in
    // milliseconds, is both the firing time and the tail of the alert id.
    const qint64 sixPm = QDateTime(QDate(2026, 3, 8), QTime(18, 0)).toMSecsSinceEpoch();
    const QString id = QStringLiteral("review-2026-03-02_") + QString::number(sixPm);
    made();
    // 18000 seconds is five hours exactly and the limit has to be exceeded, so this plans nothing
    // and the single second added below tips it over.
    focusOf(18000);
    checkNow();
    EXPECT_TRUE(planned().isEmpty()) << "five hours exactly";

    focusOf(1);
    checkNow();
    ASSERT_EQ(planned().size(), 1);
    const FocusAlertSpec spec = planned().first();
    EXPECT_EQ(spec.id, id);
    EXPECT_EQ(spec.fireAtMs, sixPm);
    EXPECT_EQ(spec.title, QStringLiteral("How was your week?"));
    EXPECT_EQ(spec.body, QStringLiteral("18001 s"));
    EXPECT_EQ(spec.kind, FocusAlertKind::goal);
    EXPECT_TRUE(scheduledIds().contains(id));

    // Reviewed: withdrawn.
    runTask(reminder->markReviewed(kWeek));
    // No check is requested after marking the week: markReviewed itself brings about the
    // withdrawal.
    runTask(focus->alertsSettled());
    settle();
    EXPECT_TRUE(planned().isEmpty());
}

TEST_F(ReviewReminderTest, PastSixOnTheLastDayTheOldPlanIsWithdrawnAndANewWeekStartsAfresh)
{
    made();
    focusOf(20000);
    checkNow();
    ASSERT_EQ(planned().size(), 1);
    // One second past the reminder time. The week still has enough focus and is not reviewed, so
    // the passed time alone removes the plan.
    clock.setNow(QDateTime(QDate(2026, 3, 8), QTime(18, 0, 1)));
    checkNow();
    EXPECT_TRUE(planned().isEmpty());

    // Next week's first check replaces the plan with that week's own, or nothing.
    clock.setNow(QDateTime(QDate(2026, 3, 9), QTime(9, 0)));
    // The number 99 keeps this id clear of those counted up by focusOf. The 20000 seconds fall in
    // the new week, as last week's focus does not count towards it.
    part.addSession(kAccount, sessionOn(QStringLiteral("2026-03-09"), 20000, 99));
    checkNow();
    ASSERT_EQ(planned().size(), 1);
    EXPECT_TRUE(planned().first().id.startsWith(QLatin1String("review-2026-03-09_")));
}

TEST_F(ReviewReminderTest, PokesAreDebouncedAndChecksWhileOneRunsFoldIntoOneMore)
{
    made();
    // The second poke, at 1000 ms, restarts the wait, so the check is due at 4000 ms. At 3900 ms
    // nothing has run, and at 4100 ms one check has; the first poke alone would have fired at 3000
    // ms.
    reminder->poke();
    advance(1000);
    reminder->poke();
    advance(2900);
    EXPECT_EQ(weekStartAsked, 0);
    advance(200);
    EXPECT_EQ(weekStartAsked, 1) << "one check, 3 s after the second poke";

    // Holds the next check at the week start question, so the requests below arrive while it is
    // still running.
    gate = Completer<bool>();
    auto first = reminder->check();
    TestEnv::pump(5);
    EXPECT_EQ(weekStartAsked, 2);
    for (int i = 0; i < 3; ++i)
        Detached::start(reminder->check(), QStringLiteral("[test] "));
    // A poke whose wait ends during the held check joins the same single follow-up as the three
    // direct requests.
    reminder->poke();
    advance(3100);
    EXPECT_EQ(weekStartAsked, 2) << "nothing starts while one runs";
    // The copy releases the held check, while the cleared member lets the follow-up pass without
    // waiting.
    Completer<bool> g = *gate;
    gate.reset();
    g.complete(true);
    runTask(std::move(first));
    settle();
    EXPECT_EQ(weekStartAsked, 3) << "one more, however many were asked for";
}

TEST_F(ReviewReminderTest, StatisticsAreRefreshedOnTheFirstCheckAndAfterTenMinutes)
{
    made();
    runTask(reminder->check());
    const int first = statsRequests();
    // The number of requests in one refresh is left open; the checks below compare against this
    // count.
    EXPECT_GE(first, 1);
    clock.advance(5 * 60000);
    runTask(reminder->check());
    EXPECT_EQ(statsRequests(), first) << "cached within ten minutes";
    // Five and six minutes make eleven since the refresh, which is past the ten-minute limit.
    clock.advance(6 * 60000);
    runTask(reminder->check());
    EXPECT_GT(statsRequests(), first);
}

TEST_F(ReviewReminderTest, OnlyMovedSessionMarksPokeAndADisposedReminderPlansNothing)
{
    ReviewFocusMarks marks;
    made().setMarksOf([&marks](const FocusProvider &) { return marks; });
    reminder->start();
    settle();
    const int started = weekStartAsked;
    // The first notice has no recorded marks to compare with, so it leads to a check even though
    // nothing moved.
    Q_EMIT focus->changed();
    advance(3100);
    EXPECT_EQ(weekStartAsked, started + 1) << "the first notice records the marks";
    Q_EMIT focus->changed();
    advance(3100);
    EXPECT_EQ(weekStartAsked, started + 1) << "unchanged marks";
    // The plus signs turn the lambdas into plain function pointers, which gives the list one
    // element type. Each of the three marks is moved alone to show that it is enough to cause a
    // check.
    for (auto move : {+[](ReviewFocusMarks &m) { ++m.pending; }, +[](ReviewFocusMarks &m) { ++m.removals; },
                      +[](ReviewFocusMarks &m) { ++m.clears; }}) {
        const int before = weekStartAsked;
        move(marks);
        Q_EMIT focus->changed();
        advance(3100);
        EXPECT_EQ(weekStartAsked, before + 1);
    }

    // There is enough focus for a plan and a poke is waiting when the reminder is disposed, so the
    // empty plan below comes from the disposal and not from a lack of reasons.
    focusOf(20000);
    reminder->poke();
    reminder->dispose();
    const int disposed = weekStartAsked;
    advance(5000);
    runTask(reminder->markReviewed(QStringLiteral("2026-02-23")));
    settle();
    EXPECT_EQ(weekStartAsked, disposed) << "no check after dispose";
    EXPECT_TRUE(planned().isEmpty());
    // Recording a reviewed week does not depend on the reminder still running, so the mark
    // survives a late call.
    EXPECT_TRUE(ReviewStateStore().reviewedWeeks().contains(QStringLiteral("2026-02-23"))) << "still recorded";
}

TEST_F(ReviewReminderTest, NoTextsPlanNothingAndKeepThePlanHandedOverBefore)
{
    made();
    focusOf(20000);
    checkNow();
    ASSERT_EQ(planned().size(), 1);
    textsShown = false;
    // Adds focus that would change the body to 20001 seconds, so a check with texts would have
    // something new to plan.
    focusOf(1);
    const int planning = reminder->checksPlanned();
    checkNow();
    // With no texts the check stops before planning. Handing over an empty plan instead would
    // withdraw the alert already set.
    EXPECT_EQ(reminder->checksPlanned(), planning);
    EXPECT_EQ(planned().size(), 1) << "the last plan stays";
}

TEST(ReviewReminderRules, AlertIdentifiersNameOnlyValidWeeks)
{
    // The time after the underscore may be missing, but the day must be written with two-digit
    // month and day and must exist, so 30 February gives none. A real day in 1899 is refused as
    // well.
    const struct {
        std::optional<QString> id;
        std::optional<QString> week;
    } cases[] = {
        {QStringLiteral("review-2024-03-04_1710000000000"), QStringLiteral("2024-03-04")},
        {QStringLiteral("review-2024-03-04"), QStringLiteral("2024-03-04")},
        {QStringLiteral("review-2024-02-30_1710000000000"), std::nullopt},
        {QStringLiteral("review-1899-12-25_1"), std::nullopt},
        {QStringLiteral("review-2024-3-4_1"), std::nullopt},
        {QStringLiteral("timer-1_1710000000000"), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(reviewWeekOfAlert(c.id), c.week) << c.id.value_or(QStringLiteral("(none)")).toStdString();
}

TEST(ReviewReminderRules, TheTimeIsSixPmLocalOnTheSeventhDayAcrossAClockChange)
{
    // The reminder day is the start plus six days, whichever weekday the week begins on: Monday 4
    // March gives Sunday the 10th, and Saturday 2 March gives Friday the 8th.
    EXPECT_EQ(reviewReminderTime(QStringLiteral("2024-03-04")), QDateTime(QDate(2024, 3, 10), QTime(18, 0)));
    EXPECT_EQ(reviewReminderTime(QStringLiteral("2024-03-02")), QDateTime(QDate(2024, 3, 8), QTime(18, 0)));
    // This week ends on 31 March 2024, when European clocks go forward. Adding a fixed number of
    // hours would give 19:00 there, so the day is counted first and the time set on it.
    EXPECT_EQ(reviewReminderTime(QStringLiteral("2024-03-25")).time(), QTime(18, 0));
    const qint64 at = reviewReminderTime(QStringLiteral("2024-03-04")).toMSecsSinceEpoch();
    // The reminder must lie strictly ahead: at the exact moment there is no plan, one millisecond
    // earlier there is. The last case differs from that one just in the reviewed flag.
    EXPECT_FALSE(planReviewReminder(QStringLiteral("2024-03-04"), 18001, at, false, {}, {}));
    EXPECT_TRUE(planReviewReminder(QStringLiteral("2024-03-04"), 18001, at - 1, false, {}, {}));
    EXPECT_FALSE(planReviewReminder(QStringLiteral("2024-03-04"), 18001, at - 1, true, {}, {}));
}

// The store reads and writes the shared Preferences, so the key is removed before and after each
// test. No focus state is needed here.
class ReviewStateStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { Preferences::instance().remove(QStringLiteral("weekly_review_state")); }
    void TearDown() override { Preferences::instance().remove(QStringLiteral("weekly_review_state")); }
};

TEST_F(ReviewStateStoreTest, KeepsTheTwelveLatestSortedAndReadsOnlyDays)
{
    ReviewStateStore store;
    QDate week(2024, 1, 1);
    // Multiplying by 5 modulo 13 visits the numbers 0 to 12 once each but out of order (0, 5, 10,
    // 2 and so on), so the sorted result below must be the store's own work.
    for (int i = 0; i < 13; ++i)
        store.markReviewed(week.addDays(7 * ((i * 5) % 13)).toString(Qt::ISODate));
    const QString stored = Preferences::instance().getString(QStringLiteral("weekly_review_state")).value_or(QString());
    const QJsonArray list = QJsonDocument::fromJson(stored.toUtf8()).object().value(QLatin1String("reviewed")).toArray();
    ASSERT_EQ(list.size(), 12);
    EXPECT_EQ(list.first().toString(), QStringLiteral("2024-01-08")) << "the oldest dropped";
    // ISO dates sort as text in calendar order, and the strict comparison also rules out
    // duplicates.
    for (qsizetype i = 1; i < list.size(); ++i)
        EXPECT_LT(list[i - 1].toString(), list[i].toString());

    Preferences::instance().setString(QStringLiteral("weekly_review_state"),
                                      QStringLiteral(R"({"reviewed": ["soon", 7, "2024-03-04", "2024-02-30"]})"));
    // Unusable entries are skipped one by one, so the valid day beside them is kept.
    EXPECT_EQ(store.reviewedWeeks(), QSet<QString>{QStringLiteral("2024-03-04")});
    Preferences::instance().setString(QStringLiteral("weekly_review_state"), QStringLiteral("not json"));
    EXPECT_TRUE(store.reviewedWeeks().isEmpty());
    // Text that cannot be read counts as an empty store, and the next mark replaces it with a
    // valid one.
    store.markReviewed(QStringLiteral("2024-03-11"));
    EXPECT_EQ(store.reviewedWeeks(), QSet<QString>{QStringLiteral("2024-03-11")});
}
