/*
 * Checks how focus timers, sessions and labels are read from JSON, repaired and written back. Most
 * cases pass a small object through a fromJson function and compare the fields, so the expected
 * numbers pin down defaults, ranges and fallbacks. The others cover create, the text-cutting
 * helpers, the derived session identifier and the label order. The cases work on plain values
 * without a fixture or store, so they can run in any order.
 */
#include "features/productivity/focus/focus_records.h"

#include "support/qt_printers.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Text that is not valid JSON, or holds no object, comes back as an empty object. A typo in a
// literal therefore shows up as unexpected defaults, not as a parse error.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

} // namespace

TEST(FocusRecords, ATimerReadFromNothingIsAnIdlePomodoroWithTheDefaults)
{
    const FocusTimer t = FocusTimer::fromJson({});
    EXPECT_EQ(t.timerUgid, QString());
    EXPECT_EQ(t.name, QStringLiteral("Focus"));
    EXPECT_EQ(t.kind, FocusKind::pomodoro);
    EXPECT_EQ(t.state, FocusState::idle);
    EXPECT_EQ(t.phase, FocusPhase::focus);
    EXPECT_EQ(t.focusSeconds, 1500);
    EXPECT_EQ(t.shortBreakSeconds, 300);
    EXPECT_EQ(t.longBreakSeconds, 900);
    EXPECT_EQ(t.roundsBeforeLongBreak, 4);
    EXPECT_TRUE(t.autoStartBreaks);
    EXPECT_FALSE(t.autoStartFocus);
    EXPECT_EQ(t.round, 1);
    EXPECT_EQ(t.phaseStartedAtMs, std::nullopt);
    EXPECT_FALSE(t.hasGoal());
}

TEST(FocusRecords, TimerNumbersAreReadLenientlyAndClamped)
{
    // Numbers and numeric texts are rounded, then held to 1..86400 seconds (a day): "90.6" gives
    // 91, 2.5 gives 3, -2.5 gives 1. Null, a boolean or other text falls back to 1500. The value
    // 1e300 fits no integer type, so the limit has to apply before the conversion to int.
    const struct {
        QJsonValue value;
        int focusSeconds;
    } cases[] = {
        {QStringLiteral("90.6"), 91}, {0, 1},       {100000, 86400}, {QStringLiteral("abc"), 1500},
        {-2.5, 1},                    {2.5, 3},     {QJsonValue(), 1500}, {true, 1500},
        {QStringLiteral(" 60 "), 60}, {1e300, 86400},
    };
    for (const auto &c : cases) {
        const FocusTimer t = FocusTimer::fromJson({{"focus_seconds", c.value}});
        // QJsonDocument takes only an object or an array at the top, hence the array around the
        // single value.
        EXPECT_EQ(t.focusSeconds, c.focusSeconds) << QJsonDocument(QJsonArray{c.value}).toJson().toStdString();
    }
    // Each number here lies outside its range and lands on the nearest bound. The goal stops at
    // 2678400 seconds, which is 31 days of 86400.
    const FocusTimer t = FocusTimer::fromJson(parse(R"({"short_break_seconds": 9000, "rounds_before_long_break": 0,
        "round": 1000, "sort_order": -5, "auto_start_breaks": "0", "auto_start_focus": 2, "goal_seconds": 99999999,
        "goal_period": "month", "client_updated_at_ms": -4})"));
    EXPECT_EQ(t.shortBreakSeconds, 7200);
    EXPECT_EQ(t.roundsBeforeLongBreak, 1);
    EXPECT_EQ(t.round, 999);
    EXPECT_EQ(t.sortOrder, 0);
    // The default for this flag is true and for the next one false, so both results prove that the
    // stored "0" and 2 were really read.
    EXPECT_FALSE(t.autoStartBreaks);
    EXPECT_TRUE(t.autoStartFocus);
    EXPECT_EQ(t.goalSeconds, 2678400);
    EXPECT_EQ(t.goalPeriod, FocusGoalPeriod::month);
    EXPECT_EQ(t.clientUpdatedAtMs, 0);
}

