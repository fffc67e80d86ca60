// The weekly review on the server model: a week's figures from the focus sessions and tasks,
// notes saved and locked once the coach answered, the coach's allowance, 422 with nothing to
// go on, and the history newest first.
#include "server/model/focus_part.h"
#include "server/model/review_part.h"
#include "server/model/server_model.h"
#include "server/model/todo_part.h"

#include "features/productivity/review/review_api.h"
#include "support/qt_printers.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

const QString kWeek = QStringLiteral("2026-03-02");
// A Thursday inside kWeek: one unfinished task is due before it and another after it, which is
// what separates left from open.
const QString kToday = QStringLiteral("2026-03-05");

class ReviewPartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model.addSession("token-ana", "ana");
        model.use<ReviewPart>();
        FocusPart &focus = model.use<FocusPart>();
        focus.addLabel("ana", {{"label_ugid", "label-math"}, {"name", "Math"}, {"color", "#60A5FA"}});
        // The goal of 3600 seconds is below the 4200 that kWeek adds up to, so it must read as
        // reached.
        focus.addTimer("ana", {{"timer_ugid", "timer-deep"}, {"name", "Deep work"}, {"goal_seconds", 3600}, {"goal_period", "week"}});
        int n = 0;
        // The days straddle the week's borders: 1200 seconds fall in the week before, 1500 and
        // 2700 in kWeek, and 600 in the week after, which must count in neither. A braced list is
        // evaluated left to right, so ++n comes before the later use of n and the first session
        // ends at 1001.
        for (const auto &[day, seconds] : {std::pair{"2026-02-24", 1200}, {"2026-03-02", 1500}, {"2026-03-03", 2700}, {"2026-03-10", 600}})
            focus.addSession("ana", {{"session_ugid", QStringLiteral("review-session-%1").arg(++n)}, {"timer_ugid", "timer-deep"}, {"kind", "pomodoro"},
                                     {"phase", "focus"}, {"ended_at_ms", 1000 + n}, {"elapsed_seconds", seconds}, {"completed", true},
                                     {"label_ugid", "label-math"}, {"local_date", day}});
        model.use<TodoPart>().addSample("ana", {}, QJsonArray{
            QJsonObject{{"todo_ugid", "review-task-t1"}, {"client_updated_at_ms", 1}, {"title", "Essay"}, {"due_date", "2026-03-03"}, {"is_completed", true}},
            QJsonObject{{"todo_ugid", "review-task-t2"}, {"client_updated_at_ms", 1}, {"title", "Read"}, {"due_date", "2026-03-04"}},
            QJsonObject{{"todo_ugid", "review-task-t3"}, {"client_updated_at_ms", 1}, {"title", "Later"}, {"due_date", "2026-03-07"}}});
    }
    // Splits the target at its first question mark, as the model takes path and query apart; a
    // target without one gets an empty query.
    HttpResponse raw(const QString &method, const QString &target, const QJsonObject &body = {})
    {
        HttpRequest r;
        r.method = method;
        r.path = target.section(u'?', 0, 0);
        r.query = target.section(u'?', 1);
        r.target = target;
        r.headers = {{"Authorization", "Bearer token-ana"}};
        if (method != "GET")
            r.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
        return model.handle(r);
    }
    static QJsonObject json(const HttpResponse &reply) { return QJsonDocument::fromJson(reply.body).object(); }
    // The one positive line matters: it gives the coach something to go on even in weeks that have
    // no sessions or tasks.
    QJsonObject ask(const QString &week = kWeek, const QString &lang = QStringLiteral("en"), const QString &today = kToday)
    {
        return {{"start", week}, {"today", today}, {"lang", lang}, {"positives", QJsonArray{"Good mornings"}}, {"negatives", QJsonArray{}}};
    }

    ServerModel model;
};

} // namespace

TEST_F(ReviewPartTest, AWeekSumsItsSessionsTasksAndGoalsAndReadsAsTheAppReadsIt)
{
    const HttpResponse reply = raw("GET", "/v1/review/week?start=2026-03-02&today=2026-03-05");
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    const WeekBundle b = WeekBundle::fromJson(ReviewApi::dataOf(json(reply)));
    EXPECT_EQ(b.stats.focusSeconds, 4200);
    EXPECT_EQ(b.stats.pomodoros, 2);
    EXPECT_EQ(b.stats.days.size(), 7);
    // Comparing whole optionals makes a missing best day fail the check instead of being
    // dereferenced. The 2700 seconds of March 3 beat the 1500 of March 2.
    EXPECT_EQ(b.stats.bestDay, std::optional<QString>(QStringLiteral("2026-03-03")));
    ASSERT_EQ(b.stats.byLabel.size(), 1);
    EXPECT_EQ(b.stats.byLabel[0].name, std::optional<QString>(QStringLiteral("Math")));
    EXPECT_EQ(b.stats.tasks.planned, 3);
    EXPECT_EQ(b.stats.tasks.done, 1);
    // The three planned tasks split by state and day: Essay is done, Read was due on March 4 and
    // is left, and Later is due on March 7 and still open.
    EXPECT_EQ(b.stats.tasks.left, 1);
    EXPECT_EQ(b.stats.tasks.open, 1);
    ASSERT_EQ(b.stats.goals.size(), 1);
    EXPECT_EQ(b.stats.goals[0].reached, std::optional<bool>(true));
    EXPECT_EQ(b.previous.focusSeconds, 1200);
    EXPECT_EQ(b.ai.remaining, 5);
    // February 30 has the shape of a date but does not exist, so the start day must be checked as
    // a calendar date.
    EXPECT_EQ(raw("GET", "/v1/review/week?start=2026-02-30&today=2026-03-05").status, 400);
}

