// The review records as the server's replies fill them: defaults, lenient numbers and texts,
// and the one malformed shape that fails a reply.
#include "features/productivity/review/review_model.h"

#include "support/qt_printers.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Text that is no JSON object marks the test as failed but still returns an empty object, so the
// remaining checks run.
QJsonObject json(const char *text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text));
    EXPECT_TRUE(doc.isObject()) << text;
    return doc.object();
}

} // namespace

TEST(ReviewModel, AnEmptyBundleIsAnEmptyWeekWithAFullAllowance)
{
    const WeekBundle b = WeekBundle::fromJson({});
    EXPECT_TRUE(b.week.positives.isEmpty());
    EXPECT_TRUE(b.week.negatives.isEmpty());
    EXPECT_FALSE(b.week.feedback);
    EXPECT_FALSE(b.week.isDone());
    EXPECT_EQ(b.stats.focusSeconds, 0);
    EXPECT_TRUE(b.stats.days.isEmpty());
    EXPECT_TRUE(b.stats.goals.isEmpty());
    EXPECT_EQ(b.previous.focusSeconds, 0);
    // A missing allowance reads as the full five, not as zero, so a reply without it does not
    // block the coach.
    EXPECT_EQ(b.ai.limit, 5);
    EXPECT_EQ(b.ai.remaining, 5);
    EXPECT_FALSE(b.ai.resetsAt);

    // A part that is no map reads as an empty one.
    const WeekBundle odd = WeekBundle::fromJson(json(R"({"week": [1], "stats": "x", "ai": 3})"));
    EXPECT_EQ(odd.ai.remaining, 5);
    EXPECT_TRUE(odd.week.positives.isEmpty());
}

