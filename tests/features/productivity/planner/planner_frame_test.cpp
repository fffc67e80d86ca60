// Planner frames: the grid of a month in the main calendar, titles, and stepping by day, week
// and month, over Gregorian stand-ins and over the locale data's calendars.
#include "features/productivity/planner/planner_frame.h"

#include "platform/calendar_native.h"
#include "support/qt_printers.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace {

// Sets the calendar and the first weekday; the other fields keep their defaults. Weekdays count
// from Sunday as 0, so 1 is Monday, 5 Friday and 6 Saturday.
PlannerSettings settings(const char *calendar, int weekStart)
{
    PlannerSettings s;
    s.calendar = QString::fromLatin1(calendar);
    s.weekStart = weekStart;
    return s;
}

// A companion that answers every call with nothing.
class SilentSide : public NativeSide
{
public:
    // An empty map carries no labels, so the code that asked has to fall back to something of its
    // own.
    QCoro::Task<QVariant> handle(const QString &, const QVariant &) override { co_return QVariantMap{}; }
};

} // namespace

TEST(PlannerFrame, AMonthIsAGridOfWholeWeeksAroundItsDays)
{
    // March 2024 begins on a Friday. Monday weeks reach back to 26 February and end on Sunday 31
    // March, 35 days in 5 rows; Sunday weeks start a day earlier and need a sixth row, up to 6
    // April. February 2015 starts on a Sunday and has 28 days, so its 4 rows hold no day of
    // another month.
    const struct {
        const char *calendar;
        const char *anchor;
        int weekStart;
        const char *first;
        const char *last;
        int rows;
        int days; // of the month itself
    } cases[] = {
        {"gregory", "2024-03-15", 1, "2024-02-26", "2024-03-31", 5, 31},
        {"gregory", "2024-03-15", 0, "2024-02-25", "2024-04-06", 6, 31},
        {"gregory", "2015-02-10", 0, "2015-02-01", "2015-02-28", 4, 28},
        {"persian", "2024-03-25", 6, "2024-03-16", "2024-04-19", 5, 31}, // Farvardin 1403, Saturday weeks
        // The Ethiopic thirteenth month: five days (Pagume 2016, Friday 6 to Tuesday 10 September
        // 2024), six before a leap year (Pagume 2015, Wednesday 6 to Monday 11 September 2023).
        {"ethiopic", "2024-09-08", 1, "2024-09-02", "2024-09-15", 2, 5},
        {"ethiopic", "2024-09-08", 5, "2024-09-06", "2024-09-12", 1, 5},
        {"ethiopic", "2023-09-07", 3, "2023-09-06", "2023-09-12", 1, 6},
        {"ethiopic", "2023-09-07", 1, "2023-09-04", "2023-09-17", 2, 6},
    };
    CalendarNative::install();
    for (const auto &c : cases) {
        const PlannerFrame f = runTask(buildPlannerFrame(QString::fromLatin1(c.anchor), QStringLiteral("en"), settings(c.calendar, c.weekStart),
                                                         QStringLiteral("2024-03-15"), PlannerView::month));
        EXPECT_EQ(f.first, QString::fromLatin1(c.first)) << c.calendar << " " << c.anchor;
        EXPECT_EQ(f.last, QString::fromLatin1(c.last)) << c.calendar << " " << c.anchor;
        EXPECT_EQ(f.weeks.size(), c.rows) << c.calendar << " " << c.anchor;
        // inMonth() adds 1 for a day of the month and 0 for the padding around it. For March 2024
        // with Monday weeks, 35 cells less the 4 from February leave 31.
        int days = 0;
        for (const QStringList &row : f.weeks) {
            // Every row has to open on the chosen weekday, which also rules out a grid with the
            // right edges but shifted rows.
            EXPECT_EQ(weekdayOf(row.first()), c.weekStart);
            for (const QString &day : row)
                days += f.inMonth(day);
        }
        EXPECT_EQ(days, c.days) << c.calendar << " " << c.anchor;
        // There is one label per cell, the padding days included: 5 rows need 35 labels.
        EXPECT_EQ(f.text.labels.size(), c.rows * 7);
        EXPECT_FALSE(f.title.isEmpty());
        // Drawn again from the caches at once.
        const auto peeked = peekPlannerFrame(QString::fromLatin1(c.anchor), QStringLiteral("en"), settings(c.calendar, c.weekStart),
                                             QStringLiteral("2024-03-15"), PlannerView::month);
        // The peek takes the same arguments as the build above, so it must find what that build
        // left behind; the title is read through the optional next.
        ASSERT_TRUE(peeked.has_value());
        EXPECT_EQ(peeked->title, f.title);
    }
    const PlannerFrame march = runTask(buildPlannerFrame(QStringLiteral("2024-03-15"), QStringLiteral("en"), settings("gregory", 1),
                                                         QStringLiteral("2024-03-15"), PlannerView::month));
    EXPECT_FALSE(march.inMonth(QStringLiteral("2024-02-26")));
    EXPECT_TRUE(march.inMonth(QStringLiteral("2024-03-31")));
    EXPECT_EQ(march.title, QStringLiteral("March 2024"));
    // In a week frame inMonth() is true even for a day more than a year away, so it can't serve to
    // tell whether a day lies within the frame.
    const PlannerFrame week = runTask(buildPlannerFrame(QStringLiteral("2024-03-15"), QStringLiteral("en"), settings("gregory", 1),
                                                        QStringLiteral("2024-03-15"), PlannerView::week));
    EXPECT_TRUE(week.inMonth(QStringLiteral("2023-01-01")));
    EXPECT_EQ(week.title, QStringLiteral("Mar 11 \u2013 Mar 17, 2024"));
    // The anchor is the same in both frames and just today differs. The day title leaves the year
    // out while today is in 2024 too, and names it once today is in 2025.
    const PlannerFrame thisYear = runTask(buildPlannerFrame(QStringLiteral("2024-03-15"), QStringLiteral("en"), settings("gregory", 1),
                                                            QStringLiteral("2024-01-02"), PlannerView::day));
    const PlannerFrame otherYear = runTask(buildPlannerFrame(QStringLiteral("2024-03-15"), QStringLiteral("en"), settings("gregory", 1),
                                                             QStringLiteral("2025-01-02"), PlannerView::day));
    EXPECT_EQ(thisYear.title, QStringLiteral("Friday, March 15"));
    EXPECT_EQ(otherYear.title, QStringLiteral("Friday, March 15, 2024"));
}