TEST_F(ReviewPartTest, NotesSaveUntilTheCoachAnswersAndThenStayLocked)
{
    const QJsonObject notes{{"start", kWeek}, {"today", kToday}, {"positives", QJsonArray{"One", "  "}}, {"negatives", QJsonArray{"Two"}}};
    ASSERT_EQ(raw("POST", "/v1/review/week", notes).status, 200);
    // Reads the stored week rather than the reply, to show that the blank line was dropped before
    // saving.
    EXPECT_EQ(model.use<ReviewPart>().storedWeek("ana", kWeek).value("positives").toArray(), QJsonArray{"One"});
    QJsonObject tooMany = notes;
    tooMany.insert("negatives", QJsonArray{"a", "b", "c", "d"});
    EXPECT_EQ(raw("POST", "/v1/review/week", tooMany).status, 400);
    QJsonObject tooLong = notes;
    tooLong.insert("positives", QJsonArray{QString(301, u'x')});
    EXPECT_EQ(raw("POST", "/v1/review/week", tooLong).status, 400);

    const HttpResponse answered = raw("POST", "/v1/review/week/feedback", ask());
    ASSERT_EQ(answered.status, 200) << answered.body.toStdString();
    const QJsonObject data = json(answered).value("data").toObject();
    const WeekReview week = WeekReview::fromJson(data.value("week").toObject());
    ASSERT_TRUE(week.feedback);
    EXPECT_FALSE(week.feedback->title.isEmpty());
    EXPECT_FALSE(week.feedback->status.isEmpty());
    EXPECT_LE(week.feedback->suggestions.size(), 3);
    EXPECT_FALSE(week.feedback->suggestions.isEmpty());
    // The ask's own lines replace the "One" saved earlier, so the answer and the stored notes
    // belong together.
    EXPECT_EQ(week.positives, QStringList{QStringLiteral("Good mornings")}) << "the lines the ask carried";
    EXPECT_EQ(CoachUsage::fromJson(data.value("ai").toObject()).remaining, 4);

    const HttpResponse locked = raw("POST", "/v1/review/week", notes);
    EXPECT_EQ(locked.status, 409);
    EXPECT_EQ(json(locked).value("data").toObject().value("code").toString(), QStringLiteral("locked"));
    EXPECT_TRUE(json(locked).value("data").toObject().value("week").isObject());

    // The earlier answer blocks a second ask in the same language; the German ask below shows that
    // the block is per language.
    const HttpResponse again = raw("POST", "/v1/review/week/feedback", ask());
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(json(again).value("data").toObject().value("code").toString(), QStringLiteral("answered"));
    EXPECT_EQ(raw("POST", "/v1/review/week/feedback", ask(kWeek, QStringLiteral("de"))).status, 200) << "another language";
}

TEST_F(ReviewPartTest, FiveAnswersPerThirtyDaysThen429WithTheAllowanceAndNothingToGoOnIs422)
{
    // The weeks start on January 5, 12, 19, 26 and February 2, and all five asks name February 10
    // as today, so the allowance is spent on one day.
    for (int i = 0; i < 5; ++i) {
        const QString week = QDate(2026, 1, 5).addDays(7 * i).toString(Qt::ISODate);
        ASSERT_EQ(raw("POST", "/v1/review/week/feedback", ask(week, "en", "2026-02-10")).status, 200) << i;
    }
    const HttpResponse limited = raw("POST", "/v1/review/week/feedback", ask("2026-02-09", "en", "2026-02-10"));
    ASSERT_EQ(limited.status, 429);
    const QJsonObject data = json(limited).value("data").toObject();
    EXPECT_EQ(data.value("ai").toObject().value("remaining").toInt(), 0);
    // Thirty days after February 10: 18 days reach February 28 and 12 more reach March 12.
    EXPECT_EQ(data.value("resets_at").toString(), QStringLiteral("2026-03-12T00:00:00Z"));
    EXPECT_EQ(raw("POST", "/v1/review/week/feedback", ask(kWeek, "en", "2026-03-12")).status, 200) << "renewed";

    // This week has no sessions, tasks or notes. Its today lies well past the last answer, so a
    // used-up allowance cannot be the reason for the refusal.
    QJsonObject empty{{"start", "2025-06-02"}, {"today", "2026-06-01"}, {"lang", "en"}};
    const HttpResponse nothing = raw("POST", "/v1/review/week/feedback", empty);
    EXPECT_EQ(nothing.status, 422);
    EXPECT_TRUE(json(nothing).value("data").toObject().value("ai").isObject());
}

TEST_F(ReviewPartTest, TheHistoryListsWeeksWithSomethingNewestFirst)
{
    // The reply is not checked here, but a failed save would leave February 16 out of the list
    // compared below.
    raw("POST", "/v1/review/week", {{"start", "2026-02-16"}, {"today", kToday}, {"positives", QJsonArray{"Note"}}});
    const HttpResponse reply = raw("GET", "/v1/review/history?start=2026-03-02&today=2026-03-05&weeks=4");
    ASSERT_EQ(reply.status, 200);
    QStringList starts;
    for (const ReviewHistoryWeek &w : ReviewRead::rows<ReviewHistoryWeek>(ReviewApi::dataOf(json(reply)).value("weeks"), "weeks"))
        starts << w.weekStart;
    // Four weeks back from March 2 also takes in February 9, which has nothing and is left out.
    // February 23 is listed for its session alone, February 16 for its note alone.
    EXPECT_EQ(starts, (QStringList{"2026-03-02", "2026-02-23", "2026-02-16"}));
    EXPECT_EQ(raw("GET", "/v1/review/history?start=2026-03-02&today=2026-03-05&weeks=x").status, 400);
}
