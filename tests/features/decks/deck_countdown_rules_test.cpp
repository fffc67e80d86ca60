/*
 * Checks the rules behind a deck's test countdown and the charts of its cards by section. The
 * functions take what they need as arguments, the current time included, so no clock, server or
 * widget is involved. For the countdown, the last test and an interval give the next test time,
 * which is then compared with the present or written out as the time left. For the charts, a JSON
 * object of counts by section is turned into slices, and positions or taps lead back to a
 * section's key.
 */
#include "features/decks/level_sections.h"
#include "features/decks/test_countdown.h"

#include <QJsonObject>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Noon in the machine's own time zone. Stored times without an offset are read as local too, so
// the expected values hold in any zone.
const QDateTime kLocalNoon(QDate(2026, 3, 2), QTime(12, 0));

} // namespace

TEST(TestCountdownRules, NextTestTimeWaitsTheDecksIntervalOrADay)
{
    // The interval is in hours, and zero or less falls back to one day: -5 after 12:00:00.123 on 2
    // March gives the same time on 3 March. A trailing Z makes the text UTC, and text that is no
    // time gives no next test at all.
    struct Case {
        const char *name;
        QString last;
        int interval;
        std::optional<QDateTime> next;
    } cases[] = {
        {"never tested", QString(), 12, std::nullopt},
        {"unreadable time", QStringLiteral("yesterday"), 12, std::nullopt},
        {"own interval", QStringLiteral("2026-03-02T12:00:00"), 12, kLocalNoon.addSecs(12 * 3600)},
        {"interval of 100 hours", QStringLiteral("2026-03-02T12:00:00"), 100, kLocalNoon.addSecs(100 * 3600)},
        {"interval 0 is a day", QStringLiteral("2026-03-02T12:00:00"), 0, kLocalNoon.addDays(1)},
        {"negative interval is a day", QStringLiteral("2026-03-02T12:00:00.123"), -5, kLocalNoon.addMSecs(123).addDays(1)},
        {"UTC instant", QStringLiteral("2026-03-02T12:00:00Z"), 18,
         QDateTime(QDate(2026, 3, 2), QTime(12, 0), QTimeZone::utc()).addSecs(18 * 3600)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QDateTime> next = TestCountdown::nextTestTime(c.last, c.interval);
        // Must stop the test on a mismatch, because the comparison below reads both values.
        ASSERT_EQ(next.has_value(), c.next.has_value());
        // Compared as milliseconds since the epoch: the fraction .123 has to survive, while the
        // zone a value is expressed in does not matter.
        if (next)
            EXPECT_EQ(next->toMSecsSinceEpoch(), c.next->toMSecsSinceEpoch());
    }
}

TEST(TestCountdownRules, ReadyOnlyOnceTheMomentHasPassed)
{
    // The comparison is strict. At the very moment the countdown already reads 00:00:00, but the
    // test is ready only one millisecond later.
    EXPECT_FALSE(TestCountdown::isReady(kLocalNoon, kLocalNoon));
    EXPECT_FALSE(TestCountdown::isReady(kLocalNoon, kLocalNoon.addMSecs(-1)));
    EXPECT_TRUE(TestCountdown::isReady(kLocalNoon, kLocalNoon.addMSecs(1)));
}

TEST(TestCountdownRules, RemainingTimeReadsHoursMinutesSecondsUncapped)
{
    // Hours are not folded into days, so 100 hours read 100:00:00 with three digits. For 18543 s
    // the parts are 5 h, 9 min and 3 s, and a moment already past reads as zero instead of a
    // negative time.
    struct Case {
        qint64 seconds;
        const char *text;
    } cases[] = {
        {5 * 3600 + 9 * 60 + 3, "05:09:03"},
        {100 * 3600, "100:00:00"},
        {59, "00:00:59"},
        {0, "00:00:00"},
        {-3, "00:00:00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TestCountdown::remaining(kLocalNoon.addSecs(c.seconds), kLocalNoon), QString::fromLatin1(c.text));
    }
    // A part of a second left still reads as the whole seconds before it.
    EXPECT_EQ(TestCountdown::remaining(kLocalNoon.addMSecs(1999), kLocalNoon), QStringLiteral("00:00:01"));
}

TEST(TestCountdownRules, PersianDigitsReplaceOnlyAsciiDigitsInPersianAndArabic)
{
    // The conversion takes no language and leaves letters and colons as they are. Whether to apply
    // it is a separate question, answered by writesPersianDigits below.
    EXPECT_EQ(TestCountdown::toPersianNumbers(QStringLiteral("05:09:03 to Test")),
              QStringLiteral("۰۵:۰۹:۰۳ to Test"));
    // Arabic-Indic digits are not the Persian ones and stay as they are.
    EXPECT_EQ(TestCountdown::toPersianNumbers(QStringLiteral("\u0661 9")), QStringLiteral("\u0661 ۹"));
    for (const char *code : {"fa", "ar"})
        EXPECT_TRUE(TestCountdown::writesPersianDigits(QString::fromLatin1(code))) << code;
    // An empty language code counts as one without Persian digits.
    for (const char *code : {"en", "de", "tr", ""})
        EXPECT_FALSE(TestCountdown::writesPersianDigits(QString::fromLatin1(code))) << code;
}

TEST(LevelSectionRules, PieLabelsShowFromFivePercentAndThinSlicesGetTheBadge)
{
    // 4.6 %, 5 % and 12.5 % of 1000 cards, the rest in one big section.
    const QJsonObject sections{{"section_one", 46}, {"section_2", 50}, {"section_3", 125}, {"section_4", 779}};
    // The limit applies to the exact share, not the rounded one: 4.6 % would round to 5 % but gets
    // no label, only the badge. Shown labels are rounded to whole percents, 12.5 to 13 and 77.9 to
    // 78.
    const QList<LevelSections::PieSlice> slices = LevelSections::pieSlices(sections);
    ASSERT_EQ(slices.size(), 4);
    EXPECT_EQ(slices[0].label, QString());
    EXPECT_TRUE(slices[0].badge);
    EXPECT_EQ(slices[1].label, QStringLiteral("5%"));
    EXPECT_FALSE(slices[1].badge);
    EXPECT_EQ(slices[2].label, QStringLiteral("13%"));
    EXPECT_EQ(slices[3].label, QStringLiteral("78%"));

    const QList<LevelSections::PieSlice> one = LevelSections::pieSlices(QJsonObject{{"section_5", 3}});
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].label, QStringLiteral("100%"));
    // Zero and negative counts make no slice, so a deck without cards gives an empty list and no
    // share of a zero total.
    EXPECT_TRUE(LevelSections::pieSlices(QJsonObject{{"section_one", 0}, {"section_2", -2}}).isEmpty());
}

