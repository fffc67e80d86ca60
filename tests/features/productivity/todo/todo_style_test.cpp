/*
 * Checks how tasks are presented: palette colours, due-day wording, list icons, the delete-all
 * question, and the shape handed to the planner. The date helpers receive the current time as an
 * argument, so cases fix their own clock and do not depend on the day they run. Label checks
 * compare English wording, taken from the texts that CurrentTexts gives for a null argument.
 */
#include "features/productivity/planner/planner_task_feed.h"
#include "features/productivity/todo/todo_planner_feed.h"
#include "features/productivity/todo/todo_style.h"

#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// With no zone given, the result is in the system's local time.
QDateTime at(int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

} // namespace

TEST(TodoStyleTest, PaletteColoursFollowTheLook)
{
    // The first flag alone differs between the two, so it is what switches the colours.
    const TodoPalette paper{true, false, {}};
    const TodoPalette dark{false, false, {}};
    EXPECT_EQ(paper.text().rgba(), 0xFF4E342E);
    EXPECT_EQ(paper.brand().rgba(), 0xFFD9B204);
    EXPECT_EQ(dark.text().rgba(), 0xFFFFFFFF);
    EXPECT_EQ(dark.brand().rgba(), 0xFF60A5FA);
    // QColor stores alpha as an integer, so 0.55 may not come back exactly.
    EXPECT_NEAR(dark.dim().alphaF(), 0.55, 0.01);
    EXPECT_EQ(paper.sheetBackground().rgba(), 0xFFFAF6F0);
    EXPECT_EQ(dark.sheetBackground().rgba(), 0xFF1B2838);
}

