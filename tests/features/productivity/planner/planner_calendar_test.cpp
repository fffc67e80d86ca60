// The bridge to the calendar companion: what it sends, what it keeps, and the Gregorian texts
// and months that stand in when the companion is missing or fails.
#include "features/productivity/planner/planner_calendar.h"

#include "platform/calendar_native.h"
#include "support/qt_printers.h"
#include "support/recording_native_side.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace {

// A recording native side plays the companion: `answers` and `failing` set what it replies,
// `calls` notes what it was asked. The bridge is one shared instance that the fixture does not
// reset, so texts and months it keeps outlast a single test within a process.
class PlannerCalendarTest : public ::testing::Test
{
protected:
    void SetUp() override { MethodChannel::registerNativeSide(PlannerCalendar::kChannel, side); }
    void TearDown() override { MethodChannel::unregisterNativeSide(PlannerCalendar::kChannel); }

    static PlannerCalendar &bridge() { return PlannerCalendar::instance(); }

    // Asks for the seven days from Monday 4 to Sunday 10 March 2024, both ends included. The shift
    // is put in as given; whether it counts for the calendar is decided later, by the request
    // itself.
    static CalendarRequest week(const QString &calendar, std::optional<QString> second = std::nullopt, int shift = 0,
                                const QString &locale = QStringLiteral("en"))
    {
        CalendarRequest r;
        r.calendar = calendar;
        r.second = std::move(second);
        r.locale = locale;
        r.shift = shift;
        r.days = daysBetween(QStringLiteral("2024-03-04"), QStringLiteral("2024-03-10"));
        r.rangeFrom = QStringLiteral("2024-03-04");
        r.rangeTo = QStringLiteral("2024-03-10");
        return r;
    }

    // Made anew for each test, so calls and answers start empty. It is shared with the channel,
    // which lets a test read the calls while the side is registered.
    std::shared_ptr<RecordingNativeSide> side = std::make_shared<RecordingNativeSide>();
};

// Builds a reply list of strings as the companion would send it; reading the input as UTF-8 keeps
// Chinese names whole.
QVariantList texts(std::initializer_list<const char *> list)
{
    QVariantList out;
    for (const char *s : list)
        out << QString::fromUtf8(s);
    return out;
}

} // namespace

