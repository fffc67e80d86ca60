// The learner's reminders: what a valid one is, how the stored list reads back (what it
// cannot read is kept aside), the store's limit and undo, and what the native side is sent.
#include "features/productivity/reminders/mac_reminder.h"
#include "features/productivity/reminders/mac_reminder_store.h"
#include "features/productivity/reminders/mac_reminders_service.h"
#include "platform/preferences.h"
#include "support/qt_printers.h"
#include "support/recording_native_side.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Counts whole units, not UTF-16 code units: 100 copies of one emoji are 200 QChars but 100 code
// points, and the text limit case depends on that difference.
QString repeat(const QString &unit, int n)
{
    QString out;
    for (int i = 0; i < n; ++i)
        out += unit;
    return out;
}

// Returns the optional as build gives it, so a caller has to assert that it holds a value before
// reading a field.
std::optional<MacReminder> daily(const QString &text, int hour = 9, int minute = 0)
{
    return MacReminder::build(QStringLiteral("abcd"), text, MacReminderFreq::daily, hour, minute, std::nullopt, std::nullopt);
}

TEST(MacReminderTest, OnlyValidRemindersAreMade)
{
    // Each refused row breaks one rule and keeps its other arguments acceptable, so a failing row
    // points at its rule. The neighbours mark the edges: 100 against 101 code points, weekday 7
    // against 0 and 8, day 28 against 29.
    const struct {
        const char *what;
        // std::nullopt is a text that was never given, while the row of spaces is a text with
        // nothing left after tidying; both are refused.
        std::optional<QString> text;
        MacReminderFreq freq;
        int hour;
        int minute;
        std::optional<int> weekday;
        std::optional<int> day;
        QString id;
        bool made;
    } cases[] = {
        {"100 emoji", repeat(QStringLiteral("😀"), 100), MacReminderFreq::daily, 9, 0, {}, {}, "abcd", true},
        {"101 code points", repeat(QStringLiteral("😀"), 100) + "x", MacReminderFreq::daily, 9, 0, {}, {}, "abcd", false},
        {"only spaces", QStringLiteral("  \n "), MacReminderFreq::daily, 9, 0, {}, {}, "abcd", false},
        {"no text", std::nullopt, MacReminderFreq::daily, 9, 0, {}, {}, "abcd", false},
        {"weekly without a weekday", QStringLiteral("Run"), MacReminderFreq::weekly, 9, 0, {}, {}, "abcd", false},
        {"weekday 0", QStringLiteral("Run"), MacReminderFreq::weekly, 9, 0, 0, {}, "abcd", false},
        {"weekday 8", QStringLiteral("Run"), MacReminderFreq::weekly, 9, 0, 8, {}, "abcd", false},
        {"weekday 7", QStringLiteral("Run"), MacReminderFreq::weekly, 9, 0, 7, {}, "abcd", true},
        {"day 29", QStringLiteral("Pay"), MacReminderFreq::monthly, 9, 0, {}, 29, "abcd", false},
        {"day 28", QStringLiteral("Pay"), MacReminderFreq::monthly, 9, 0, {}, 28, "abcd", true},
        {"hour 24", QStringLiteral("Run"), MacReminderFreq::daily, 24, 0, {}, {}, "abcd", false},
        {"minute 60", QStringLiteral("Run"), MacReminderFreq::daily, 9, 60, {}, {}, "abcd", false},
        {"id of three", QStringLiteral("Run"), MacReminderFreq::daily, 9, 0, {}, {}, "abc", false},
        {"id with a dash", QStringLiteral("Run"), MacReminderFreq::daily, 9, 0, {}, {}, "ab-cd", false},
        {"id of 41", QStringLiteral("Run"), MacReminderFreq::daily, 9, 0, {}, {}, repeat("a", 41), false},
    };
    for (const auto &c : cases) {
        // The comparison below prints two booleans, so the trace is what names the failing row.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MacReminder::build(c.id, c.text, c.freq, c.hour, c.minute, c.weekday, c.day).has_value(), c.made);
    }

    // Space at both ends goes, and every inner run of white space, line breaks included, becomes
    // one space. The same tidying explains why a text of spaces and a line break counts as empty
    // above.
    const std::optional<MacReminder> tidy = daily(QStringLiteral("  Water \n\n  the   plants "));
    ASSERT_TRUE(tidy);
    EXPECT_EQ(tidy->text, QStringLiteral("Water the plants"));
    // A daily reminder needs neither weekday nor day. Passing 3 and 12 does not make it invalid:
    // both are dropped, so the result holds no schedule values that its frequency ignores. Leaving
    // out the last arguments gives an enabled reminder.
    const std::optional<MacReminder> extra =
        MacReminder::build(QStringLiteral("abcd"), QStringLiteral("Run"), MacReminderFreq::daily, 9, 0, 3, 12);
    ASSERT_TRUE(extra);
    EXPECT_FALSE(extra->weekday);
    EXPECT_FALSE(extra->day);
    EXPECT_TRUE(extra->enabled);
    // A generated id has to match the pattern the class publishes for ids; otherwise a new
    // reminder could be written with an id that does not fit it.
    EXPECT_TRUE(QRegularExpression(MacReminder::idPattern).match(MacReminder::newId(1'767'000'000'000)).hasMatch());
}

