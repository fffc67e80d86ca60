// Tasks and outside events sorted into the planner's days, counted, and a label guessed for
// a typed task.
#include "features/productivity/planner/planner_model.h"

#include "support/qt_printers.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <ctime>

namespace {

// A null due leaves the task without a date. Skipped tasks in the tables below pass done as true
// too, since skipping also completes a task.
PlannerTask task(const char *id, const char *due, bool done = false, bool skipped = false, int priority = 0, qint64 order = 0,
                 std::optional<qint64> completedAt = std::nullopt)
{
    PlannerTask t;
    t.todoUgid = QString::fromLatin1(id);
    t.title = t.todoUgid;
    if (due)
        t.dueDate = QString::fromLatin1(due);
    t.isCompleted = done;
    t.isSkipped = skipped;
    t.priority = priority;
    t.sortOrder = order;
    t.completedAtMs = completedAt;
    return t;
}

// Keeps the order of the list, so comparing with it checks the sorting as well as the contents.
QStringList ids(const QList<PlannerTask> &list)
{
    QStringList out;
    for (const PlannerTask &t : list)
        out << t.todoUgid;
    return out;
}

// The end is the first day the event no longer covers: a start of 1 March and an end of 4 March
// mean three days, 1 to 3 March.
CalendarEvent allDay(const char *title, const char *start, const char *end)
{
    return CalendarEvent{QStringLiteral("s"), QString::fromLatin1(title), true, QString::fromLatin1(start), QString::fromLatin1(end), {}, false};
}

// A floating event's milliseconds hold its clock time written as if in UTC, so it reads the same
// in every zone. Otherwise they are a real instant, shown in the local zone.
CalendarEvent timed(const char *title, const QDateTime &start, bool floating)
{
    return CalendarEvent{QStringLiteral("s"), QString::fromLatin1(title), false, {}, {}, start.toMSecsSinceEpoch(), floating};
}

} // namespace

TEST(PlannerModel, TasksLandOnTheirDayAndUndoneOnesFromThePastOnlyOnTodayWhileTodayShows)
{
    const QList<PlannerTask> items{
        task("early", "2024-02-26"),                          // three days before the range
        task("yesterday", "2024-03-05"),
        task("today-b", "2024-03-06", false, false, 1, 2),
        task("today-a", "2024-03-06", false, false, 1, 2),
        task("urgent", "2024-03-06", false, false, 3, 9),
        task("done-late", "2024-03-04", true, false, 0, 0, 200),
        task("done-untimed", "2024-03-04", true),
        task("done-early", "2024-03-04", true, false, 0, 0, 100),
        task("skipped", "2024-03-04", true, true, 0, 0, 50),
        task("bad-day", "2024-02-30"),
        task("no-day", nullptr),
        task("future", "2024-03-08"),
    };
    const auto week = PlannerModel::tasksByDay(items, QStringLiteral("2024-03-04"), QStringLiteral("2024-03-10"), QStringLiteral("2024-03-06"));
    // Higher priority goes first, so urgent leads in spite of its larger sort order. The other two
    // tie on priority and order and are told apart by their names; they are listed b before a in
    // the input so that input order can't give the right result by chance.
    EXPECT_EQ(ids(week.value(QStringLiteral("2024-03-06")).open), (QStringList{"urgent", "today-a", "today-b"}));
    // Undone tasks from the past gather under today, oldest first, even one dated before the range
    // began.
    EXPECT_EQ(ids(week.value(QStringLiteral("2024-03-06")).overdue), (QStringList{"early", "yesterday"}));
    EXPECT_FALSE(week.contains(QStringLiteral("2024-03-05")));
    // Done tasks follow their completion time, and one without a time comes before the rest: none,
    // 100, 200.
    EXPECT_EQ(ids(week.value(QStringLiteral("2024-03-04")).done), (QStringList{"done-untimed", "done-early", "done-late"}));
    EXPECT_EQ(ids(week.value(QStringLiteral("2024-03-04")).skipped), QStringList{"skipped"});
    EXPECT_TRUE(week.value(QStringLiteral("2024-03-04")).overdue.isEmpty());
    // The three days are 4, 6 and 8 March. A date that doesn't exist, such as 30 February, and a
    // missing date put a task on no day at all.
    EXPECT_EQ(week.size(), 3);

    // A past week shows only what was completed; today's entry exists for overdue items alone.
    const auto past = PlannerModel::tasksByDay(items, QStringLiteral("2024-03-04"), QStringLiteral("2024-03-05"), QStringLiteral("2024-03-20"));
    EXPECT_EQ(past.keys(), QStringList{QStringLiteral("2024-03-04")});
    const auto onlyOverdue = PlannerModel::tasksByDay({task("old", "2024-01-01")}, QStringLiteral("2024-03-18"),
                                                      QStringLiteral("2024-03-24"), QStringLiteral("2024-03-20"));
    EXPECT_EQ(ids(onlyOverdue.value(QStringLiteral("2024-03-20")).overdue), QStringList{"old"});

    // Compared as plain text, 2024-02-30 would come before today, yet the task is left out because
    // the date isn't real.
    EXPECT_EQ(ids(PlannerModel::leftovers(items, QStringLiteral("2024-03-06"))), (QStringList{"early", "yesterday"}));
}

