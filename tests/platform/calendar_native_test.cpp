// The calendar companion on the locale data: the months and labels of the calendar systems
// the planner offers, checked against known dates.
#include "platform/calendar_native.h"

#include "features/productivity/planner/planner_calendar.h"
#include "platform/app_config.h"
#include "support/qt_printers.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace {

// Builds the argument map the way a caller of the channel would, with a shift of 0 unless `extra`
// says otherwise.
QVariantMap describe(const QString &calendar, const QString &locale, const QStringList &days, QVariantMap extra = {})
{
    QVariantMap args{{QStringLiteral("calendar"), calendar}, {QStringLiteral("locale"), locale}, {QStringLiteral("shift"), 0},
                     {QStringLiteral("days"), QVariant(days)}};
    // Insert replaces an existing key, so extras are applied last: {"shift", 1} overrides the 0
    // set above, while keys such as "monthOf" are added.
    for (auto it = extra.constBegin(); it != extra.constEnd(); ++it)
        args.insert(it.key(), it.value());
    return CalendarNative::describe(args);
}

} // namespace

TEST(CalendarNative, MonthRangesMatchTheCalendarsOwnMonths)
{
    const struct {
        const char *calendar;
        const char *day;
        // Days by which an islamic month is seen early. Ramadan 1445 runs from 2024-03-11 to
        // 04-09; a shift of 1 moves both ends back to 03-10 and 04-08, and -1 moves them on to
        // 03-12 and 04-10. The persian row with a shift of 1 keeps its own month.
        int shift;
        const char *first;
        const char *last;
    } cases[] = {
        {"persian", "2024-03-25", 0, "2024-03-20", "2024-04-19"},          // Farvardin 1403
        {"hebrew", "2024-03-20", 0, "2024-03-11", "2024-04-08"},           // Adar II 5784
        {"islamic-umalqura", "2024-03-20", 0, "2024-03-11", "2024-04-09"}, // Ramadan 1445
        {"islamic-umalqura", "2024-03-20", 1, "2024-03-10", "2024-04-08"}, // seen a day earlier
        {"islamic-umalqura", "2024-03-20", -1, "2024-03-12", "2024-04-10"},
        {"persian", "2024-03-20", 1, "2024-03-20", "2024-04-19"},          // no shift outside islamic calendars
        {"chinese", "2024-03-20", 0, "2024-03-10", "2024-04-08"},          // the second month
        {"coptic", "2024-09-08", 0, "2024-09-06", "2024-09-10"},           // the thirteenth, five days
        {"gregory", "2024-02-10", 0, "2024-02-01", "2024-02-29"},
        {"ethiopic", "2024-09-11", 0, "2024-09-11", "2024-10-10"},         // Meskerem 2017
    };
    for (const auto &c : cases) {
        const QVariantMap range = CalendarNative::monthRange(QVariantMap{{QStringLiteral("calendar"), QString::fromLatin1(c.calendar)},
                                                                         {QStringLiteral("iso"), QString::fromLatin1(c.day)},
                                                                         {QStringLiteral("shift"), c.shift}});
        EXPECT_EQ(range.value(QStringLiteral("first")).toString(), QString::fromLatin1(c.first)) << c.calendar << " " << c.shift;
        EXPECT_EQ(range.value(QStringLiteral("last")).toString(), QString::fromLatin1(c.last)) << c.calendar << " " << c.shift;
    }
    // An unknown calendar has to be an error, not a silent fall back to another system whose dates
    // would look plausible.
    EXPECT_THROW(CalendarNative::monthRange(QVariantMap{{QStringLiteral("calendar"), QStringLiteral("martian")},
                                                        {QStringLiteral("iso"), QStringLiteral("2024-01-01")}}),
                 ChannelException);
    // The form is right but the day does not exist. It must be refused and not rolled over to 1
    // March, which would answer for a day nobody asked about.
    EXPECT_THROW(CalendarNative::monthRange(QVariantMap{{QStringLiteral("calendar"), QStringLiteral("persian")},
                                                        {QStringLiteral("iso"), QStringLiteral("2024-02-30")}}),
                 ChannelException);
}