TEST(ReviewModel, FeedbackNeedsAStatusOrAFeedbackAndKeepsThreeSuggestions)
{
    // A title does not make a feedback by itself, and a status of blanks counts as missing because
    // it is trimmed first.
    EXPECT_FALSE(CoachFeedback::fromJson(json(R"({"title": "Great", "status": "   "})")));
    EXPECT_FALSE(CoachFeedback::fromJson(QJsonValue(QStringLiteral("text"))));
    const auto f = CoachFeedback::fromJson(
        json(R"({"status": "  steady  ", "suggestions": ["a", "  ", 3, "b", "c", "d"]})"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->title, QString());
    EXPECT_EQ(f->status, QStringLiteral("steady"));
    EXPECT_EQ(f->feedback, QString());
    // The limit of three applies after filtering: the blank text and the number 3 are skipped, so
    // "c" still gets the third place and "d" is cut.
    EXPECT_EQ(f->suggestions, (QStringList{"a", "b", "c"}));
}

TEST(ReviewModel, LinesKeepTheirBlanksAndDropEmptyAndOtherItems)
{
    const WeekReview w = WeekReview::fromJson(json(R"({"positives": ["  one  ", "", "   ", 7], "negatives": "no list"})"));
    // Trimming serves only to decide whether a line is empty. A kept line retains its blanks,
    // unlike the status of a feedback, which is stored trimmed.
    EXPECT_EQ(w.positives, QStringList{QStringLiteral("  one  ")});
    EXPECT_TRUE(w.negatives.isEmpty());
    EXPECT_TRUE(w.hasNotes());
    EXPECT_TRUE(w.isDone());
}

TEST(ReviewModel, NumbersAndFlagsReadLeniently)
{
    // Null or missing gives the default of 5, while text that is no number gives 0. Halves round
    // away from zero, so 2.5 becomes 3 and -2.5 becomes -3. The two fields are read independently:
    // nothing raises remaining to a limit of 7, lowers it to a limit of 0 or stops it going
    // negative.
    const struct {
        const char *reply;
        qint64 limit;
        qint64 remaining;
    } usage[] = {
        {R"({"limit": null})", 5, 5},
        {R"({"limit": "7"})", 7, 5},
        {R"({"limit": "seven", "remaining": 2})", 0, 2},
        {R"({"limit": 2.5, "remaining": -2.5})", 3, -3},
    };
    for (const auto &c : usage) {
        const CoachUsage u = CoachUsage::fromJson(json(c.reply));
        EXPECT_EQ(u.limit, c.limit) << c.reply;
        EXPECT_EQ(u.remaining, c.remaining) << c.reply;
    }
    // Text is read as a whole number, so "3600" counts and "3600.0" gives 0, although the JSON
    // number 59.5 is rounded to 60. A boolean is not taken as 1.
    const struct {
        const char *reply;
        qint64 seconds;
    } focus[] = {
        {R"({"focus_seconds": 59.5})", 60},
        {R"({"focus_seconds": "3600"})", 3600},
        {R"({"focus_seconds": "3600.0"})", 0},
        {R"({"focus_seconds": true})", 0},
        {R"({"focus_seconds": null})", 0},
    };
    for (const auto &c : focus)
        EXPECT_EQ(WeekStats::fromJson(json(c.reply)).focusSeconds, c.seconds) << c.reply;

    // Flags are stricter than numbers: the JSON value true is accepted, while the text "true" and
    // the number 1 read as false.
    EXPECT_FALSE(ReviewHistoryWeek::fromJson(json(R"({"has_notes": "true"})")).hasNotes);
    EXPECT_FALSE(ReviewHistoryWeek::fromJson(json(R"({"has_notes": 1})")).hasNotes);
    EXPECT_TRUE(ReviewHistoryWeek::fromJson(json(R"({"has_notes": true})")).hasNotes);
    const ReviewHistoryWeek h = ReviewHistoryWeek::fromJson(json(R"({"tasks": {"planned": "4", "done": 2}, "feedback_title": ""})"));
    EXPECT_EQ(h.tasksPlanned, 4);
    EXPECT_EQ(h.tasksDone, 2);
    // An empty title reads as no title at all, so callers can test the optional without also
    // checking for empty text.
    EXPECT_FALSE(h.feedbackTitle);

    // Zero days met is a real value and must stay distinct from null, which means the reply gave
    // none. The same holds for a reached flag of false; the text "true" is no flag and leaves it
    // unset.
    EXPECT_EQ(ReviewGoal::fromJson(json(R"({"days_met": 0})")).daysMet, std::optional<qint64>(0));
    EXPECT_FALSE(ReviewGoal::fromJson(json(R"({"days_met": null})")).daysMet);
    EXPECT_FALSE(ReviewGoal::fromJson(json(R"({"reached": "true"})")).reached);
    EXPECT_EQ(ReviewGoal::fromJson(json(R"({"reached": false})")).reached, std::optional<bool>(false));

    const CoachUsage renews = CoachUsage::fromJson(json(R"({"resets_at": "2024-03-10T12:00:00Z"})"));
    ASSERT_TRUE(renews.resetsAt);
    // This comparison is about the instant and would pass in either time zone, so the next check
    // is needed to show that the value was converted to local time.
    EXPECT_EQ(*renews.resetsAt, QDateTime(QDate(2024, 3, 10), QTime(12, 0), Qt::UTC));
    EXPECT_EQ(renews.resetsAt->timeSpec(), Qt::LocalTime);
    EXPECT_FALSE(CoachUsage::fromJson(json(R"({"resets_at": "soon"})")).resetsAt);
}

TEST(ReviewModel, DaysTakeTextFormsAndAListThatIsNoListFailsTheStatistics)
{
    // A null list, as by_timer has here, is accepted like a missing one. Other values that are not
    // lists fail the statistics, as the loop below shows.
    const WeekStats s = WeekStats::fromJson(
        json(R"({"days": [{"date": 20240304, "focus_seconds": "120"}, "skip", {"date": null}], "best_day": "",
                 "by_label": [{"label_ugid": null, "name": "Math", "focus_seconds": 60}], "by_timer": null})"));
    // The text "skip" is dropped because it is no map, but the map with a null date stays as a day
    // with an empty date, so two of three items remain.
    ASSERT_EQ(s.days.size(), 2);
    EXPECT_EQ(s.days[0].date, QStringLiteral("20240304"));
    EXPECT_EQ(s.days[0].seconds, 120);
    EXPECT_EQ(s.days[1].date, QString());
    EXPECT_FALSE(s.bestDay);
    ASSERT_EQ(s.byLabel.size(), 1);
    EXPECT_FALSE(s.byLabel[0].labelUgid);
    EXPECT_EQ(s.byLabel[0].name, std::optional<QString>(QStringLiteral("Math")));

    // A map in place of a list throws instead of reading as empty, and the bundle lets the error
    // through. This differs from a whole "stats" part of the wrong type, which reads as an empty
    // map.
    for (const char *key : {"days", "by_label", "goals", "by_timer"}) {
        QJsonObject reply;
        reply.insert(QLatin1String(key), QJsonObject{{"date", "2024-03-04"}});
        EXPECT_THROW(WeekStats::fromJson(reply), ReviewFormatError) << key;
        EXPECT_THROW(WeekBundle::fromJson({{"stats", reply}}), ReviewFormatError) << key;
    }
}

TEST(ReviewModel, TheCoachMayAskAgainOnlyInAnotherLanguage)
{
    const WeekReview de = WeekReview::fromJson(json(R"({"feedback": {"status": "ok"}, "feedback_lang": "de"})"));
    EXPECT_FALSE(de.canAskIn(QStringLiteral("de")));
    EXPECT_TRUE(de.canAskIn(QStringLiteral("fr")));
    const WeekReview unknown = WeekReview::fromJson(json(R"({"feedback": {"feedback": "ok"}})"));
    // Feedback stored without a language cannot be matched to the one asked for, so asking stays
    // possible.
    EXPECT_TRUE(unknown.canAskIn(QStringLiteral("de")));
    // Feedback alone makes a week done, even with no note lines.
    EXPECT_TRUE(unknown.isDone());
    EXPECT_FALSE(unknown.hasNotes());
    EXPECT_TRUE(WeekReview::fromJson({}).canAskIn(QStringLiteral("de")));
}