TEST(PlannerModel, ARangeCountsDoneOverdueTotalAndSkipped)
{
    const QList<PlannerTask> items{
        task("d1", "2024-03-04", true), task("d2", "2024-03-05", true), task("s", "2024-03-05", true, true),
        task("u1", "2024-03-04"),       task("u2", "2024-03-07"),       task("u3", "2024-03-08"),
        task("before", "2024-02-01"),   task("bad", "2024-02-30"),
    };
    // Done are d1 and d2; overdue is u1 alone, as its day is before 6 March. The total of 5 is d1,
    // d2, u1, u2 and u3: the skipped task is counted apart and not in the total. The undone task
    // from February lies before the range and so isn't overdue here.
    const PlannerRangeSummary s =
        PlannerModel::rangeSummary(items, QStringLiteral("2024-03-04"), QStringLiteral("2024-03-10"), QStringLiteral("2024-03-06"));
    EXPECT_EQ(s.done, 2);
    EXPECT_EQ(s.overdue, 1);
    EXPECT_EQ(s.total, 5);
    EXPECT_EQ(s.skipped, 1);
}

TEST(PlannerModel, EventsCoverTheirDaysAndTimedOnesTheirStartDay)
{
    // Local days depend on the process's time zone, so the test fixes it and puts the old one back
    // at the end. tzset() makes the C library take up the new value.
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "America/New_York");
    tzset();
    // New York is five hours behind UTC on these dates, as summer time starts on 10 March 2024.
    const QList<CalendarEvent> events{
        timed("late-floating", QDateTime(QDate(2024, 3, 2), QTime(23, 30), Qt::UTC), true),
        timed("late-utc", QDateTime(QDate(2024, 3, 2), QTime(23, 30), Qt::UTC), false), // 18:30 in New York
        timed("early-utc", QDateTime(QDate(2024, 3, 3), QTime(3, 0), Qt::UTC), false),  // 22:00 the day before
        allDay("break", "2024-03-01", "2024-03-04"),
        allDay("empty", "2024-03-02", "2024-03-02"),
        allDay("long-ago", "2024-02-01", "2024-03-03"),
        CalendarEvent{QStringLiteral("s"), QStringLiteral("no-start"), false, {}, {}, std::nullopt, false},
    };
    const auto days = PlannerModel::eventsByDay(events, QStringLiteral("2024-03-02"), QStringLiteral("2024-03-08"));
    QStringList titles;
    for (const CalendarEvent &e : days.value(QStringLiteral("2024-03-02")))
        titles << e.title;
    // All-day events come first. Timed ones follow their stored milliseconds, not the clock time
    // shown: late-floating reads 23:30 but stands before late-utc at 18:30 and early-utc at 22:00.
    // The event whose end equals its start covers no day, and the one without a start is not
    // placed.
    EXPECT_EQ(titles, (QStringList{"break", "long-ago", "late-floating", "late-utc", "early-utc"}));
    // The long event ends on this day and therefore no longer covers it.
    EXPECT_EQ(days.value(QStringLiteral("2024-03-03")).size(), 1); // the break's last day
    EXPECT_FALSE(days.contains(QStringLiteral("2024-03-04")));
    // The break began on 1 March, but days before the range get no entry.
    EXPECT_FALSE(days.contains(QStringLiteral("2024-03-01")));

    EXPECT_EQ(PlannerModel::eventTime(events[0], QStringLiteral("en")), QStringLiteral("23:30"));
    EXPECT_EQ(PlannerModel::eventTime(events[1], QStringLiteral("de")), QStringLiteral("18:30"));
    // The digits follow the language, so Persian gets its own numerals for the same time.
    EXPECT_EQ(PlannerModel::eventTime(events[1], QStringLiteral("fa")), QString::fromUtf8("۱۸:۳۰"));
    EXPECT_TRUE(PlannerModel::eventTime(events[3], QStringLiteral("en")).isEmpty());

    // Days before 1970 count back from it, at midnight and just before it.
    const struct {
        QDateTime start;
        bool floating;
        const char *day;
    } early[] = {
        {QDateTime(QDate(1969, 12, 31), QTime(23, 59), Qt::UTC), true, "1969-12-31"},
        {QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC), true, "1970-01-01"},
        {QDateTime(QDate(1901, 3, 1), QTime(0, 0), Qt::UTC), true, "1901-03-01"},
        {QDateTime(QDate(1970, 1, 1), QTime(3, 0), Qt::UTC), false, "1969-12-31"}, // 22:00 in New York
    };
    // The day number has to round down. One minute before 1970 is -60 seconds; division that cuts
    // toward zero would call that day 0, 1 January, instead of day -1. Midnight in 1901 is an
    // exact multiple of a day and checks that no extra day is taken off.
    for (const auto &e : early) {
        const auto placed = PlannerModel::eventsByDay({timed("early", e.start, e.floating)}, QStringLiteral("1900-01-01"),
                                                      QStringLiteral("1971-01-01"));
        EXPECT_EQ(placed.keys(), QStringList{QString::fromLatin1(e.day)}) << e.day;
    }
    // A null array means TZ was not set at all, which differs from set but empty, so it is removed
    // instead of being set to an empty value.
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
}