TEST(FocusRecords, ARunStateThatCannotHoldIsReset)
{
    // A running timer without a start time has nothing to measure from, so it becomes idle and its
    // 500 ms of pause are dropped.
    const FocusTimer running = FocusTimer::fromJson(parse(R"({"state": "running", "phase_paused_total_ms": 500})"));
    EXPECT_EQ(running.state, FocusState::idle);
    EXPECT_EQ(running.phasePausedAtMs, std::nullopt);
    EXPECT_EQ(running.phasePausedTotalMs, 0);

    // A pause cannot begin before its phase. The stamp 4000 is raised to the start at 5000, which
    // leaves zero time run instead of a negative amount.
    const FocusTimer paused = FocusTimer::fromJson(
        parse(R"({"state": "paused", "phase_started_at_ms": 5000, "phase_paused_at_ms": 4000})"));
    EXPECT_EQ(paused.state, FocusState::paused);
    EXPECT_EQ(paused.phasePausedAtMs, 5000);

    // A stopwatch has neither breaks nor a planned length, so both stored values are overruled.
    const FocusTimer stopwatch = FocusTimer::fromJson(
        parse(R"({"kind": "stopwatch", "phase": "long_break", "phase_planned_seconds": 300})"));
    EXPECT_EQ(stopwatch.phase, FocusPhase::focus);
    EXPECT_EQ(stopwatch.phasePlannedSeconds, 0);
}

TEST(FocusRecords, AGoalNeedsBothItsPartsAndIsWrittenAsNullWithoutThem)
{
    const FocusTimer unknownPeriod = FocusTimer::fromJson(parse(R"({"goal_seconds": 3600, "goal_period": "year"})"));
    EXPECT_EQ(unknownPeriod.goalSeconds, 0);
    EXPECT_EQ(unknownPeriod.goalPeriod, std::nullopt);
    const FocusTimer noSeconds = FocusTimer::fromJson(parse(R"({"goal_seconds": 0, "goal_period": "week"})"));
    EXPECT_FALSE(noSeconds.hasGoal());
    // isNull() is false for a missing key, which reads as undefined. These checks therefore also
    // prove that toJson writes both keys.
    const QJsonObject written = noSeconds.toJson();
    EXPECT_TRUE(written.value("goal_seconds").isNull());
    EXPECT_TRUE(written.value("goal_period").isNull());

    const FocusTimer weekly = FocusTimer::fromJson(parse(R"({"goal_seconds": 7200, "goal_period": "week"})"));
    EXPECT_EQ(weekly.toJson().value("goal_seconds").toInt(), 7200);
    EXPECT_EQ(weekly.toJson().value("goal_period").toString(), QStringLiteral("week"));
}

TEST(FocusRecords, ARunLabelIsKeptOnlyInTheIdentifierShape)
{
    // The first text is only three letters long, and the second contains an underscore. Both read
    // as no label, while the hyphenated UUID below is kept.
    EXPECT_EQ(FocusTimer::fromJson(parse(R"({"run_label_ugid": "abc"})")).runLabelUgid, std::nullopt);
    EXPECT_EQ(FocusTimer::fromJson(parse(R"({"run_label_ugid": "abc_defgh"})")).runLabelUgid, std::nullopt);
    const QString uuid = QStringLiteral("0d0e7a8c-1f8e-4c7e-9d55-2a4b6f2b9e11");
    EXPECT_EQ(FocusTimer::fromJson({{"run_label_ugid", uuid}}).runLabelUgid, uuid);
}

TEST(FocusRecords, NewTimersTakeTheirKindsLengths)
{
    const FocusTimer countdown = FocusTimer::create({.name = "Tea", .kind = FocusKind::countdown});
    EXPECT_EQ(countdown.focusSeconds, 600);
    EXPECT_EQ(countdown.phasePlannedSeconds, 600);
    // The given length is kept, but the planned length of the phase is 0 because a stopwatch
    // counts up without an end.
    const FocusTimer stopwatch = FocusTimer::create({.name = "Run", .kind = FocusKind::stopwatch, .focusSeconds = 4000});
    EXPECT_EQ(stopwatch.focusSeconds, 4000);
    EXPECT_EQ(stopwatch.phasePlannedSeconds, 0);
    const FocusTimer pomodoro = FocusTimer::create({.name = "  ", .kind = FocusKind::pomodoro});
    EXPECT_EQ(pomodoro.name, QStringLiteral("Focus"));
    EXPECT_EQ(pomodoro.phasePlannedSeconds, 1500);
    EXPECT_EQ(pomodoro.state, FocusState::idle);
}

