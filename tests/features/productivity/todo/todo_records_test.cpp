/*
 * Builds task and list records from JSON or by hand and checks what reading, sending, caching and
 * the rules over task lists make of them. Reading repairs odd values field by field, the wire form
 * cleans and clamps or refuses the record, and the cache form keeps values as held so that reading
 * it back gives an equal task. The rules take tasks and a time as arguments and return results, so
 * each test compares plain values. Tests that depend on local days set up a BerlinTime first.
 */
#include "features/productivity/todo/todo_records.h"

#include "../../progress/berlin_time.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Text that is no JSON object gives an empty object, so a typo in a literal reads as a record with
// no members, and an expectation of a default would still pass.
QJsonObject json(const char *text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

// Short ids such as "a" do for the rules, but toWire() refuses a three-letter id, so wire tests
// need a longer one.
TodoItem task(const QString &id, qint64 order = 0)
{
    TodoItem t;
    t.todoUgid = id;
    t.title = QStringLiteral("Task ") + id;
    t.sortOrder = order;
    return t;
}

} // namespace

TEST(TodoRecords, ReadingTakesOddValuesByTheFieldRules)
{
    struct Case {
        const char *member;
        const char *expectation;
    };
    const auto read = [](const char *body) { return TodoItem::fromJson(json(body)); };
    // Priority is held to 0..3, with fractions cut rather than rounded: 7 gives 3, -2 gives 0, 2.9
    // gives 2. Digits in a string count as a number, while other text gives 0.
    EXPECT_EQ(read(R"({"priority":7})").priority, 3);
    EXPECT_EQ(read(R"({"priority":-2})").priority, 0);
    EXPECT_EQ(read(R"({"priority":2.9})").priority, 2);
    EXPECT_EQ(read(R"({"priority":"3"})").priority, 3);
    EXPECT_EQ(read(R"({"priority":"high"})").priority, 0);
    EXPECT_FALSE(read(R"({"is_completed":"yes"})").isCompleted);
    for (const char *yes : {R"({"is_completed":1})", R"({"is_completed":"1"})", R"({"is_completed":"true"})", R"({"is_completed":true})"})
        EXPECT_TRUE(read(yes).isCompleted) << yes;
    // A skip counts only on a completed task, so the same stored mark is dropped here and kept in
    // the next check.
    EXPECT_FALSE(read(R"({"is_completed":false,"is_skipped":true})").isSkipped);
    EXPECT_TRUE(read(R"({"is_completed":true,"is_skipped":true})").isSkipped);
    // A due date must be a real day with padded parts: 30 February does not exist and "2024-2-3"
    // lacks its zeros, while 29 February passes because 2024 is a leap year.
    EXPECT_FALSE(read(R"({"due_date":"2024-02-30"})").dueDate);
    EXPECT_FALSE(read(R"({"due_date":"2024-2-3"})").dueDate);
    EXPECT_EQ(read(R"({"due_date":"2024-02-29"})").dueDate, QStringLiteral("2024-02-29"));
    EXPECT_FALSE(read(R"({"list_ugid":""})").listUgid);
    // A number is no list id, yet the task's own id is taken from a number and turned into text.
    EXPECT_FALSE(read(R"({"list_ugid":5})").listUgid);
    EXPECT_EQ(read(R"({"todo_ugid":12345678})").todoUgid, QStringLiteral("12345678"));
    EXPECT_FALSE(read(R"({"notes":null})").notes);
    EXPECT_EQ(read(R"({"notes":"  x "})").notes, QStringLiteral("  x "));
    EXPECT_EQ(read(R"({"sort_order":"2048","client_updated_at_ms":12.7})").sortOrder, 2048);
    EXPECT_EQ(read(R"({"client_updated_at_ms":12.7})").clientUpdatedAtMs, 12);
}

TEST(TodoRecords, WireFormCleansAndClampsWhatItSends)
{
    TodoItem t = task(QStringLiteral("abcdefgh"));
    // The result is optional: too short an id, or a title that is blank once cleaned, gives no
    // wire form at all, so callers must check before dereferencing.
    EXPECT_FALSE(task(QStringLiteral("abc")).toWire());
    TodoItem blank = t;
    blank.title = QStringLiteral("   ");
    EXPECT_FALSE(blank.toWire());

    t.title = QString(600, QLatin1Char('a'));
    t.notes = QString(6000, QLatin1Char('n'));
    t.sortOrder = 2000000;
    t.completedAtMs = -1;
    t.clientUpdatedAtMs = -1;
    t.labelUgid = QStringLiteral("short");
    t.isSkipped = true;
    const QJsonObject w = *t.toWire();
    EXPECT_EQ(w.value("title").toString().size(), 500);
    EXPECT_EQ(w.value("notes").toString().size(), 5000);
    EXPECT_EQ(w.value("sort_order").toInteger(), 1000000);
    // A negative completion time becomes null, while a negative update time becomes 0. isNull() is
    // false for an absent key, so this also proves that the member is sent.
    EXPECT_TRUE(w.value("completed_at_ms").isNull());
    EXPECT_EQ(w.value("client_updated_at_ms").toInteger(), 0);
    EXPECT_TRUE(w.value("label_ugid").isNull());
    EXPECT_EQ(w.value("is_skipped"), QJsonValue(false));
    EXPECT_EQ(w.size(), 12);
    t.sortOrder = -5;
    EXPECT_EQ(t.toWire()->value("sort_order").toInteger(), 0);

    // The cache form keeps every value as held.
    t.isSkipped = false;
    // The skip mark was reset first because fromJson() drops it on an open task, and the round
    // trip below would then not compare equal.
    const QJsonObject c = t.toCache();
    EXPECT_EQ(c.value("title").toString().size(), 600);
    EXPECT_EQ(c.value("sort_order").toInteger(), -5);
    EXPECT_EQ(TodoItem::fromJson(c), t);
}

