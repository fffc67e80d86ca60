// The reports' ranges in the learner's calendar, their comparison span, steps, bucket sums and
// the percentage change.
#include "features/productivity/reports/reports_model.h"

#include "features/productivity/planner/planner_calendar.h"
#include "platform/calendar_native.h"
#include "platform/method_channel.h"
#include "support/qt_printers.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace {

// The week starts are numbered from Monday: 1 puts the start on Monday and 6 on Saturday, as the
// ranges below show.
ReportsCalendar calendarOf(const char *id, int weekStart)
{
    return ReportsCalendar{QString::fromLatin1(id), 0, weekStart, QStringLiteral("en")};
}

QStringList startsOf(const ReportsRange &r)
{
    QStringList out;
    for (const ReportsBucket &b : r.buckets)
        out << b.from;
    return out;
}

// The locale data's side with its run of months answered otherwise: not at all, or with a
// month left out.
class MonthRunsSide : public NativeSide
{
public:
    enum class Runs { unknown, gap };
    explicit MonthRunsSide(Runs runs)
        : m_runs(runs)
    {
    }
    // Lets the test tell that the run was asked for, and that a bad answer did not make the
    // calendar ask again.
    int runsAsked = 0;
    QCoro::Task<QVariant> handle(const QString &method, const QVariant &arguments) override
    {
        // Everything but the run of months goes to the real side, so the way month by month still
        // works when the run fails.
        if (method != QLatin1String("monthRanges"))
            co_return co_await m_real.handle(method, arguments);
        ++runsAsked;
        if (m_runs == Runs::unknown)
            throw notImplemented(method);
        // Takes out the middle month and doubles the first, so the list keeps its expected length.
        // Counting the months would not reveal the damage; the gap and the repeat show only when
        // neighbouring months are compared.
        QVariantList months = CalendarNative::monthRanges(arguments.toMap());
        months.removeAt(months.size() / 2);
        months.insert(0, months.first());
        co_return months;
    }

private:
    Runs m_runs;
    CalendarNative m_real;
};

// The slow and plain way the batched answer is measured against. It starts at the month holding
// the day, then asks for the month of the day before the earliest one found, so it needs no
// knowledge of month lengths or leap months. Prepending gives the oldest month first.
QList<CalendarMonth> monthByMonth(PlannerCalendar &calendar, const QString &day, const QString &id, int shift, int count)
{
    QList<CalendarMonth> months;
    months << runTask(calendar.monthOf(day, id, shift));
    while (months.size() < count)
        months.prepend(runTask(calendar.monthOf(addDays(months.first().first, -1), id, shift)));
    return months;
}

} // namespace