TEST(CalendarNative, LabelsAndTitlesAreWrittenInTheLanguageAndItsDigits)
{
    // 2024-03-20 is the first day of the persian year 1403, so a single date checks the day, the
    // month name and the year.
    const QVariantMap fa = describe(QStringLiteral("persian"), QStringLiteral("fa"), {QStringLiteral("2024-03-20")},
                                    {{QStringLiteral("monthOf"), QStringLiteral("2024-03-20")}});
    EXPECT_EQ(fa.value(QStringLiteral("labels")).toList().value(0).toString(), QString::fromUtf8("۱"));
    // The same day as a plain number: "labels" carries text in the language's digits for display,
    // "days" the value to calculate with.
    EXPECT_EQ(fa.value(QStringLiteral("days")).toList().value(0).toInt(), 1);
    EXPECT_TRUE(fa.value(QStringLiteral("monthTitle")).toString().contains(QString::fromUtf8("فروردین")));
    EXPECT_TRUE(fa.value(QStringLiteral("monthTitle")).toString().contains(QString::fromUtf8("۱۴۰۳")));
    const QVariantMap en = describe(QStringLiteral("persian"), QStringLiteral("en"), {}, {{QStringLiteral("monthOf"), QStringLiteral("2024-03-20")}});
    // Only the start is compared, which leaves room for what the locale data may put after the
    // year, such as an era.
    EXPECT_TRUE(en.value(QStringLiteral("monthTitle")).toString().startsWith(QStringLiteral("Farvardin 1403")));

    // Chinese months by name, leap months included, for the lunar first days.
    const QVariantMap zh = describe(QStringLiteral("chinese"), QStringLiteral("zh"),
                                    {QStringLiteral("2024-03-10"), QStringLiteral("2023-03-22")}, {{QStringLiteral("wantMonths"), true}});
    EXPECT_EQ(zh.value(QStringLiteral("months")).toList().value(0).toString(), QString::fromUtf8("二月"));
    // The chinese year that began in 2023 has two second months, and 2023-03-22 opens the repeated
    // one. Without the leap mark both dates would read 二月 and could not be told apart.
    EXPECT_EQ(zh.value(QStringLiteral("months")).toList().value(1).toString(), QString::fromUtf8("闰二月"));
    // Both dates open their months, so each gives 1, in the order the days were passed.
    EXPECT_EQ(zh.value(QStringLiteral("days")).toList(), (QVariantList{1, 1}));

    // The second calendar, shifted as an islamic one.
    const QVariantMap both = describe(QStringLiteral("gregory"), QStringLiteral("en"), {QStringLiteral("2024-03-11")},
                                      {{QStringLiteral("second"), QStringLiteral("islamic-umalqura")}, {QStringLiteral("shift"), 1}});
    // The shift leaves the gregorian label at 11. Unshifted, this date is the first of Ramadan;
    // with the month seen a day earlier it becomes the second, in step with the shifted range in
    // the month table.
    EXPECT_EQ(both.value(QStringLiteral("labels")).toList().value(0).toString(), QStringLiteral("11"));
    EXPECT_EQ(both.value(QStringLiteral("secondDays")).toList().value(0).toInt(), 2);
}