TEST(TodoRecords, CapNeverSplitsASurrogatePair)
{
    const QString letters(499, QLatin1Char('a'));
    const QString high = QString::fromUcs4(U"\U0001F600");
    // Lengths count UTF-16 units and the emoji takes two, 501 in all. A cut at 500 would leave
    // half a pair, so the whole emoji goes and 499 letters remain.
    EXPECT_EQ(TodoItem::cap(letters + high, 500), letters);
    EXPECT_EQ(TodoItem::cap(letters + high, 501), letters + high);
    EXPECT_EQ(TodoItem::cap(QStringLiteral("short"), 500), QStringLiteral("short"));
}

TEST(TodoRecords, NamesAndIconsAreCleaned)
{
    EXPECT_EQ(TodoList::cleanName(QStringLiteral(" \tSpanish \t verbs\t ")), QStringLiteral("Spanish verbs"));
    // JavaScript's \s: a no-break space and an ideographic space are whitespace too.
    EXPECT_EQ(TodoItem::cleanTitle(QStringLiteral("\u00a0read\u3000it\u2028")), QStringLiteral("read it"));
    EXPECT_EQ(TodoList::cleanIcon(QStringLiteral("subject:math")), QStringLiteral("subject:math"));
    // The first differs from the accepted key only by its capital S, and the last has 33
    // characters after the colon.
    for (const QString &bad : {QStringLiteral("Subject:math"), QStringLiteral("study:book!"),
                               QStringLiteral("general:") + QString(33, QLatin1Char('a'))})
        EXPECT_EQ(TodoList::cleanIcon(bad), QStringLiteral("general:tasks")) << bad.toStdString();
    EXPECT_EQ(TodoList::cleanIcon(std::nullopt), QStringLiteral("general:tasks"));

    TodoList l;
    l.listUgid = QStringLiteral("list-0001");
    l.name = QStringLiteral("  ");
    EXPECT_FALSE(l.toWire());
    l.name = QStringLiteral("Exams");
    l.sortOrder = 3000000;
    EXPECT_EQ(l.toWire()->value("sort_order").toInteger(), 1000000);
    // Icons are cleaned on reading as well, so a bad stored key never reaches the held list.
    EXPECT_EQ(TodoList::fromJson(json(R"({"list_ugid":"list-0001","name":"Exams","icon":"BAD"})")).icon,
              QStringLiteral("general:tasks"));
}

TEST(TodoRules, OrderKeysFindRoomOrAskForARenumber)
{
    struct Case {
        QList<qint64> keys;
        int index;
        std::optional<qint64> key;
    };
    // An end slot halves the first key or adds 1024 to the last; near the limit it takes the
    // middle of what is left, so 999500 gives (999500 + 1000000) / 2 = 999750. An index out of
    // range is moved to the nearest end: 5 acts as 2, giving 200 + 1024 = 1224. No whole number
    // between the neighbours means no key.
    const QList<Case> cases = {
        {{}, 0, 1024},          {{}, 7, 1024},           {{1024}, 0, 512},       {{1}, 0, 0},
        {{0}, 0, std::nullopt}, {{1024}, 1, 2048},       {{999500}, 1, 999750},  {{999999}, 1, std::nullopt},
        {{100, 102}, 1, 101},   {{100, 101}, 1, std::nullopt}, {{100, 200}, 5, 1224}, {{100, 200}, -3, 50},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TodoRules::orderAt(c.keys, c.index), c.key) << c.index;

    EXPECT_TRUE(TodoRules::renumber(0).isEmpty());
    EXPECT_EQ(TodoRules::renumber(3), (QList<qint64>{1024, 2048, 3072}));
    // 487 keys in steps of 1024 end at 487 * 1024 = 498688. With one more task the first key drops
    // below 1024, and even 250000 tasks still start at 1, not 0.
    EXPECT_EQ(TodoRules::renumber(487).last(), 498688);
    EXPECT_EQ(TodoRules::renumber(488)[0], 1022);
    EXPECT_EQ(TodoRules::renumber(1000)[0], 499);
    EXPECT_EQ(TodoRules::renumber(250000)[0], 1);
}

