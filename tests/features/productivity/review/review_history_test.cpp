// The history sheet's rules: which weeks and months get a row and the month-on-month change.
#include "features/productivity/review/review_history.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

// Feeds hand-built weeks and months to the functions of ReviewHistory and compares what they
// return, with no server, window or state shared between the tests. Month lists go in oldest
// first. What comes out is a signed percentage, the weeks worth a row, indexes of the months worth
// a row with the newest first, or the names to print under a chart of a given width.
TEST(ReviewHistory, AMonthChangeIsSignedAndRoundedAndNoneWithoutAMonthBefore)
{
    const struct {
        // The change is measured against the earlier month: 1 after 3 is -66.7%, shown as 67 with
        // the minus sign U+2212, not a hyphen. 199 after 200 is -0.5%, and the half rounds away
        // from zero to 1. Equal months give no text, and neither does an earlier month of 0, which
        // could not be divided by.
        qint64 seconds, before;
        const char *lang;
        std::optional<QString> change;
    } cases[] = {
        {150, 100, "en", QStringLiteral("+50%")},
        {1, 3, "en", QString(QChar(0x2212)) + QStringLiteral("67%")},
        {199, 200, "en", QString(QChar(0x2212)) + QStringLiteral("1%")},
        {100, 100, "en", std::nullopt},
        {100, 0, "en", std::nullopt},
        {150, 100, "fa", QStringLiteral("+۵۰%")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReviewHistory::monthChange(c.seconds, c.before, QString::fromLatin1(c.lang)), c.change)
            << c.seconds << " " << c.before << " " << c.lang;
}

TEST(ReviewHistory, RowsLeaveOutEmptyWeeksAndMonthsWithoutFocusAfterNone)
{
    ReviewHistoryWeek empty;
    ReviewHistoryWeek focus;
    focus.focusSeconds = 60;
    ReviewHistoryWeek notes;
    notes.hasNotes = true;
    ReviewHistoryWeek planned;
    planned.tasksPlanned = 2;
    ReviewHistoryWeek answered;
    answered.feedbackTitle = QStringLiteral("A steady week");
    // One minute of focus, notes, planned tasks or a feedback title is each enough for a row, so
    // the two untouched weeks drop out and four of six remain.
    EXPECT_EQ(ReviewHistory::listedWeeks({empty, focus, notes, planned, answered, empty}).size(), 4);
    // Planned tasks alone do not count here, although such a week gets a row in a list that has
    // other content.
    EXPECT_TRUE(ReviewHistory::weeksEmpty({empty, planned}));
    EXPECT_FALSE(ReviewHistory::weeksEmpty({empty, notes}));

    QList<ReviewMonth> months(6);
    // Indexes 2 and 5 have focus. Index 3 follows 2 and is listed with its zero; 4 follows a zero
    // month and is left out.
    const qint64 seconds[] = {0, 0, 100, 0, 0, 50};
    for (int i = 0; i < 6; ++i)
        months[i].seconds = seconds[i];
    // Newest first; the month right after one with focus is listed, others without focus not.
    EXPECT_EQ(ReviewHistory::listedMonths(months), (QList<int>{5, 3, 2}));
}

TEST(ReviewHistory, UnderSixHundredWideEverySecondMonthNameShowsCountedBackFromTheNewest)
{
    for (const int count : {12, 11}) {
        QList<ReviewMonth> months;
        for (int i = 0; i < count; ++i)
            months << ReviewMonth{QString(), QString(), 0, QStringLiteral("M%1").arg(i), QString()};
        const QStringList narrow = ReviewHistory::monthNames(months, 599);
        ASSERT_EQ(narrow.size(), count);
        EXPECT_EQ(narrow.last(), months.last().shortName) << "the current month always shows";
        // Blanks are counted from the last month, so the first name is blank with 12 months (6
        // blanks) and shown with 11 (5 blanks).
        EXPECT_EQ(narrow.count(QString()), count / 2) << count;
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(narrow[i].isEmpty(), (count - 1 - i) % 2 == 1) << count << " " << i;
        const QStringList wide = ReviewHistory::monthNames(months, 600);
        EXPECT_EQ(wide.count(QString()), 0);
    }
}