TEST(FocusRecords, TextsAreCutByUnitsWithoutSplittingAPair)
{
    const QString letters(119, u'a');
    const QString owl = QString::fromUtf8("\xF0\x9F\xA6\x89"); // outside the basic plane: two units
    // The owl takes units 120 and 121. A cut at 120 would leave half of its surrogate pair, so the
    // whole character goes and 119 units remain.
    EXPECT_EQ(truncateUnits(letters + owl, 120), letters);
    EXPECT_EQ(truncateUnits(letters + owl, 121), letters + owl);
    EXPECT_EQ(sanitizeTimerName(letters + owl + QStringLiteral(" tail")), letters);
    EXPECT_EQ(sanitizeTimerName(QStringLiteral("   ")), QStringLiteral("Focus"));
    EXPECT_EQ(sanitizeTimerName(QStringLiteral(""), QStringLiteral("Fokus")), QStringLiteral("Fokus"));
    EXPECT_EQ(sanitizeLabelName(std::nullopt), std::nullopt);
    EXPECT_EQ(sanitizeLabelName(QStringLiteral("  Math  ")), QStringLiteral("Math"));

    // An emoji is cut to 16 units, not trimmed.
    const QString wide = QStringLiteral(" ") + owl.repeated(8);
    // One space and eight owls make 17 units. Unit 16 is the first half of the eighth owl, so that
    // owl is dropped whole and 15 units stay.
    EXPECT_EQ(FocusTimer::fromJson({{"emoji", wide}}).emoji, QStringLiteral(" ") + owl.repeated(7));
}

TEST(FocusRecords, ATimerSurvivesItsOwnJsonUnchanged)
{
    // The values must be ones that fromJson accepts as they are, such as a pause after the start
    // and a well-formed label id. Otherwise reading would repair them and the comparison below
    // would fail.
    FocusTimer t = FocusTimer::create({.timerUgid = "timer-0001", .name = "Deep work", .emoji = "📚",
                                       .color = "#2E7D32", .kind = FocusKind::pomodoro, .sortOrder = 2048,
                                       .goalSeconds = 3600, .goalPeriod = FocusGoalPeriod::day,
                                       .clientUpdatedAtMs = 1700000000000});
    t.state = FocusState::paused;
    t.phase = FocusPhase::shortBreak;
    t.round = 3;
    t.phaseStartedAtMs = 1700000000000;
    t.phasePausedAtMs = 1700000100000;
    t.phasePausedTotalMs = 2500;
    t.phasePlannedSeconds = 300;
    t.runLabelUgid = QStringLiteral("label-000001");
    const QJsonObject json = t.toJson();
    // A key added to toJson changes this count. Give the new field a value other than its default
    // above, or the round trip cannot notice its loss.
    EXPECT_EQ(json.keys().size(), 23);
    EXPECT_EQ(FocusTimer::fromJson(json), t);
    EXPECT_EQ(qHash(FocusTimer::fromJson(json)), qHash(t));
    FocusTimer other = t;
    other.phasePausedTotalMs = 2501;
    EXPECT_NE(other, t);
}