// A month step lands on the first day of the target month, not on the same day number, so 31
// January plus one gives 1 February and never overflows into March. If today lies in the target
// month, the step lands on today instead: with today at 20 February the same step gives 20
// February.
TEST(PlannerFrame, StepsMoveByTheMainCalendarsMonths)
{
    CalendarNative::install();
    // The lists view steps by month as well, and there a step of 2 from March still gives 1 April.
    // Day and week steps count plain days: one back from 1 March 2024 is 29 February, one week on
    // from 13 March is 20 March. A step of 0 goes backwards, from Farvardin to the start of
    // Esfand.
    const struct {
        const char *calendar;
        const char *anchor;
        int step;
        PlannerView view;
        const char *today;
        const char *expected;
    } cases[] = {
        {"gregory", "2024-01-31", 1, PlannerView::month, "2023-06-01", "2024-02-01"},
        {"gregory", "2024-01-31", 1, PlannerView::month, "2024-02-20", "2024-02-20"},
        {"gregory", "2024-03-15", -1, PlannerView::month, "2023-06-01", "2024-02-01"},
        {"gregory", "2024-03-15", 2, PlannerView::lists, "2023-06-01", "2024-04-01"},
        {"gregory", "2024-03-01", -1, PlannerView::day, "2023-06-01", "2024-02-29"},
        {"gregory", "2024-03-13", 1, PlannerView::week, "2023-06-01", "2024-03-20"},
        {"persian", "2024-03-25", 1, PlannerView::month, "2023-06-01", "2024-04-20"}, // Ordibehesht 1403
        {"persian", "2024-03-25", 0, PlannerView::month, "2023-06-01", "2024-02-20"}, // Esfand 1402
    };
    for (const auto &c : cases)
        EXPECT_EQ(runTask(plannerStep(QString::fromLatin1(c.anchor), c.step, settings(c.calendar, 1), QString::fromLatin1(c.today), c.view)),
                  QString::fromLatin1(c.expected))
            << c.calendar << " " << c.anchor << " " << c.step;
}

TEST(PlannerFrame, ShortAndLongDaysFallBackToTheDayAndShowFromTheCache)
{
    CalendarNative::install();
    const PlannerSettings fa = settings("persian", 6);
    // The peek has to come before the call below, since that call fills the cache the peek reads.
    EXPECT_FALSE(peekPlannerShortDay(QStringLiteral("2024-03-20"), fa, QStringLiteral("fa")).has_value());
    const QString label = runTask(plannerShortDay(QStringLiteral("2024-03-20"), fa, QStringLiteral("fa")));
    // 20 March 2024 is the first day of Farvardin 1403, so the label must carry the Persian
    // month's name and not March.
    EXPECT_TRUE(label.contains(QString::fromUtf8("فروردین"))) << label.toStdString();
    EXPECT_EQ(peekPlannerShortDay(QStringLiteral("2024-03-20"), fa, QStringLiteral("fa")), label);
    // Today, 1 March, still falls in Persian year 1402 while the day shown opens 1403. Both lie in
    // Gregorian 2024, though, and the title leaves the year out.
    const QString title = runTask(plannerLongDay(QStringLiteral("2024-03-20"), QStringLiteral("2024-03-01"), fa, QStringLiteral("fa")));
    EXPECT_FALSE(title.contains(QString::fromUtf8("۱۴۰۳"))) << title.toStdString();
    EXPECT_EQ(peekPlannerLongDay(QStringLiteral("2024-03-20"), QStringLiteral("2024-03-01"), fa, QStringLiteral("fa")), title);

    // From here on the channel answers with nothing. The day asked for next is a new one, because
    // 20 March would be served from the cache and never reach this side.
    MethodChannel::registerNativeSide(PlannerCalendar::kChannel, std::make_shared<SilentSide>());
    EXPECT_EQ(runTask(plannerShortDay(QStringLiteral("2024-05-01"), fa, QStringLiteral("fa"))), QStringLiteral("2024-05-01"));
    EXPECT_EQ(runTask(plannerLongDay(QStringLiteral("2024-05-01"), QStringLiteral("2024-05-01"), fa, QStringLiteral("fa"))),
              QStringLiteral("2024-05-01"));
}