TEST(MacReminderTest, ItsJsonKeepsEveryFieldAndReadsWhatIsUsable)
{
    // Disabled and created at 1234 are both unlike the defaults, so a field lost on the way to
    // JSON or back shows up in the comparison.
    const std::optional<MacReminder> weekly = MacReminder::build(QStringLiteral("r1abc"), QStringLiteral("Gym"), MacReminderFreq::weekly,
                                                                 18, 5, 3, std::nullopt, false, 1234);
    ASSERT_TRUE(weekly);
    // QJsonObject keeps its keys sorted, which makes the compact text stable enough to compare
    // whole. A weekly reminder has no day, and the key is left out rather than written as null.
    EXPECT_EQ(QJsonDocument(weekly->toJson()).toJson(QJsonDocument::Compact),
              QByteArray(R"({"createdAtMs":1234,"enabled":false,"freq":"weekly","hour":18,"id":"r1abc","minute":5,"text":"Gym","weekday":3})"));
    EXPECT_EQ(MacReminder::fromJson(weekly->toJson()), weekly);

    // Text that is no JSON object becomes an empty object here, so a slip in a literal would look
    // like a refused reminder.
    const auto read = [](const char *json) { return MacReminder::fromJson(QJsonDocument::fromJson(json).object()); };
    // Reading is lenient where a usable value remains: hour 9.7 becomes 9, "yes" is no boolean and
    // leaves the reminder enabled, and a missing creation time reads as 0.
    const std::optional<MacReminder> loose = read(R"({"id":"abcd","text":"Tea","freq":"daily","hour":9.7,"minute":0,"enabled":"yes"})");
    ASSERT_TRUE(loose);
    EXPECT_EQ(loose->hour, 9) << "a real number is cut";
    EXPECT_TRUE(loose->enabled) << "enabled that is no boolean";
    EXPECT_EQ(loose->createdAtMs, 0);
    // Nothing is converted to rescue the required fields: the frequency's case matters, an hour
    // written as a string is no number, and a numeric id is refused although its five digits would
    // be long enough as text.
    EXPECT_FALSE(read(R"({"id":"abcd","text":"Tea","freq":"Daily","hour":9,"minute":0})"));
    EXPECT_FALSE(read(R"({"id":"abcd","text":"Tea","freq":"daily","hour":"9","minute":0})"));
    EXPECT_FALSE(read(R"({"id":12345,"text":"Tea","freq":"daily","hour":9,"minute":0})"));
    EXPECT_FALSE(MacReminder::fromJson(QJsonValue(QStringLiteral("abcd"))));
}

class MacReminderStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The store and the preferences are shared by the whole process, so both are emptied
        // before each test. Resetting the store forgets its list in memory but leaves the stored
        // text, as reload() depends on, hence the two removals.
        store().resetForLogout();
        Preferences::instance().remove(MacReminderStore::kKey);
        Preferences::instance().remove(MacReminderStore::kUnreadableKey);
        // Each reading of the clock is one millisecond later than the last, so times differ
        // between readings without waiting and stay the same from run to run.
        store().setClock([this] { return ++now; });
    }
    static MacReminderStore &store() { return MacReminderStore::instance(); }
    static QStringList texts()
    {
        QStringList out;
        for (const MacReminder &r : store().items())
            out << r.text;
        return out;
    }
    // Reads the preferences directly, past the store, to show what was really written. A missing
    // key or broken JSON gives an empty array, not a failure.
    static QJsonArray stored()
    {
        return QJsonDocument::fromJson(Preferences::instance().getString(MacReminderStore::kKey).value_or(QString()).toUtf8()).array();
    }
    MacReminderResult add(const QString &text)
    {
        return runTask(store().add(text, MacReminderFreq::daily, 8, 0, std::nullopt, std::nullopt));
    }
    // Acts like a restart: the list in memory is dropped and read again, so a change that was
    // never written is lost here.
    void reload()
    {
        store().resetForLogout();
        runTask(store().load());
    }
    qint64 now = 1'767'000'000'000;
};

TEST_F(MacReminderStoreTest, TheStoredListReadsBackOnlyItsValidDistinctFirstTwenty)
{
    // 28 entries go in: two sharing an id, one with an unknown frequency and no text, and 25 good
    // ones. The first "same1" counts as one, its double and the bad entry are skipped without
    // using up a place, and n0 to n18 fill the other 19 of the 20.
    QJsonArray many;
    const auto item = [](const QString &id, const QString &text) {
        return QJsonObject{{"id", id}, {"text", text}, {"freq", "daily"}, {"hour", 9}, {"minute", 0}};
    };
    many.append(item(QStringLiteral("same1"), QStringLiteral("first")));
    many.append(item(QStringLiteral("same1"), QStringLiteral("second of that id")));
    many.append(QJsonObject{{"id", "bad1"}, {"freq", "yearly"}, {"hour", 9}, {"minute", 0}});
    for (int i = 0; i < 25; ++i)
        many.append(item(QStringLiteral("item%1").arg(i), QStringLiteral("n%1").arg(i)));
    Preferences::instance().setString(MacReminderStore::kKey, QString::fromUtf8(QJsonDocument(many).toJson()));
    reload();
    ASSERT_EQ(store().items().size(), 20);
    EXPECT_EQ(texts().first(), QStringLiteral("first"));
    EXPECT_EQ(texts().last(), QStringLiteral("n18"));
}

TEST_F(MacReminderStoreTest, AnUnreadableListIsKeptAsideBeforeTheNextChangeWritesOverIt)
{
    const QString broken = QStringLiteral(R"([{"id":"abcd","text":"Tea",)");
    Preferences::instance().setString(MacReminderStore::kKey, broken);
    // Set up before the reload, because the line it has to catch is written while loading.
    DiagCapture log;
    reload();
    // A failed load still counts as loaded, with an empty list, so the learner can go on adding
    // reminders.
    EXPECT_TRUE(store().loaded());
    EXPECT_TRUE(store().items().isEmpty());
    EXPECT_EQ(log.lines().filter(QStringLiteral("[Reminders] load failed: ")).size(), 1) << qPrintable(log.lines().join(u'\n'));
    // This write replaces the broken text under the main key. By then the text has to be under the
    // second key, unchanged to the last character.
    ASSERT_EQ(add(QStringLiteral("New one")), MacReminderResult::ok);
    EXPECT_EQ(Preferences::instance().getString(MacReminderStore::kUnreadableKey), broken);
    EXPECT_EQ(stored().size(), 1);
}