TEST(CalendarNative, NoTitleShowsThePlaceholderEraOfTheEthiopicAndCopticCalendars)
{
    for (const char *calendar : {"ethiopic", "coptic"}) {
        // Sixteen languages, two calendars and three kinds of title make 96 titles, since the
        // locale data can be complete in one language and fall back to a placeholder in another.
        for (const char *locale : {"en", "fa", "de", "ar", "zh", "ja", "ko", "fr", "es", "ru", "tr", "he", "pt", "it", "id", "nb"}) {
            const QVariantMap reply = describe(QString::fromLatin1(calendar), QString::fromLatin1(locale), {QStringLiteral("2024-03-20")},
                                               {{QStringLiteral("monthOf"), QStringLiteral("2024-03-20")},
                                                {QStringLiteral("longOf"), QStringLiteral("2024-03-20")},
                                                {QStringLiteral("longYear"), true},
                                                {QStringLiteral("rangeFrom"), QStringLiteral("2024-03-18")},
                                                {QStringLiteral("rangeTo"), QStringLiteral("2024-03-24")}});
            for (const char *key : {"monthTitle", "longTitle", "rangeTitle"}) {
                const QString title = reply.value(QLatin1String(key)).toString();
                // Checked before the search for "ERA", which an empty title would pass.
                EXPECT_FALSE(title.isEmpty()) << calendar << " " << locale << " " << key;
                // The locale data's placeholders are names such as ERA0 and ERA1. The search is
                // case-sensitive, so it finds both but not an ordinary word with "era" in lower
                // case.
                EXPECT_FALSE(title.contains(QStringLiteral("ERA"))) << calendar << " " << locale << " " << key << ": " << title.toStdString();
            }
        }
    }
}

TEST(CalendarNative, KnowsAllFourteenCalendarsAndNamesThemInTheLanguage)
{
    QStringList all;
    for (const auto &[id, name] : PlannerCalendar::calendars())
        all << id;
    // Compares order as well as content: a calendar added to the planner's list must be added to
    // the companion's at the same place.
    EXPECT_EQ(CalendarNative::supported(), all);
    QVariantList ids;
    for (const QString &id : all)
        ids << id;
    const QVariantMap fa = CalendarNative::names(QVariantMap{{QStringLiteral("locale"), QStringLiteral("fa")}, {QStringLiteral("ids"), ids}});
    // Persian names are not pinned to a wording; the test only rules out the bare id. A missing
    // entry reads as an empty string, which differs from the id too, so the next check is needed
    // as well.
    EXPECT_NE(fa.value(QStringLiteral("gregory")).toString(), QStringLiteral("gregory"));
    EXPECT_FALSE(fa.value(QStringLiteral("gregory")).toString().isEmpty());
    const QVariantMap en = CalendarNative::names(QVariantMap{{QStringLiteral("locale"), QStringLiteral("en")}, {QStringLiteral("ids"), ids}});
    EXPECT_EQ(en.value(QStringLiteral("gregory")).toString(), QStringLiteral("Gregorian Calendar"));
    EXPECT_EQ(en.value(QStringLiteral("persian")).toString(), QStringLiteral("Persian Calendar"));
}

TEST(CalendarNative, TheBridgeReachesItThroughTheChannelUnlessItIsTurnedOff)
{
    CalendarNative::install();
    CalendarRequest r;
    r.calendar = QStringLiteral("persian");
    r.locale = QStringLiteral("fa");
    r.days = {QStringLiteral("2024-03-20")};
    // Goes through the planner's own bridge and not through CalendarNative directly, so it also
    // covers the request's way into the channel and the reply's way back to a label looked up by
    // date.
    EXPECT_EQ(runTask(PlannerCalendar::instance().describe(r)).label(QStringLiteral("2024-03-20")), QString::fromUtf8("۱"));
    EXPECT_EQ(runTask(PlannerCalendar::instance().monthOf(QStringLiteral("2024-03-25"), QStringLiteral("persian"), 0)).first,
              QStringLiteral("2024-03-20"));

    // The switch must be set before the second install(). That call then has to leave the channel
    // without a native side, although the first one had registered it.
    AppConfig::overrideValue(QStringLiteral("calendar_companion"), QStringLiteral("off"));
    CalendarNative::install();
    EXPECT_FALSE(MethodChannel::nativeSide(CalendarNative::kChannel));
}