TEST(TodoRules, ViewsOrderTasksAndBreakTiesById)
{
    // a and b share key 10 and b is passed in first, so a can lead only through the tie-break by
    // id.
    TodoItem b = task(QStringLiteral("b"), 10);
    TodoItem a = task(QStringLiteral("a"), 10);
    TodoItem c = task(QStringLiteral("c"), 5);
    QList<TodoItem> act = TodoRules::active({b, a, c});
    EXPECT_EQ(act[0].todoUgid, "c");
    EXPECT_EQ(act[1].todoUgid, "a");

    TodoItem timed = TodoRules::complete(task(QStringLiteral("t")), 500, 1);
    TodoItem untimed = task(QStringLiteral("u"));
    untimed.isCompleted = true;
    TodoItem later = TodoRules::skip(task(QStringLiteral("s")), 900, 1);
    // The latest closing time comes first: 900, then 500, then the task without a time. The open
    // task a is left out, hence three.
    const QList<TodoItem> arc = TodoRules::archive({untimed, timed, later, a});
    ASSERT_EQ(arc.size(), 3);
    EXPECT_EQ(arc[0].todoUgid, "s");
    EXPECT_EQ(arc[2].todoUgid, "u");

    TodoItem reopened = TodoRules::reopen(later, 4096, 2);
    EXPECT_FALSE(reopened.isCompleted || reopened.isSkipped || reopened.completedAtMs);
    EXPECT_EQ(reopened.sortOrder, 4096);
    EXPECT_TRUE(reopened.dirty);
}

TEST(TodoRules, UrgencyRanksOverdueTodayAndHighPriority)
{
    BerlinTime berlin;
    const QDateTime now(QDate(2025, 6, 10), QTime(12, 0));
    // Without the null check, a task meant to have no date would hold an empty string as its date.
    auto due = [](const char *day, int priority) {
        TodoItem t = task(QStringLiteral("x"));
        if (day)
            t.dueDate = QString::fromLatin1(day);
        t.priority = priority;
        return t;
    };
    // Lower ranks are more urgent and the date is judged first: overdue stays 0 even at priority
    // 3. Priority 2 alone does not rank, and an impossible date is passed over, leaving the
    // priority to decide.
    EXPECT_EQ(TodoRules::urgency(due("2025-06-09", 3), now), 0);
    EXPECT_EQ(TodoRules::urgency(due("2025-06-10", 0), now), 1);
    EXPECT_EQ(TodoRules::urgency(due("2025-06-11", 3), now), 2);
    EXPECT_EQ(TodoRules::urgency(due(nullptr, 2), now), std::nullopt);
    EXPECT_EQ(TodoRules::urgency(due("2025-13-40", 3), now), 2);

    QList<TodoItem> six;
    for (int i = 0; i < 6; ++i) {
        TodoItem t = due(i % 2 ? "2025-06-01" : "2025-06-10", 0);
        t.todoUgid = QString::number(i);
        six.append(t);
    }
    // Odd ids are overdue and even ones due today, so 1, 3 and 5 come first and only 0 fits under
    // the cap of four.
    const QList<TodoItem> top = TodoRules::urgent(six, now);
    ASSERT_EQ(top.size(), 4);
    EXPECT_EQ(top[0].todoUgid, "1");
    EXPECT_EQ(top[1].todoUgid, "3");
    EXPECT_EQ(top[2].todoUgid, "5");
    EXPECT_EQ(top[3].todoUgid, "0");
}

TEST(TodoRules, DoneOnCountsTheLocalDayAcrossSummerTime)
{
    BerlinTime berlin;
    // 30 March 2025 has 23 hours in Berlin.
    const QDate day(2025, 3, 30);
    // The end comes from the calendar, since adding 24 hours to this midnight would reach 01:00 on
    // the 31st.
    const qint64 lastMs = QDateTime(day.addDays(1), QTime(0, 0)).toMSecsSinceEpoch() - 1;
    const qint64 nextMidnight = lastMs + 1;
    EXPECT_EQ(nextMidnight - QDateTime(day, QTime(0, 0)).toMSecsSinceEpoch(), 23 * 3600 * 1000);
    const QList<TodoItem> tasks = {
        TodoRules::complete(task(QStringLiteral("a")), lastMs, 1),
        TodoRules::complete(task(QStringLiteral("b")), nextMidnight, 1),
        TodoRules::skip(task(QStringLiteral("c")), lastMs, 1),
        TodoRules::complete(task(QStringLiteral("d")), QDateTime(day, QTime(0, 0)).toMSecsSinceEpoch(), 1),
    };
    // The time passed in only picks the day: a, finished after 15:00, counts along with d at the
    // first millisecond. The next midnight and the skipped task do not.
    EXPECT_EQ(TodoRules::doneOn(tasks, QDateTime(day, QTime(15, 0))), 2);
}