TEST_F(MacReminderStoreTest, TheLimitHoldsAndAnUndoAtTheLimitIsRefusedForGood)
{
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(add(QStringLiteral("r%1").arg(i)), MacReminderResult::ok);
    EXPECT_EQ(add(QStringLiteral("one too many")), MacReminderResult::limit);
    // On a full list the limit is reported before the text is looked at: a blank text gives limit
    // here, not invalid.
    EXPECT_EQ(runTask(store().add(QStringLiteral(" "), MacReminderFreq::daily, 8, 0, {}, {})), MacReminderResult::limit);

    // Removing one leaves 19, and the new reminder makes 20 again, so the undo finds no room. That
    // refusal also uses the undo up: after another removal there is room, yet the same id is no
    // longer found. The stored count ends at 20 - 1 + 1 - 1 = 19.
    const QString gone = store().items()[3].id;
    ASSERT_EQ(runTask(store().remove(gone)), MacReminderResult::ok);
    ASSERT_EQ(add(QStringLiteral("took its place")), MacReminderResult::ok);
    EXPECT_EQ(runTask(store().undoDelete(gone)), MacReminderResult::limit);
    ASSERT_EQ(runTask(store().remove(store().items()[0].id)), MacReminderResult::ok);
    EXPECT_EQ(runTask(store().undoDelete(gone)), MacReminderResult::notFound) << "the refused undo is gone";
    EXPECT_EQ(stored().size(), 19);
}

TEST_F(MacReminderStoreTest, UndoPutsItBackWhereItWasOrAtTheEndOfAShorterList)
{
    for (const char *t : {"a", "b", "c", "d"})
        add(QString::fromLatin1(t));
    const QString c = store().items()[2].id;
    runTask(store().remove(c));
    ASSERT_EQ(runTask(store().undoDelete(c)), MacReminderResult::ok);
    EXPECT_EQ(texts(), (QStringList{"a", "b", "c", "d"}));

    // The reminder "c" was removed from index 2. Removing "d" and then "b" leaves a list of one,
    // where index 2 no longer exists, so "c" goes to the end. Its undo outlives the two later
    // removals but works once.
    runTask(store().remove(c));
    runTask(store().remove(store().items()[2].id));
    runTask(store().remove(store().items()[1].id));
    ASSERT_EQ(runTask(store().undoDelete(c)), MacReminderResult::ok);
    EXPECT_EQ(texts(), (QStringList{"a", "c"}));
    EXPECT_EQ(runTask(store().undoDelete(c)), MacReminderResult::notFound);
    reload();
    EXPECT_EQ(texts(), (QStringList{"a", "c"})) << "every change is stored";
}

TEST_F(MacReminderStoreTest, UpdatingKeepsTheIdentityAndSwitchesTheReminderBackOn)
{
    add(QStringLiteral("Stretch"));
    // A copy, not a reference, so it still holds the old values after the store changes its list.
    const MacReminder before = store().items()[0];
    ASSERT_EQ(runTask(store().toggle(before.id, false)), MacReminderResult::ok);
    EXPECT_FALSE(store().items()[0].enabled);
    // The reminder was just switched off, and the update says nothing about enabled; saving an
    // edit turns it on again while id and creation time stay.
    ASSERT_EQ(runTask(store().update(before.id, QStringLiteral("Stretch more"), MacReminderFreq::monthly, 7, 30, std::nullopt, 12)),
              MacReminderResult::ok);
    const MacReminder after = store().items()[0];
    EXPECT_TRUE(after.enabled);
    EXPECT_EQ(after.id, before.id);
    EXPECT_EQ(after.createdAtMs, before.createdAtMs);
    EXPECT_EQ(after.day, 12);
    EXPECT_EQ(runTask(store().update(before.id, QStringLiteral("x"), MacReminderFreq::monthly, 7, 30, std::nullopt, 29)),
              MacReminderResult::invalid);
    EXPECT_EQ(store().items()[0], after) << "an invalid update changes nothing";
    EXPECT_EQ(runTask(store().update(QStringLiteral("nope"), QStringLiteral("x"), MacReminderFreq::daily, 7, 30, {}, {})),
              MacReminderResult::notFound);
    EXPECT_EQ(runTask(store().toggle(QStringLiteral("nope"), true)), MacReminderResult::notFound);
}