TEST(ReportsModel, PercentChangeRoundsHalvesAwayAndGivesNoneAtZero)
{
    // From 3 to 1 is -66.7 percent and gives -67; 199 and 201 against 200 are half a percent
    // either way and round away from zero to -1 and 1. Equal values give no change at all rather
    // than 0, and so does a previous value of zero or less, which cannot serve as a base.
    const struct {
        qint64 current, previous;
        std::optional<qint64> change;
    } cases[] = {
        {90, 0, std::nullopt}, {100, 100, std::nullopt}, {150, 100, 50}, {1, 3, -67},
        {199, 200, -1},        {201, 200, 1},            {0, 50, -100},  {90, -5, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Reports::percentChange(c.current, c.previous), c.change) << c.current << " " << c.previous;
}

TEST(ReportsModel, BucketsSumTheirDaysAndTheComparisonStopsAtTheSameSpan)
{
    // The buckets differ in length and include both their end days. The first takes 10 + 20, the
    // second the 30 on its last day, and the third has no entry and gives 0. The days before and
    // after all buckets are left out.
    const QList<ReportsBucket> buckets{{"2024-03-01", "2024-03-02", {}}, {"2024-03-03", "2024-03-09", {}}, {"2024-03-10", "2024-03-10", {}}};
    const QList<FocusStatsDay> days{{"2024-02-29", 100, 0, 0}, {"2024-03-01", 10, 0, 0}, {"2024-03-02", 20, 0, 0},
                                    {"2024-03-09", 30, 0, 0}, {"2024-03-11", 40, 0, 0}};
    EXPECT_EQ(Reports::bucketSeconds(days, buckets), (QList<qint64>{30, 30, 0}));

    // Wednesday of this week against Monday to Wednesday of the last.
    EXPECT_EQ(Reports::sameSpan("2024-03-04", "2024-03-10", "2024-02-26", "2024-03-03", "2024-03-06"), QStringLiteral("2024-02-28"));
    // Today lies past the end of the range, so the whole earlier week is compared.
    EXPECT_EQ(Reports::sameSpan("2024-03-04", "2024-03-10", "2024-02-26", "2024-03-03", "2024-03-12"), QStringLiteral("2024-03-03"));
    // March 31st against a February that ends first.
    EXPECT_EQ(Reports::sameSpan("2024-03-01", "2024-03-31", "2024-02-01", "2024-02-29", "2024-03-31"), QStringLiteral("2024-02-29"));
}

TEST(ReportsModel, RangesOfAWeekAMonthAndTwelveMonths)
{
    // The planner's calendar gets its months over the native channel, so the real side has to be
    // registered before the first range is asked for.
    CalendarNative::install();
    PlannerCalendar &calendar = PlannerCalendar::instance();
    const QString today = QStringLiteral("2024-03-13");

    // Today is a Wednesday, two days into a week that starts on Monday. The range still runs to
    // Sunday, but its comparison stops two days into the week before, on March 6th.
    const ReportsRange week = runTask(Reports::rangeFor(calendar, calendarOf("gregory", 1), ReportsPeriod::week, today, today));
    EXPECT_EQ(week.from, QStringLiteral("2024-03-11"));
    EXPECT_EQ(week.to, QStringLiteral("2024-03-17"));
    EXPECT_EQ(week.buckets.size(), 7);
    EXPECT_EQ(week.prevFrom, QStringLiteral("2024-03-04"));
    EXPECT_EQ(week.prevTo, QStringLiteral("2024-03-06"));
    EXPECT_FALSE(week.title.isEmpty());

    const ReportsRange month = runTask(Reports::rangeFor(calendar, calendarOf("gregory", 1), ReportsPeriod::month, today, today));
    EXPECT_EQ(month.from, QStringLiteral("2024-03-01"));
    EXPECT_EQ(month.to, QStringLiteral("2024-03-31"));
    // March 1st 2024 is a Friday, so the first bucket is the three days up to Sunday and the
    // others start on Mondays. The weeks are cut to the month at both ends.
    EXPECT_EQ(startsOf(month), (QStringList{"2024-03-01", "2024-03-04", "2024-03-11", "2024-03-18", "2024-03-25"}));
    EXPECT_EQ(month.buckets.last().to, QStringLiteral("2024-03-31"));
    EXPECT_EQ(month.prevFrom, QStringLiteral("2024-02-01"));
    // The 13th is 12 days into March, and 12 days after February 1st is the 13th.
    EXPECT_EQ(month.prevTo, QStringLiteral("2024-02-13"));

    const ReportsRange year = runTask(Reports::rangeFor(calendar, calendarOf("gregory", 1), ReportsPeriod::year, today, today));
    // A year is the twelve whole months that end with the anchor's month, not the calendar year.
    EXPECT_EQ(year.from, QStringLiteral("2023-04-01"));
    EXPECT_EQ(year.to, QStringLiteral("2024-03-31"));
    EXPECT_EQ(year.buckets.size(), 12);
    EXPECT_EQ(year.prevFrom, QStringLiteral("2022-04-01"));
    EXPECT_TRUE(year.title.contains(QStringLiteral(" – ")));

    // A Persian month: Farvardin 1403.
    const ReportsRange farvardin = runTask(Reports::rangeFor(calendar, calendarOf("persian", 6), ReportsPeriod::month,
                                                             QStringLiteral("2024-03-25"), today));
    // The anchor lies after today here, and the range is still that of the anchor's month. March
    // 20th is a Wednesday, so with weeks from Saturday the first bucket has three days.
    EXPECT_EQ(farvardin.from, QStringLiteral("2024-03-20"));
    EXPECT_EQ(farvardin.to, QStringLiteral("2024-04-19"));
    EXPECT_EQ(farvardin.buckets.first().from, QStringLiteral("2024-03-20"));
    EXPECT_EQ(farvardin.buckets[1].from, QStringLiteral("2024-03-23")) << "the next Saturday";
    EXPECT_EQ(farvardin.prevFrom, QStringLiteral("2024-02-20")) << "Esfand 1402";
}

TEST(ReportsModel, StepsMoveByTheirPeriodAndNeverPastToday)
{
    CalendarNative::install();
    PlannerCalendar &calendar = PlannerCalendar::instance();
    const ReportsCalendar g = calendarOf("gregory", 1);
    const QString today = QStringLiteral("2024-03-13");
    const ReportsRange month = runTask(Reports::rangeFor(calendar, g, ReportsPeriod::month, QStringLiteral("2024-01-20"), today));
    // A step back lands on the day before the range and a step forward on the day after it, which
    // is enough to fall in the neighbouring month whatever its length.
    EXPECT_EQ(runTask(Reports::stepAnchor(calendar, g, ReportsPeriod::month, month, -1, today)), QStringLiteral("2023-12-31"));
    EXPECT_EQ(runTask(Reports::stepAnchor(calendar, g, ReportsPeriod::month, month, 1, today)), QStringLiteral("2024-02-01"));
    const ReportsRange year = runTask(Reports::rangeFor(calendar, g, ReportsPeriod::year, QStringLiteral("2022-06-10"), today));
    // The range ends with June 2022, so the next one has to end with June 2023; the anchor is that
    // month's last day, since a year is found from its final month.
    EXPECT_EQ(runTask(Reports::stepAnchor(calendar, g, ReportsPeriod::year, year, 1, today)), QStringLiteral("2023-06-30"));
    // One step on from June 2023 would end in June 2024, which is later than today, so the anchor
    // is held at today.
    const ReportsRange lastYear = runTask(Reports::rangeFor(calendar, g, ReportsPeriod::year, QStringLiteral("2023-06-10"), today));
    EXPECT_EQ(runTask(Reports::stepAnchor(calendar, g, ReportsPeriod::year, lastYear, 1, today)), today) << "ends with today's month";
    const ReportsRange week = runTask(Reports::rangeFor(calendar, g, ReportsPeriod::week, QStringLiteral("2024-03-06"), today));
    EXPECT_EQ(runTask(Reports::stepAnchor(calendar, g, ReportsPeriod::week, week, 1, today)), QStringLiteral("2024-03-11"));
    // A week back gives that week's first day, seven days before March 4th, unlike the month
    // above.
    EXPECT_EQ(runTask(Reports::stepAnchor(calendar, g, ReportsPeriod::week, week, -1, today)), QStringLiteral("2024-02-26"));
}

TEST(ReportsModel, LayoutTurnsAt640TilesAnd600WindowWidthForAYearsLabels)
{
    const struct {
        int width, perRow;
    } tiles[] = {{320, 2}, {639, 2}, {640, 4}, {1200, 4}};
    for (const auto &c : tiles)
        EXPECT_EQ(Reports::tilesPerRow(c.width), c.perRow) << c.width;

    QStringList months, days;
    for (int i = 1; i <= 12; ++i)
        months << QStringLiteral("M%1").arg(i);
    for (int i = 1; i <= 7; ++i)
        days << QStringLiteral("D%1").arg(i);
    // Thinning blanks every second label but keeps twelve entries, so each label stays with its
    // own bar.
    const QStringList thinned = Reports::axisLabels(months, 599);
    EXPECT_EQ(thinned, (QStringList{"M1", "", "M3", "", "M5", "", "M7", "", "M9", "", "M11", ""}));
    EXPECT_EQ(Reports::axisLabels(months, 600), months);
    EXPECT_EQ(Reports::axisLabels(days, 320), days) << "a week always shows every label";
    QStringList nine = days;
    nine << QStringLiteral("D8") << QStringLiteral("D9");
    EXPECT_EQ(Reports::axisLabels(nine, 599).value(1), QString()) << "more than 8 buckets is dense";
    EXPECT_EQ(Reports::axisLabels(nine.mid(0, 8), 599), nine.mid(0, 8)) << "8 are not";
}

TEST(ReportsModel, TheLegendSumsUpWhatPassesSixEntries)
{
    const struct {
        int entries;
        const char *language;
        // The number past six in the language's own digits: 19 entries give +13, and 16 in Persian
        // give +10. Exactly six still fit, so there is no text.
        std::optional<QString> more;
    } cases[] = {
        {0, "en", std::nullopt},
        {6, "en", std::nullopt},
        {7, "en", QStringLiteral("+1")},
        {19, "en", QStringLiteral("+13")},
        {7, "ar", QString::fromUtf8("+١")},
        {16, "fa", QString::fromUtf8("+۱۰")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Reports::legendOverflow(c.entries, QString::fromLatin1(c.language)), c.more) << c.entries << c.language;
}

TEST(ReportsModel, ASessionsStartIsWrittenInLocalTimeOrFallsBackToItsDay)
{
    // Built in the machine's local time, so 14:07 is expected back in whatever time zone the test
    // runs.
    const QDateTime start(QDate(2024, 3, 5), QTime(14, 7));
    const QString en = Reports::sessionWhen(start.toMSecsSinceEpoch(), QStringLiteral("2024-03-05"), QStringLiteral("en"));
    EXPECT_TRUE(en.contains(QStringLiteral("Mar"))) << en.toStdString();
    EXPECT_TRUE(en.contains(QStringLiteral("14:07"))) << "the local wall clock, 24-hour: " << en.toStdString();
    EXPECT_TRUE(en.contains(QStringLiteral(" · ")));
    const QString ar = Reports::sessionWhen(start.toMSecsSinceEpoch(), QStringLiteral("2024-03-05"), QStringLiteral("ar"));
    EXPECT_TRUE(ar.contains(QString::fromUtf8("١٤"))) << "Arabic digits: " << ar.toStdString();
    EXPECT_FALSE(Reports::sessionWhen(start.toMSecsSinceEpoch(), QStringLiteral("2024-03-05"), QStringLiteral("no")).isEmpty());
}

TEST(ReportsModel, TwoYearsOfMonthsInOneCrossingAreThoseOfMonthByMonth)
{
    struct Case {
        const char *calendar;
        int shift;
        const char *day;
    };
    // A Chinese leap month (2023), a Hebrew leap year's Adar I and II (2024), Pagume, shifted
    // Hijri months, the Persian year's turn.
    const Case cases[] = {{"chinese", 0, "2024-03-20"},          {"hebrew", 0, "2024-04-10"},        {"ethiopic", 0, "2024-09-12"},
                          {"islamic-umalqura", 1, "2024-03-11"}, {"islamic-civil", -1, "2024-01-01"}, {"persian", 0, "2024-03-20"},
                          {"gregory", 0, "2024-02-29"}};
    CalendarNative::install();
    PlannerCalendar &calendar = PlannerCalendar::instance();
    for (const Case &c : cases) {
        const QString id = QString::fromLatin1(c.calendar);
        // Months found earlier are kept by the calendar. Clearing before each of the two ways
        // makes the batched one do its own work rather than hand back what the slow one left.
        calendar.clear();
        const QList<CalendarMonth> expected = monthByMonth(calendar, QString::fromLatin1(c.day), id, c.shift, 24);
        calendar.clear();
        const QList<CalendarMonth> batched = runTask(calendar.monthsBack(QString::fromLatin1(c.day), id, c.shift, 24));
        EXPECT_EQ(batched, expected) << c.calendar;
        // Peeking starts no task, so a value here means the run was kept. The next line checks
        // that its months can also be found singly.
        EXPECT_TRUE(calendar.peekMonthsBack(QString::fromLatin1(c.day), id, c.shift, 24).has_value()) << c.calendar << ": kept";
        EXPECT_EQ(calendar.peekMonth(expected.first().first, id, c.shift), expected.first()) << c.calendar;
    }

    // A side without runs, or with a broken one, gives the same months, month by month.
    for (const MonthRunsSide::Runs runs : {MonthRunsSide::Runs::unknown, MonthRunsSide::Runs::gap}) {
        auto side = std::make_shared<MonthRunsSide>(runs);
        MethodChannel::registerNativeSide(CalendarNative::kChannel, side);
        calendar.clear();
        const QList<CalendarMonth> months = runTask(calendar.monthsBack(QStringLiteral("2024-03-20"), QStringLiteral("chinese"), 0, 24));
        EXPECT_EQ(side->runsAsked, 1);
        // The real side comes back and the kept months go before the expected list is made;
        // otherwise the comparison could be with the answer it is meant to check.
        calendar.clear();
        CalendarNative::install();
        EXPECT_EQ(months, monthByMonth(calendar, QStringLiteral("2024-03-20"), QStringLiteral("chinese"), 0, 24)) << int(runs);
    }
    // Leaves the real side and an empty calendar, as both are shared with the tests that follow.
    CalendarNative::install();
    calendar.clear();
}