TEST(PlannerModel, ALabelIsGuessedFromWholeWordsLongestFirst)
{
    // The first two labels overlap: "math homework 3" contains both, and the longer one has to win
    // although the shorter is listed first.
    const QList<PlannerLabel> labels{{QStringLiteral("l1"), QStringLiteral("Math"), {}},
                                     {QStringLiteral("l2"), QStringLiteral("Math homework"), {}},
                                     {QStringLiteral("l3"), QStringLiteral("AI"), {}},
                                     {QStringLiteral("l4"), QString::fromUtf8("数学"), {}},
                                     {QStringLiteral("l5"), QStringLiteral("c++"), {}},
                                     {QStringLiteral("l6"), QStringLiteral("x"), {}}};
    const QStringList suggestions{QStringLiteral("Reading")};
    // "explain" contains "ai", but not as a whole word, so nothing is guessed. Chinese text has no
    // spaces, so its label must be found in the middle of a run. "c++" ends in signs that are no
    // word characters, where a regular expression's \b before a space would fail. The label "x" is
    // a single letter and is not guessed even when it stands alone.
    const struct {
        const char *text;
        const char *label;
        const char *name;
    } cases[] = {
        {"math homework 3", "l2", nullptr},
        {"  MATH quiz", "l1", nullptr},
        {"learn ai today", "l3", nullptr},
        {"explain", nullptr, nullptr},
        {"今天数学作业", "l4", nullptr},
        {"study c++ now", "l5", nullptr},
        {"x marks", nullptr, nullptr},
        {"reading list", nullptr, "Reading"},
        {"a", nullptr, nullptr},
    };
    for (const auto &c : cases) {
        const auto guess = PlannerModel::guessLabel(QString::fromUtf8(c.text), labels, suggestions);
        if (!c.label && !c.name) {
            EXPECT_FALSE(guess.has_value()) << c.text;
            continue;
        }
        ASSERT_TRUE(guess.has_value()) << c.text;
        // A match among the labels comes back with its id, a match among the suggestions just as a
        // name, written as in the suggestion and not as typed.
        if (c.label)
            EXPECT_EQ(guess->guessedLabel->labelUgid, QString::fromLatin1(c.label)) << c.text;
        else
            EXPECT_EQ(guess->guessedName, QString::fromLatin1(c.name)) << c.text;
    }
}