TEST(LevelSectionRules, SliceIndicesSkipEmptySections)
{
    // Index 1 is section_3 because the empty section_2 has no slice. An index past the last slice
    // gives an empty key.
    const QJsonObject sections{{"section_one", 4}, {"section_2", 0}, {"section_3", 6}, {"section_6", 1}};
    EXPECT_EQ(LevelSections::keyByIndex(sections, 0), QStringLiteral("section_one"));
    EXPECT_EQ(LevelSections::keyByIndex(sections, 1), QStringLiteral("section_3"));
    EXPECT_EQ(LevelSections::keyByIndex(sections, 2), QStringLiteral("section_6"));
    EXPECT_EQ(LevelSections::keyByIndex(sections, 3), QString());
}

TEST(LevelSectionRules, WholeCountsReadFromAnyStoredForm)
{
    // A count is taken only if it is whole, as a number or as text. 7.5 is not rounded but read as
    // 0, and true does not become 1.
    struct Case {
        const char *name;
        QJsonValue value;
        qint64 count;
    } cases[] = {
        {"number", 7, 7},          {"whole real", 7.0, 7},      {"text", QStringLiteral("7"), 7},
        {"fraction", 7.5, 0},      {"fraction text", QStringLiteral("7.5"), 0},
        {"word", QStringLiteral("seven"), 0}, {"absent", QJsonValue(QJsonValue::Undefined), 0},
        {"null", QJsonValue(), 0}, {"true", true, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LevelSections::wholeCount(c.value), c.count) << c.name;
}

TEST(LevelSectionRules, PaperSlicesRunClockwiseAndTheLongTermSectionCounts)
{
    // The total is 20, so 10 cards sweep 180 degrees and 5 sweep 90. Each slice starts where the
    // one before ends: section_3 at 180, section_4 at 270. The count of section_4 is stored as
    // text and still takes part.
    const QJsonObject sections{{"section_one", 10}, {"section_2", 0}, {"section_3", 5}, {"section_4", "5"}, {"section_5", 0}};
    const QList<LevelSections::PaperSlice> slices = LevelSections::paperSlices(sections);
    ASSERT_EQ(slices.size(), 3);
    EXPECT_EQ(slices[0].key, QStringLiteral("section_one"));
    EXPECT_DOUBLE_EQ(slices[0].sweepDegrees, 180);
    EXPECT_EQ(slices[1].key, QStringLiteral("section_3"));
    EXPECT_DOUBLE_EQ(slices[1].startDegrees, 180);
    EXPECT_DOUBLE_EQ(slices[2].sweepDegrees, 90);
    EXPECT_EQ(LevelSections::paperTotal(slices), 20);

    // Cards only in the long-term section are still cards of the deck.
    const QList<LevelSections::PaperSlice> longTerm = LevelSections::paperSlices(QJsonObject{{"section_6", 4}});
    ASSERT_EQ(longTerm.size(), 1);
    EXPECT_EQ(longTerm[0].key, QStringLiteral("section_6"));
    EXPECT_DOUBLE_EQ(longTerm[0].sweepDegrees, 360);
    const QList<LevelSections::PaperSlice> mixed =
        LevelSections::paperSlices(QJsonObject{{"section_one", 1}, {"section_6", 3}});
    EXPECT_EQ(LevelSections::paperTotal(mixed), 4);
    // These percentages keep one decimal, unlike the whole-number labels of the pie above.
    EXPECT_EQ(LevelSections::percentText(1, 4), QStringLiteral("25.0"));
    EXPECT_EQ(LevelSections::percentText(1, 3), QStringLiteral("33.3"));
    EXPECT_TRUE(LevelSections::paperSlices(QJsonObject{}).isEmpty());
}

TEST(LevelSectionRules, PaperTapFindsTheSliceInTheRingOnly)
{
    const QJsonObject sections{{"section_one", 10}, {"section_2", 0}, {"section_3", 5}, {"section_4", 5}, {"section_5", 0}};
    const double size = 240; // centre 120, slice radius 100, centre disc 40
    // Angles run clockwise from 12 o'clock: section_one up to 180 degrees, section_3 to 270,
    // section_4 to 360. The point (119, 50) lies just short of 360 and so in section_4. By
    // distance from the centre, 30 falls in the disc, 105 still hits and 106 misses, so the tap
    // area reaches 5 past the slice radius.
    struct Case {
        const char *name;
        QPointF at;
        const char *key; // "" for nothing
    } cases[] = {
        {"3 o'clock", {200, 120}, "section_one"},
        {"6 o'clock is the border: the earlier slice", {120, 200}, "section_one"},
        {"9 o'clock", {40, 120}, "section_3"},
        {"just before 12", {119, 50}, "section_4"},
        {"centre disc", {150, 120}, ""},
        {"beyond the cream edge", {226, 120}, ""},
        {"on the cream edge", {225, 120}, "section_one"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<LevelSections::PaperSlice> hit = LevelSections::paperSliceAt(sections, c.at, size);
        // A miss becomes an empty string, which equals the "" in the table, so hits and misses
        // share one check.
        EXPECT_EQ(hit ? hit->key : QString(), QString::fromLatin1(c.key));
    }
    EXPECT_FALSE(LevelSections::paperSliceAt(QJsonObject{}, QPointF(200, 120), size));
}