TEST_F(PlannerCalendarTest, WithoutACompanionEveryAnswerIsGregorianAndTheChannelStaysOff)
{
    // SetUp has registered the side, so it is taken away before the bridge's first call here.
    MethodChannel::unregisterNativeSide(PlannerCalendar::kChannel);
    const CalendarText text = runTask(bridge().describe(week(QStringLiteral("persian"), QStringLiteral("gregory"))));
    EXPECT_TRUE(bridge().channelMissing());
    EXPECT_EQ(text.label(QStringLiteral("2024-03-04")), QStringLiteral("4"));
    EXPECT_TRUE(text.secondLabels.isEmpty());
    // The title is two skeleton texts joined by a dash, with the year on the end date only. The
    // check after it pins the English result, so an error shared by both sides here would still
    // show.
    EXPECT_EQ(*text.rangeTitle, *gregorianSkeletonText(QStringLiteral("2024-03-04"), QStringLiteral("MMMd"), QStringLiteral("en"))
                                    + QStringLiteral(" \u2013 ")
                                    + *gregorianSkeletonText(QStringLiteral("2024-03-10"), QStringLiteral("yMMMd"), QStringLiteral("en")));
    EXPECT_EQ(*text.rangeTitle, QStringLiteral("Mar 4 \u2013 Mar 10, 2024"));
    // A missing companion does not come back, so its stand-ins are kept.
    EXPECT_TRUE(bridge().peek(week(QStringLiteral("persian"), QStringLiteral("gregory"))).has_value());

    EXPECT_EQ(runTask(bridge().supported()), QStringList{QStringLiteral("gregory")});
    const auto names = runTask(bridge().names(QStringLiteral("fa"), {QStringLiteral("roc"), QStringLiteral("martian")}));
    EXPECT_EQ(names.value(QStringLiteral("roc")), QStringLiteral("Minguo"));
    EXPECT_EQ(names.value(QStringLiteral("martian")), QStringLiteral("martian"));
    // With no companion the month is the Gregorian one around the day, so 25 March gives 1 to 31
    // March although "persian" was asked for.
    EXPECT_EQ(runTask(bridge().monthOf(QStringLiteral("2024-03-25"), QStringLiteral("persian"), 0)),
              (CalendarMonth{QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31")}));
    // Registered later: the channel stays off for the process.
    MethodChannel::registerNativeSide(PlannerCalendar::kChannel, side);
    // Hebrew was not asked for before, so the empty call list cannot be owed to a kept text.
    runTask(bridge().describe(week(QStringLiteral("hebrew"))));
    EXPECT_TRUE(side->calls.isEmpty());
}

TEST_F(PlannerCalendarTest, AFailingCompanionGetsAskedAgainInsteadOfLeavingGregorianTextsBehind)
{
    side->failing.insert(QStringLiteral("describe"), QStringLiteral("boom"));
    side->failing.insert(QStringLiteral("monthRange"), QStringLiteral("boom"));
    const CalendarRequest request = week(QStringLiteral("persian"));
    EXPECT_EQ(runTask(bridge().describe(request)).label(QStringLiteral("2024-03-05")), QStringLiteral("5"));
    EXPECT_FALSE(bridge().peek(request).has_value());
    EXPECT_EQ(runTask(bridge().monthOf(QStringLiteral("2024-03-25"), QStringLiteral("persian"), 0)).first, QStringLiteral("2024-03-01"));
    EXPECT_FALSE(bridge().peekMonth(QStringLiteral("2024-03-26"), QStringLiteral("persian"), 0).has_value());
    EXPECT_FALSE(bridge().channelMissing());

    side->failing.clear();
    // Seven labels for the seven days of the request, paired by position: 4 March takes "14" and 5
    // March takes "15".
    side->answers.insert(QStringLiteral("describe"), QVariantMap{{QStringLiteral("labels"), texts({"14", "15", "16", "17", "18", "19", "20"})}});
    side->answers.insert(QStringLiteral("monthRange"), QVariantMap{{QStringLiteral("first"), QStringLiteral("2024-03-20")},
                                                                   {QStringLiteral("last"), QStringLiteral("2024-04-19")}});
    EXPECT_EQ(runTask(bridge().describe(request)).label(QStringLiteral("2024-03-05")), QStringLiteral("15"));
    EXPECT_EQ(runTask(bridge().monthOf(QStringLiteral("2024-03-25"), QStringLiteral("persian"), 0)).first, QStringLiteral("2024-03-20"));
    // Each method was called twice, once failing and once answered; the peeks in between asked
    // nothing.
    EXPECT_EQ(side->methods(), (QStringList{"describe", "monthRange", "describe", "monthRange"}));
}

TEST_F(PlannerCalendarTest, RequestsSendTheSecondAndTheShiftOnlyWhereTheyCount)
{
    side->answers.insert(QStringLiteral("describe"), QVariantMap{});
    // A second calendar equal to the main one is not sent. The shift goes out only when one of the
    // two is an islamic calendar: persian with gregory turns 1 into 0, while gregory with
    // islamic-umalqura keeps 1.
    const struct {
        const char *calendar;
        const char *second;
        int shift;
        QVariant sentSecond;
        int sentShift;
    } cases[] = {
        {"persian", "persian", 1, QVariant(), 0},
        {"persian", "gregory", 1, QStringLiteral("gregory"), 0},
        {"gregory", "islamic-umalqura", 1, QStringLiteral("islamic-umalqura"), 1},
        {"islamic-civil", nullptr, -1, QVariant(), -1},
    };
    for (const auto &c : cases) {
        // Emptied for each case so that the count below is this case's own. The cases differ in
        // their calendars, so none is answered from the kept texts.
        side->calls.clear();
        const CalendarRequest r = week(QString::fromLatin1(c.calendar),
                                       c.second ? std::optional<QString>(QString::fromLatin1(c.second)) : std::nullopt, c.shift);
        runTask(bridge().describe(r));
        ASSERT_EQ(side->calls.size(), 1) << c.calendar;
        const QVariantMap sent = side->calls.first().arguments;
        // The count is the same with and without a second calendar, so an unused second is still
        // sent, as an empty value.
        EXPECT_EQ(sent.size(), 13);
        EXPECT_EQ(sent.value(QStringLiteral("second")), c.sentSecond) << c.calendar << " " << c.second;
        EXPECT_EQ(sent.value(QStringLiteral("shift")).toInt(), c.sentShift) << c.calendar;
        // The fourth part of the key is the shift as sent, not as given, so requests that send the
        // same shift can share one kept text.
        EXPECT_EQ(r.key().split(u'|').at(3), QString::number(c.sentShift));
    }
    // A changed shift is the same ask for a calendar that does not take it.
    EXPECT_EQ(week(QStringLiteral("hebrew"), std::nullopt, 1).key(), week(QStringLiteral("hebrew"), std::nullopt, -1).key());
}

TEST_F(PlannerCalendarTest, RepliesArePairedByPositionAndChineseDaysGetTheirTraditionalNames)
{
    CalendarRequest r = week(QStringLiteral("chinese"), QStringLiteral("gregory"), 0, QStringLiteral("zh"));
    // Six days that are not in a row, picked to meet a month's start, its middle, its 30th day and
    // a number out of range. The reply's lists follow this order, not the calendar.
    r.days = {QStringLiteral("2024-03-10"), QStringLiteral("2024-03-11"), QStringLiteral("2024-03-24"), QStringLiteral("2024-04-08"),
              QStringLiteral("2024-04-09"), QStringLiteral("2024-04-10")};
    r.shortOf = {QStringLiteral("2024-03-10"), QStringLiteral("2024-03-11")};
    EXPECT_TRUE(r.wantMonths());
    side->answers.insert(QStringLiteral("describe"),
                         QVariantMap{
                             {QStringLiteral("labels"), texts({"a", "b", "c", "d", "e", "f"})},
                             {QStringLiteral("days"), QVariantList{1, 2, 15, 30, 1, 31}},
                             {QStringLiteral("months"), texts({"二月", "", "", "", "", ""})},
                             {QStringLiteral("second"), QVariantList{QStringLiteral("10"), 11, QStringLiteral("24")}},
                             {QStringLiteral("monthTitle"), QVariant()},
                             {QStringLiteral("longTitle"), QStringLiteral("long")},
                             {QStringLiteral("short"), texts({"3月10日"})},
                         });
    // Day numbers 2, 15 and 30 turn into traditional names in place of the companion's "b", "c"
    // and "d". Day 1 shows the month's name where the reply has one, here at the first position.
    const CalendarText text = runTask(bridge().describe(r));
    EXPECT_EQ(text.label(QStringLiteral("2024-03-10")), QString::fromUtf8("二月"));
    EXPECT_EQ(text.label(QStringLiteral("2024-03-11")), QString::fromUtf8("初二"));
    EXPECT_EQ(text.label(QStringLiteral("2024-03-24")), QString::fromUtf8("十五"));
    EXPECT_EQ(text.label(QStringLiteral("2024-04-08")), QString::fromUtf8("三十"));
    EXPECT_EQ(text.label(QStringLiteral("2024-04-09")), QString::fromUtf8("初一")); // no month name: the first day's name
    EXPECT_EQ(text.label(QStringLiteral("2024-04-10")), QStringLiteral("f"));            // 31 is no lunar day
    // The number in "second" is dropped before pairing, so the third text pairs with the second day.
    EXPECT_EQ(text.secondLabels.value(QStringLiteral("2024-03-10")), QStringLiteral("10"));
    EXPECT_EQ(text.secondLabels.value(QStringLiteral("2024-03-11")), QStringLiteral("24"));
    // Two texts are left for six days, so the days from the third on have no entry at all rather
    // than an empty one.
    EXPECT_FALSE(text.secondLabels.contains(QStringLiteral("2024-03-24")));
    // A null title counts as absent and does not spoil the reply, whose other fields are still
    // used.
    EXPECT_FALSE(text.monthTitle.has_value());
    EXPECT_EQ(text.longTitle, QStringLiteral("long"));
    // One short text came for the two days in shortOf; the second day simply goes without.
    EXPECT_EQ(text.shortLabels.size(), 1);

    // Outside Chinese the companion's own labels stand.
    CalendarRequest english = r;
    // Only the locale differs from the request before, so "b" also shows that the texts kept for
    // "zh" are not handed out for "en".
    english.locale = QStringLiteral("en");
    EXPECT_EQ(runTask(bridge().describe(english)).label(QStringLiteral("2024-03-11")), QStringLiteral("b"));
}

TEST_F(PlannerCalendarTest, AReplyOutOfShapeIsNeitherUsedNorKept)
{
    const CalendarRequest r = week(QStringLiteral("hebrew"));
    // One field of the wrong type rejects the whole reply, as does a reply that is no map. This is
    // stricter than for a stray entry inside a list, which is just dropped.
    for (const QVariant &reply : {QVariant(QVariantMap{{QStringLiteral("longTitle"), 5}}),
                                  QVariant(QVariantMap{{QStringLiteral("labels"), QStringLiteral("not a list")}}),
                                  QVariant(QStringLiteral("not a map"))}) {
        // The same request serves all three rounds, which works only because nothing is kept: a
        // kept first reply would answer the later rounds.
        side->answers.insert(QStringLiteral("describe"), reply);
        EXPECT_EQ(runTask(bridge().describe(r)).label(QStringLiteral("2024-03-04")), QStringLiteral("4"));
        EXPECT_FALSE(bridge().peek(r).has_value());
    }
}

TEST_F(PlannerCalendarTest, MonthRangesAreCheckedBeforeTheyKeyEveryDayOfTheMonth)
{
    // Every month is asked for with 25 March 2024. The fourth range does hold that day but spans
    // 90 days, so its length alone refuses it; the last one spans 31 and is taken.
    const struct {
        const char *first;
        const char *last;
        bool taken;
    } replies[] = {
        {"2024-03-26", "2024-04-19", false}, // begins after the day asked about
        {"2024-03-01", "2024-03-24", false}, // ends before it
        {"2024-02-30", "2024-03-30", false}, // no real day
        {"2024-02-01", "2024-04-30", false}, // longer than any month: would key other months' days
        {"2024-03-20", "2024-04-19", true},
    };
    for (const auto &r : replies) {
        // Without this, a month kept in an earlier round could answer in place of the reply under
        // test.
        PlannerCalendar::instance().clear();
        side->answers.insert(QStringLiteral("monthRange"), QVariantMap{{QStringLiteral("first"), QString::fromLatin1(r.first)},
                                                                       {QStringLiteral("last"), QString::fromLatin1(r.last)}});
        const CalendarMonth month = runTask(bridge().monthOf(QStringLiteral("2024-03-25"), QStringLiteral("persian"), 0));
        EXPECT_EQ(month.first, QString::fromLatin1(r.taken ? r.first : "2024-03-01")) << r.first << " " << r.last;
        EXPECT_EQ(bridge().peekMonth(QStringLiteral("2024-04-10"), QStringLiteral("persian"), 0).has_value(), r.taken);
    }
    // The same month answers at once for any of its days; Gregorian months never ask.
    side->calls.clear();
    // The loop's last reply is still kept, and 19 April is its final day, so the end of a range
    // counts as part of it.
    EXPECT_EQ(runTask(bridge().monthOf(QStringLiteral("2024-04-19"), QStringLiteral("persian"), 0)).last, QStringLiteral("2024-04-19"));
    // A Gregorian month is worked out on the spot, so even a peek answers without an earlier ask;
    // the leap year gives 29 days.
    EXPECT_EQ(bridge().peekMonth(QStringLiteral("2024-02-10"), QStringLiteral("gregory"), 0),
              (CalendarMonth{QStringLiteral("2024-02-01"), QStringLiteral("2024-02-29")}));
    EXPECT_TRUE(side->calls.isEmpty());
    // The shift is part of an islamic month's key only.
    side->answers.insert(QStringLiteral("monthRange"), QVariantMap{{QStringLiteral("first"), QStringLiteral("2024-03-11")},
                                                                   {QStringLiteral("last"), QStringLiteral("2024-04-09")}});
    runTask(bridge().monthOf(QStringLiteral("2024-03-25"), QStringLiteral("islamic-umalqura"), 1));
    EXPECT_EQ(side->callsOf(QStringLiteral("monthRange")).last().arguments.value(QStringLiteral("shift")).toInt(), 1);
    // 12 March was never asked about, but it falls in the kept month of 11 March to 9 April. With
    // shift 0 the same day has another key and finds nothing.
    EXPECT_TRUE(bridge().peekMonth(QStringLiteral("2024-03-12"), QStringLiteral("islamic-umalqura"), 1).has_value());
    EXPECT_FALSE(bridge().peekMonth(QStringLiteral("2024-03-12"), QStringLiteral("islamic-umalqura"), 0).has_value());
}

TEST_F(PlannerCalendarTest, TheTextCacheEmptiesWholeOnceItHoldsMoreThanThreeHundred)
{
    // An empty map is a valid reply, so its texts are kept, unlike those of a reply out of shape.
    side->answers.insert(QStringLiteral("describe"), QVariantMap{});
    CalendarRequest r = week(QStringLiteral("hebrew"));
    const QString first = QStringLiteral("1900-01-01");
    for (int i = 0; i < 301; ++i) {
        // Changing the day alone gives each request a key of its own, so every round adds one
        // text.
        r.days = {addDays(first, i)};
        runTask(bridge().describe(r));
    }
    // The limit is checked before adding: the 301st text finds 300 held, which is not more than
    // 300, and goes in. The next finds 301, empties the cache and is then added alone, leaving 1.
    EXPECT_EQ(bridge().cachedTexts(), 301);
    r.days = {addDays(first, 301)};
    runTask(bridge().describe(r));
    EXPECT_EQ(bridge().cachedTexts(), 1);
    EXPECT_TRUE(bridge().peek(r).has_value());
}

TEST_F(PlannerCalendarTest, SupportedKeepsTheTablesOrderAndNamesFillTheGaps)
{
    side->answers.insert(QStringLiteral("supported"), texts({"coptic", "martian", "persian", "hebrew"}));
    // "gregory" comes first although the companion did not name it, the unknown "martian" is
    // dropped, and the rest follow the bridge's own order instead of the reply's.
    EXPECT_EQ(runTask(bridge().supported()), (QStringList{"gregory", "persian", "hebrew", "coptic"}));
    side->answers.insert(QStringLiteral("supported"), texts({"japanese"}));
    // The first answer is kept, so the changed reply is not seen.
    EXPECT_EQ(runTask(bridge().supported()), (QStringList{"gregory", "persian", "hebrew", "coptic"}));

    side->answers.insert(QStringLiteral("names"), QVariantMap{{QStringLiteral("persian"), QStringLiteral("تقویم فارسی")},
                                                              {QStringLiteral("hebrew"), QString()}});
    const auto names = runTask(bridge().names(QStringLiteral("fa"), {QStringLiteral("persian"), QStringLiteral("hebrew")}));
    EXPECT_EQ(names.value(QStringLiteral("persian")), QString::fromUtf8("تقویم فارسی"));
    // An empty name counts as missing and is filled with the English one, even for "fa".
    EXPECT_EQ(names.value(QStringLiteral("hebrew")), QStringLiteral("Hebrew"));
    runTask(bridge().names(QStringLiteral("fa"), {QStringLiteral("hebrew")}));
    EXPECT_EQ(side->callsOf(QStringLiteral("names")).size(), 1);
}