TEST(NativeReminderSpecsTest, OnlyEnabledRemindersGoOutWithSundayFirstWeekdays)
{
    const auto weekly = [](const char *id, int weekday, bool enabled = true) {
        // Dereferences the result unchecked, so the weekdays and ids passed in have to be valid
        // ones.
        return *MacReminder::build(QString::fromLatin1(id), QStringLiteral("W"), MacReminderFreq::weekly, 9, 0, weekday, std::nullopt, enabled);
    };
    const QList<MacReminder> reminders{
        weekly("sun7", 7), weekly("mon1", 1), weekly("sat6", 6), weekly("off1", 2, false),
        *MacReminder::build(QStringLiteral("month"), QStringLiteral("M"), MacReminderFreq::monthly, 9, 0, std::nullopt, 28),
    };
    const QVariantList specs = nativeReminderSpecs(reminders);
    ASSERT_EQ(specs.size(), 4);
    // Reminders count Monday as 1 and Sunday as 7, the native side Sunday as 1 and Saturday as 7.
    // So 7 goes out as 1, 1 as 2 and 6 as 7; the order of the list is kept and the disabled one
    // leaves no gap.
    const int expected[] = {1, 2, 7};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(specs[i].toMap().value(QStringLiteral("weekday")).toInt(), expected[i]) << i;
    const QVariantMap monthly = specs[3].toMap();
    EXPECT_EQ(monthly.value(QStringLiteral("day")).toInt(), 28);
    EXPECT_FALSE(monthly.contains(QStringLiteral("weekday")));
    EXPECT_EQ(monthly.value(QStringLiteral("title")).toString(), QStringLiteral("M"));
    EXPECT_TRUE(nativeReminderSpecs({weekly("off1", 2, false)}).isEmpty());
}

TEST(MacRemindersServiceTest, TheChannelsAnswersAndFailuresGiveTheDefaults)
{
    auto side = std::make_shared<RecordingNativeSide>();
    MethodChannel::registerNativeSide(MacRemindersService::kChannel, side);
    // A null answer is no failure, yet it is not a status either, so the default is given.
    side->answers.insert(QStringLiteral("permissionStatus"), QVariant());
    EXPECT_EQ(runTask(MacRemindersService::permissionStatus()), QStringLiteral("notDetermined"));
    side->answers.insert(QStringLiteral("permissionStatus"), QStringLiteral("authorized"));
    EXPECT_EQ(runTask(MacRemindersService::permissionStatus()), QStringLiteral("authorized"));
    side->answers.insert(QStringLiteral("sync"), QVariant());
    EXPECT_FALSE(runTask(MacRemindersService::sync({})));
    side->answers.insert(QStringLiteral("sync"), true);
    EXPECT_TRUE(runTask(MacRemindersService::sync({QVariantMap{{"id", "abcd"}}})));
    EXPECT_EQ(side->callsOf(QStringLiteral("sync")).last().arguments.value(QStringLiteral("items")).toList().size(), 1);

    DiagCapture log;
    // The good answers set above stay registered, so "notDetermined" and false below can come only
    // from the failures. None of the three calls lets the error reach its caller; each leaves a
    // line in the log.
    side->failing.insert(QStringLiteral("permissionStatus"), QStringLiteral("gone"));
    side->failing.insert(QStringLiteral("sync"), QStringLiteral("gone"));
    side->failing.insert(QStringLiteral("cancelAll"), QStringLiteral("gone"));
    EXPECT_EQ(runTask(MacRemindersService::permissionStatus()), QStringLiteral("notDetermined"));
    EXPECT_FALSE(runTask(MacRemindersService::sync({})));
    runTask(MacRemindersService::cancelAll());
    for (const char *line : {"[Reminders] permission status failed: ", "[Reminders] sync failed: ", "[Reminders] cancelAll failed: "})
        EXPECT_TRUE(log.contains(QString::fromLatin1(line))) << line;
    // The registration outlasts the test, so it is taken back to keep later tests from reaching
    // this recording side.
    MethodChannel::unregisterNativeSide(MacRemindersService::kChannel);
}

} // namespace