TEST(TodoStyleTest, DaysToADueDayCountCalendarDaysAcrossDaylightSaving)
{
    // Dates are subtracted, not elapsed time: at 23:59 the next day is already 1 away, and two
    // minutes later it is 0. From 30 March 23:30 to the start of 2 April only 47.5 hours pass in
    // Berlin, which whole 24-hour spans would count as 1 instead of 3. A date that cannot be read
    // gives no value, which must stay distinct from 0, due today.
    const struct {
        const char *due;
        QDateTime now;
        std::optional<int> days;
    } cases[] = {
        {"2024-03-10", at(2024, 3, 9, 23, 59), 1},
        {"2024-03-10", at(2024, 3, 10, 0, 1), 0},
        {"2024-03-08", at(2024, 3, 10, 12, 0), -2},
        // Berlin moves its clocks on 31 March: still whole days.
        {"2024-04-02", at(2024, 3, 30, 23, 30), 3},
        {"2024-10-28", at(2024, 10, 26, 0, 30), 2},
        {"2024-02-30", at(2024, 2, 1, 9, 0), std::nullopt},
        {"tomorrow", at(2024, 2, 1, 9, 0), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TodoDue::inDays(QString::fromLatin1(c.due), c.now), c.days) << c.due;
}

TEST(TodoStyleTest, DueLabelsNameTodayAndTomorrowElseAShortDate)
{
    const AppLocalizations &t = CurrentTexts::of(nullptr);
    const QDateTime now = at(2024, 3, 9, 23, 59);
    EXPECT_EQ(TodoDue::label(t, "en", "2024-03-10", now), "Tomorrow");
    EXPECT_EQ(TodoDue::label(t, "en", "2024-03-09", now), "Today");
    const QString past = TodoDue::label(t, "en", "2024-03-01", now);
    // Only the parts are checked, not their order. The year is left out within the current year
    // and shown for any other.
    EXPECT_TRUE(past.contains("Mar") && past.contains('1') && !past.contains("2024")) << past.toStdString();
    const QString nextYear = TodoDue::label(t, "en", "2025-01-05", now);
    EXPECT_TRUE(nextYear.contains("2025")) << nextYear.toStdString();
}

TEST(TodoStyleTest, IconKeysGiveTheirAssetOrTheDefaultAndTheirLabel)
{
    const QString fallback = ":/assets/icons/general/tasks.svg";
    // The part before the colon picks the folder and the rest the file. An unknown name, an
    // unknown or empty kind, or a key without a colon all end at the default icon.
    const struct {
        const char *key;
        QString asset;
    } assets[] = {
        {"subject:math", ":/assets/icons/subjects/math.svg"},
        {"lang:fa", ":/assets/icons/languages/fa.svg"},
        {"general:shield", ":/assets/icons/general/shield.svg"},
        {"subject:cooking", fallback},
        {"lang:pt", fallback},
        {"general", fallback},
        {":tasks", fallback},
        {"emoji:star", fallback},
    };
    for (const auto &a : assets)
        EXPECT_EQ(TodoListIcons::assetFor(QString::fromLatin1(a.key)), a.asset) << a.key;

    const AppLocalizations &t = CurrentTexts::of(nullptr);
    // Labels have no such default: a name without a text of its own is shown as the part after the
    // colon, so "lang:pt" gives "pt" although its icon falls back.
    EXPECT_EQ(TodoListIcons::labelFor(t, "lang:pt"), "pt");
    EXPECT_EQ(TodoListIcons::labelFor(t, "general:shield"), "Security");
    EXPECT_EQ(TodoListIcons::labelFor(t, "subject:cooking"), "cooking");
    EXPECT_EQ(TodoListIcons::labelFor(t, "lang:fa"), "Persian");
}

TEST(TodoStyleTest, DeleteAllAsksWithTheRightText)
{
    const AppLocalizations &t = CurrentTexts::of(nullptr);
    // The count includes the archived tasks. Completed ones are mentioned only in a mix: 5 with 2
    // archived names them, 2 with 2 does not. A single task drops "all" and the plural.
    const struct {
        int count, archived;
        const char *text;
    } cases[] = {
        {5, 2, "Delete all 5 tasks, including completed ones?"},
        {2, 2, "Delete all 2 tasks?"},
        {3, 0, "Delete all 3 tasks?"},
        {1, 1, "Delete 1 task?"},
        {1, 0, "Delete 1 task?"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(todoDeleteAllMessage(t, c.count, c.archived), QString::fromUtf8(c.text)) << c.count << "/" << c.archived;
}

TEST(TodoStyleTest, TheLeftOverBoxIsForOpenTasksDueBeforeToday)
{
    const QDateTime now = at(2026, 3, 2, 9, 0);
    TodoItem t;
    t.dueDate = "2026-03-01";
    EXPECT_TRUE(TodoDue::isLeftOver(t, now));
    t.isCompleted = true;
    EXPECT_FALSE(TodoDue::isLeftOver(t, now));
    // Reopened so that the next check can fail only on the date; left completed, the task would be
    // refused whatever its due day.
    t.isCompleted = false;
    t.dueDate = "2026-03-02";
    EXPECT_FALSE(TodoDue::isLeftOver(t, now));
    t.dueDate = std::nullopt;
    EXPECT_FALSE(TodoDue::isLeftOver(t, now));
}

TEST(TodoStyleTest, ThePlannerReadsTasksInItsShapeWithSkippedOnlyOnClosedOnes)
{
    TodoItem open;
    open.todoUgid = "a";
    open.title = "Essay";
    open.dueDate = "2026-03-04";
    open.priority = 3;
    open.sortOrder = 2048;
    open.labelUgid = "l1";
    // A stale skip mark on an open task is no skip.
    open.isSkipped = true;
    const PlannerTask p = TodoPlannerFeed::toPlanner(open);
    EXPECT_EQ(p.todoUgid, "a");
    EXPECT_EQ(p.title, "Essay");
    EXPECT_EQ(p.dueDate, "2026-03-04");
    EXPECT_EQ(p.priority, 3);
    EXPECT_EQ(p.sortOrder, 2048);
    EXPECT_EQ(p.labelUgid, "l1");
    EXPECT_FALSE(p.isSkipped);
    // The copy carries the stale skip mark along, so completing it is enough to make the mark
    // count.
    TodoItem closed = open;
    closed.isCompleted = true;
    closed.completedAtMs = 5;
    EXPECT_TRUE(TodoPlannerFeed::toPlanner(closed).isSkipped);
    EXPECT_EQ(TodoPlannerFeed::toPlanner(closed).completedAtMs, 5);
}