TEST(FocusRecords, SessionsAreWrittenInTheirRangesAndReadStrictlyAsWholeNumbers)
{
    // The repair happens on writing: an end before the start is moved to the start, 90000 seconds
    // are cut to a day, and a negative plan becomes 0.
    FocusSession s;
    s.sessionUgid = QStringLiteral("session-1");
    s.timerUgid = QStringLiteral("timer-0001");
    s.startedAtMs = 5000;
    s.endedAtMs = 4000;
    s.elapsedSeconds = 90000;
    s.plannedSeconds = -3;
    s.labelUgid = QStringLiteral("abcd");
    const QJsonObject json = s.toJson();
    EXPECT_EQ(json.value("ended_at_ms").toInteger(), 5000);
    EXPECT_EQ(json.value("elapsed_seconds").toInteger(), 86400);
    EXPECT_EQ(json.value("planned_seconds").toInteger(), 0);
    EXPECT_FALSE(json.contains("label_ugid")) << "a four-letter label is not an identifier";
    s.labelUgid = QStringLiteral("label-000001");
    EXPECT_EQ(s.toJson().value("label_ugid").toString(), QStringLiteral("label-000001"));

    // Only the number 1, true and the text "true" count as completed. This is stricter than the
    // timer flags, where the number 2 reads as true.
    const struct {
        QJsonValue value;
        bool completed;
    } completions[] = {{QStringLiteral("1"), false}, {1, true}, {QStringLiteral("true"), true}, {true, true},
                       {2, false},                   {QJsonValue(), false}};
    for (const auto &c : completions)
        EXPECT_EQ(FocusSession::fromJson({{"completed", c.value}}).completed, c.completed);

    // A number with a fraction is rounded, so 2000.5 gives 2001, but a text must be a whole
    // number. Timer lengths are more lenient and accept "90.6".
    const FocusSession read = FocusSession::fromJson(
        parse(R"({"started_at_ms": "1500.5", "ended_at_ms": 2000.5, "elapsed_seconds": "12", "label_ugid": ""})"));
    EXPECT_EQ(read.startedAtMs, 0) << "a decimal text is not a whole number";
    EXPECT_EQ(read.endedAtMs, 2001);
    EXPECT_EQ(read.elapsedSeconds, 12);
    EXPECT_EQ(read.labelUgid, std::nullopt);
}

// The identifier depends only on its four inputs, so two devices that finish the same phase on
// their own arrive at the same one. The expected texts are fixed: a change in how the parts are
// joined or spelled would break that agreement.
TEST(FocusRecords, ACompletedPhaseHasTheSameNameOnEveryDevice)
{
    // Version 5 UUIDs of "timer|phase|round|start" in the app's namespace.
    EXPECT_EQ(stableSessionUgid(QStringLiteral("timer-0001"), FocusPhase::focus, 3, 1709370000000),
              QStringLiteral("4ad93207-ab6c-5939-acc9-f47238367240"));
    EXPECT_EQ(stableSessionUgid(QStringLiteral("timer-0001"), FocusPhase::shortBreak, 3, 1709370000000),
              QStringLiteral("9cf113f1-e644-5232-912f-917cb83b444c"));
    EXPECT_TRUE(FocusLimits::isId(stableSessionUgid(QStringLiteral("timer-0001"), FocusPhase::focus, 1, 0)));
}

TEST(FocusRecords, LabelsReadWithFallbacksAndSortByUseThenName)
{
    const FocusLabel unnamed = FocusLabel::fromJson(parse(R"({"label_ugid": "label-1", "name": "  ", "color": "  ",
        "emoji": 7, "last_used_at_ms": "x"})"));
    EXPECT_EQ(unnamed.name, QStringLiteral("?"));
    EXPECT_EQ(unnamed.color, std::nullopt);
    EXPECT_EQ(unnamed.emoji, QStringLiteral("7"));
    EXPECT_EQ(unnamed.lastUsedAtMs, 0);

    const auto label = [](const char *id, const char *name, qint64 used) {
        FocusLabel l;
        l.labelUgid = QString::fromLatin1(id);
        l.name = QString::fromLatin1(name);
        l.lastUsedAtMs = used;
        return l;
    };
    // The two labels used at 9 come before the one used at 5. Between those two, a case-sensitive
    // order would put "A" first, and so would keeping the input order. Expecting id-1 first shows
    // that neither settles the tie.
    const QList<FocusLabel> input{label("id-3", "b", 5), label("id-2", "A", 9), label("id-1", "a", 9)};
    const QList<FocusLabel> sorted = sortFocusLabels(input);
    QStringList ids;
    for (const FocusLabel &l : sorted)
        ids << l.labelUgid;
    EXPECT_EQ(ids, (QStringList{"id-1", "id-2", "id-3"}));
    EXPECT_EQ(input.first().labelUgid, QStringLiteral("id-3")) << "the input is left as it was";
}
